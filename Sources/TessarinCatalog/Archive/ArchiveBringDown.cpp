/*
 * Turns an object fetched from the archive into an object of the local library, or refreshes the
 * one brought down earlier. A new object has its picture moved into a folder of its own and
 * imported; then both paths write the fields, the scale and the links, set the origin, and record
 * fingerprints as the sync baseline. The baseline comes last because it has to describe the object
 * after those writes. The scale is stored only when the stored picture does not contradict the
 * width the archive promised.
 */
#include "TessarinCatalog/Archive/ArchiveBringDown.h"

#include "TessarinCatalog/Archive/ArchiveFiles.h"
#include "TessarinCatalog/Archive/ArchiveObjects.h"
#include "TessarinCatalog/Archive/ArchivePushLog.h"
#include "TessarinCatalog/Archive/ArchiveSync.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/CollectionManagement/Embargoes.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Export/ExportDevelopment.h"
#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Library/LibraryLocation.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectFacts/ArchiveOrigin.h"
#include "TessarinCatalog/ObjectParts/Attachments.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Problems.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCore/Archive/ArchiveError.h"
#include "TessarinCore/Attachments/LinkAddress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cmath>

namespace tessarin {

namespace {

// Two levels of absence: an empty outer value means there is no such object, an empty inner one
// that the width or height column is null.
std::optional<std::pair<std::optional<qint64>, std::optional<qint64>>> storedSize(const Catalog& catalog,
                                                                                  qint64 objectId) {
    return catalog.writer().read(
        [&](Connection& db) -> std::optional<std::pair<std::optional<qint64>, std::optional<qint64>>> {
            const auto row =
                db.fetchOne(QStringLiteral("SELECT width, height FROM objects WHERE id = ?"), {objectId});
            if (!row)
                return std::nullopt;
            return std::make_pair((*row)[0].optInt(), (*row)[1].optInt());
        });
}

// Guards the scale against a picture of another size. It returns true whenever there is nothing to
// compare, that is when no width was promised or none is stored. A difference of one pixel passes
// as rounding: 6000 promised and 5999 stored match, while 3000 stored notes a problem and returns
// false.
bool pictureMatchesWhatWasPromised(const Catalog& catalog, qint64 objectId, const FetchedObject& fetched) {
    if (!fetched.picture || !fetched.picture->width || *fetched.picture->width < 1)
        return true;
    const qint64 promised = *fetched.picture->width;
    const auto size = storedSize(catalog, objectId);
    const qint64 stored = size && size->first ? *size->first : 0;
    if (stored < 1 || std::llabs(stored - promised) <= 1)
        return true;
    Problems::shared().note(
        QStringLiteral("archive"),
        QStringLiteral("The picture that arrived is not the size the archive said it was."),
        QStringLiteral(
            "said %1 px across, arrived %2 px — no scale was written, because one worked out for the "
            "other file would be wrong by %1/%2.")
            .arg(promised)
            .arg(stored));
    return false;
}

// How many preview pixels one pixel of the stored file spans, measured on the long sides. A 6000
// by 4000 file with a 3000 by 2000 preview gives 0.5. Without a stored height the width stands
// alone; nothing is returned when either size is unknown, which also prevents a division by zero.
std::optional<double> previewPerFilePixel(const TessarinLibrary& library, qint64 objectId) {
    const auto size = storedSize(library.catalog(), objectId);
    if (!size)
        return std::nullopt;
    const double longSide = size->second ? double(std::max(size->first.value_or(0), *size->second))
                                         : double(size->first.value_or(0));
    if (longSide < 1)
        return std::nullopt;
    const auto preview = previewSize(library, objectId);
    if (!preview)
        return std::nullopt;
    const double previewLong = std::max(preview->first, preview->second);
    if (previewLong <= 0)
        return std::nullopt;
    return previewLong / longSide;
}

// Accepts 0.0001 to 10 mm per pixel, both ends included. Zero, negative, infinite and NaN values
// fail.
bool plausibleArchiveScale(double mmPerPixel) {
    return std::isfinite(mmPerPixel) && mmPerPixel >= 0.0001 && mmPerPixel <= 10;
}

void writeArchiveFields(const TessarinLibrary& library, qint64 objectId, const FetchedObject& fetched) {
    const Catalog& catalog = library.catalog();
    const std::map<QString, QString> record = fetched.record();
    // Empty values are skipped, so a field the archive leaves blank does not erase what the
    // library already holds.
    for (const auto& [key, value] : record)
        if (!value.isEmpty())
            setMetadata(catalog, objectId, key, value);
    // Keeps the date part alone: "2030-01-01T00:00:00Z" becomes "2030-01-01". When the record has
    // no embargo date, setEmbargo is not called.
    if (const auto until = record.find(QStringLiteral("embargo_until"));
        until != record.end() && !until->second.isEmpty())
        setEmbargo(catalog, objectId, until->second.left(10));
    // Written after the record's fields, so this title wins if the record also carries "dc:title".
    if (const auto title = fetched.title())
        setMetadata(catalog, objectId, QStringLiteral("dc:title"), *title);

    const std::optional<double> mmPerPixel = fetched.mmPerPixel();
    if (mmPerPixel && plausibleArchiveScale(*mmPerPixel) &&
        pictureMatchesWhatWasPromised(catalog, objectId, fetched)) {
        const std::optional<double> factor = previewPerFilePixel(library, objectId);
        // The archive's scale counts file pixels, the calibration preview pixels, so the converted
        // value must be plausible too. With 0.05 mm per file pixel and a factor of 0.5, a preview
        // pixel covers 0.05 / 0.5 = 0.1 mm.
        if (factor && plausibleArchiveScale(*mmPerPixel / *factor)) {
            const std::optional<Calibration> current = calibration(catalog, objectId);
            // A calibration with any other reference type is left alone; one that came from the
            // archive may be replaced. The two lengths describe 1000 file pixels: in the example
            // above, 500 preview pixels for 50 mm.
            if (!current || current->refType == QLatin1String(archiveScaleRef))
                saveCalibration(catalog, objectId, 1000 * *factor, 1000 * *mmPerPixel, std::nullopt,
                                QString::fromLatin1(archiveScaleRef), true);
        }
    }
    if (fetched.attachments)
        for (const FetchedObject::Attachment& attachment : *fetched.attachments)
            if (const auto address = attachment.address())
                addLinkFromArchive(catalog, objectId, attachment.title, *address, attachment.category);
}

// Call this after the fields and the origin are written: the fingerprints are read from the
// library as it stands now, and later edits are measured against them. The embargo key is listed
// only if the record has a date for it.
void startInStep(const TessarinLibrary& library, qint64 objectId, const FetchedObject& fetched) {
    const ArchiveFingerprints prints = archiveFingerprints(library, objectId);
    const std::map<QString, QString> record = fetched.record();
    const auto until = record.find(QStringLiteral("embargo_until"));
    std::vector<QString> keys;
    if (until != record.end() && !until->second.isEmpty())
        keys.push_back(QStringLiteral("embargo_until"));
    recordArchiveSync(library, objectId,
                      {ArchiveSyncPart::metadata, ArchiveSyncPart::notes, ArchiveSyncPart::picture}, keys,
                      std::nullopt, prints);
}

} // namespace

QString keepFetchedPicture(const TessarinLibrary& library, const QString& picture, const QString& archiveID) {
    // The id becomes a folder name: "a/b:c" turns into "a-b-c", cut to 80 characters. An empty
    // name, or one with a leading dot such as "..", becomes "object", so the folder cannot climb
    // out of its parent or be hidden.
    QString name = archiveID;
    for (const QChar c : {QLatin1Char('/'), QLatin1Char(':'), QLatin1Char('\\')})
        name.replace(c, QLatin1Char('-'));
    name = name.left(80);
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name = QStringLiteral("object");
    const QDir archiveFolder(QDir(library.root()).filePath(LibraryLocation::Folder::fromArchive));
    QString folder = archiveFolder.filePath(name);
    // exists() follows links and is false for a dangling one, hence the second test. A taken name
    // gets eight characters of a fresh UUID, so an earlier picture's folder is not reused.
    if (QFileInfo::exists(folder) || QFileInfo(folder).isSymLink())
        folder += QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();
    if (!QDir().mkpath(folder))
        throw FileError(QStringLiteral("The folder could not be made"), folder);
    const QString kept = QDir(folder).filePath(QFileInfo(picture).fileName());
    QFile source(picture);
    if (!source.rename(kept)) {
        // The reason is read before the cleanup, and the folder just made is removed so that a
        // failed move leaves no empty one behind.
        const QString reason = source.errorString();
        QDir(folder).removeRecursively();
        throw FileError(reason, picture);
    }
    return kept;
}

void addLinkFromArchive(const Catalog& catalog, qint64 objectId, const std::optional<QString>& title,
                        const QString& url, const std::optional<QString>& category) {
    const std::optional<QString> address = LinkAddress::forShortcut(url);
    if (!address)
        return;
    const QUrl parsed(*address);
    if (parsed.scheme() != QLatin1String("https") || parsed.host().isEmpty())
        return;
    // The name falls back from the trimmed title to the last part of the address's path, then to
    // the host, so it is not blank.
    QString name = title ? title->trimmed() : QString();
    if (name.isEmpty())
        name = parsed.fileName();
    if (name.isEmpty())
        name = parsed.host().toLower();
    // The lookup and the insert share one write, and both use the normalised address, so bringing
    // the same object down again adds no second row.
    catalog.writer().write([&](Connection& db) {
        if (db.fetchOne(QStringLiteral("SELECT 1 FROM attachments WHERE object_id = ? AND external_url = ?"),
                        {objectId, *address}))
            return;
        db.execute(
            QStringLiteral("INSERT INTO attachments (object_id, kind, filename, path, category, title, "
                           "external_url) VALUES (?, 'document', ?, '', ?, ?, ?)"),
            {objectId, linkFilename(name), category ? *category : QStringLiteral("from_the_archive"), name,
             *address});
    });
}

qint64 bringDown(const TessarinLibrary& library, const FetchedObject& fetched, const QString& id,
                 const QString& picture, const QDateTime& at) {
    const Catalog& catalog = library.catalog();
    // The Z in the format is a plain letter, so the time has to be converted to UTC first: 14:30
    // at +02:00 is stored as 12:30:00Z.
    const QString fetchedAt = at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
    const QString archiveID = fetched.identity(id);
    const ArchiveOrigin origin{archiveID, fetchedAt, fetched.updatedAt, fetched.webUrl, fetched.mmPerPixel()};

    // A known object keeps its picture: `picture` is neither moved nor imported, and no push-log
    // line is added.
    if (const std::optional<qint64> earlier = objectFetched(catalog, archiveID)) {
        writeArchiveFields(library, *earlier, fetched);
        setArchiveOrigin(catalog, *earlier, origin);
        startInStep(library, *earlier, fetched);
        return *earlier;
    }

    const QString kept = keepFetchedPicture(library, picture, archiveID);
    const QString keptFolder = QFileInfo(kept).absolutePath();
    const ImportResult imported = importFiles(library, {kept}, std::nullopt);
    // Nothing was imported, so the kept picture would be an orphan; its folder goes before the
    // error is thrown. Status 0 marks a failure that is no answer from the archive.
    if (imported.importedIDs.empty()) {
        QDir(keptFolder).removeRecursively();
        throw ArchiveError::server(0, QStringLiteral("the picture at ") + QFileInfo(picture).fileName() +
                                          QStringLiteral(" could not be brought into the library"));
    }
    const qint64 objectId = imported.importedIDs.front();
    // Counts the objects that name the kept file as their original. With none, the folder holds a
    // file no object refers to and is removed; otherwise it must stay.
    const qint64 referring = catalog.writer().read([&](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT COUNT(*) FROM objects WHERE original_path = ?"), {kept})
            .toInt();
    });
    if (referring == 0)
        QDir(keptFolder).removeRecursively();

    writeArchiveFields(library, objectId, fetched);
    setArchiveOrigin(catalog, objectId, origin);
    logArchivePush(library, objectId, archiveID, QString(), fetched.picture.has_value());
    startInStep(library, objectId, fetched);
    return objectId;
}

} // namespace tessarin
