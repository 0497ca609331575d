/*
 * Builds a self-contained set of files for each object: its master, a JPEG to look at, and the
 * texts and colour profile that belong to them. exportPackage walks the ids and turns each outcome
 * into counts and progress, while writePackage does the work for one object. In writePackage a
 * PackageFiles guard is set up before the first file is touched and released by whole() at the
 * very end, so an exception on the way takes the new files with it. The access copy is either
 * developed through a temporary file or drawn straight from the original, and that choice also
 * decides whether source properties are copied into it.
 */
#include "TessarinCatalog/Export/ExportPackage.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"
#include "TessarinCatalog/Export/ExportDevelopment.h"
#include "TessarinCatalog/Export/ExportFileNames.h"
#include "TessarinCatalog/Export/ExportPictures.h"
#include "TessarinCatalog/Export/ExportRecordBuilder.h"
#include "TessarinCatalog/Export/Sealing.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Pictures/ReferenceCardProfile.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/ExportScale.h"
#include "TessarinCatalog/StorePlaces/StorageLevelsInUse.h"
#include "TessarinCore/Chart/ReferenceCard.h"
#include "TessarinCore/CollectionManagement/Procedures.h"
#include "TessarinCore/CollectionManagement/StorageLevels.h"
#include "TessarinCore/Picture/CameraFactsCopy.h"
#include "TessarinCore/Picture/ExportPictureWriting.h"
#include "TessarinCore/Picture/JpegXmpSegments.h"
#include "TessarinCore/Picture/StopFlag.h"
#include "TessarinCore/Picture/TiffComposite.h"
#include "TessarinCore/Records/ExportRecord.h"
#include "TessarinCore/Records/RecordWriters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QUuid>

namespace tessarin {

namespace {

// A calibration that cannot be read counts as none, so the error is logged and does not fail the
// package. Without a scale bar the access copy is then drawn from the original.
bool hasMetricCalibration(const TessarinLibrary& library, qint64 id) {
    try {
        const std::optional<Calibration> found = calibration(library.catalog(), id);
        return found && found->isMetricValid;
    } catch (const std::exception& error) {
        qCInfo(logCatalog).noquote() << "Calibration for the access copy:" << error.what();
        return false;
    }
}

// Scale trouble is only logged here: the access copy is then sealed without a scale, and the
// package goes on.
std::optional<ImageScaleMetadata> predictedScale(const TessarinLibrary& library, qint64 id) {
    try {
        const std::optional<ScaleGeometry> geometry = predictedScaleGeometry(library.catalog(), id);
        return geometry ? imageScaleMetadata(library.catalog(), id, *geometry) : std::nullopt;
    } catch (const std::exception& error) {
        qCInfo(logCatalog).noquote() << "Scale for the access copy's seal:" << error.what();
        return std::nullopt;
    }
}

// The access copy developed as shown; none when the photograph cannot be developed.
std::optional<QByteArray> developedAccessCopy(const TessarinLibrary& library, qint64 id,
                                              const ExportRecord& record, const QDir& dir,
                                              const QString& base, bool scaleBar) {
    // Having no picture is an answer, not an error: the caller falls back to the original. An
    // exception from any later step leaves this method and fails the whole package.
    std::optional<ExportDevelopment> development = exportSrgbDevelopment(library, id, scaleBar);
    if (!development || !development->hasPicture())
        return std::nullopt;
    const std::optional<ImageScaleMetadata> ism = imageScaleMetadata(library.catalog(), id, *development);
    // A fresh UUID keeps the temporary file from meeting another one in the same folder. It is not
    // in the guard's list, so this method has to remove it itself on success and on failure.
    const QString temporary =
        dir.filePath('.' + base + '-' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                     QStringLiteral(".jpg"));
    const std::optional<double> ppi = ism ? std::optional<double>(ism->pixelsPerInch()) : std::nullopt;
    std::optional<QByteArray> bytes;
    try {
        writeSrgbJpeg(development->srgb, temporary, Exporters::toXmp(record, ism ? &*ism : nullptr), ppi);
        // The pixels are no longer needed once the JPEG is on disk, so they are freed before its
        // bytes are read into memory.
        development.reset();
        QFile file(temporary);
        if (!file.open(QIODevice::ReadOnly))
            throw FileError(file.errorString(), temporary);
        bytes = file.readAll();
    } catch (...) {
        // The QFile above has gone out of scope by now and is closed, which matters on Windows,
        // where an open file generally cannot be deleted.
        QFile::remove(temporary);
        throw;
    }
    QFile::remove(temporary);
    return bytes;
}

// Leaves quietly when the object has no card, or the card has no usable profile. Errors while
// checking, replacing or copying the file do pass on, and they undo the package because whole()
// has not been called yet.
void addSittingProfile(const TessarinLibrary& library, qint64 id, const QDir& dir, const QString& base,
                       const ExportReport& report) {
    const std::optional<qint64> cardId = referenceCardID(library.catalog(), id);
    if (!cardId)
        return;
    const std::optional<ReferenceCard> card = referenceCard(library.catalog(), *cardId);
    if (!card || card->target == ChartReading::Target::enhancement || !card->profile)
        return;
    QString profile = profileURL(library, *cardId);
    // The profile file may not exist yet although the card holds a profile. It is then written to
    // the library first, and the path that comes back replaces the expected one.
    if (!QFileInfo::exists(profile)) {
        const std::optional<QString> written = writeProfileFile(library, *card);
        if (!written)
            return;
        profile = *written;
    }
    const QString name = base + QStringLiteral(".sitting.icc");
    report(name, QStringLiteral("Adding the sitting's colour profile"), 0.9);
    // The check must come before the removal, which would otherwise delete an original standing at
    // that path.
    refuseToOverwriteOriginal(library, dir.filePath(name));
    removeExportedFile(dir.filePath(name));
    copyExportFile(profile, dir.filePath(name));
}

} // namespace

// Gathers the entries in the order the catalog gives them and puts the names of the storage levels
// in front, so that a reader can make sense of the places described in the entries.
std::optional<QByteArray> collectionHistory(const TessarinLibrary& library, qint64 id) {
    const std::vector<ProcedureEntry> entries = procedureEntries(library.catalog(), id);
    if (entries.empty())
        return std::nullopt;
    const StorageLevels levels = storageLevels(library.catalog());
    QJsonArray levelNames;
    for (const QString& level : levels.levels)
        levelNames.append(level);
    QJsonArray list;
    for (const ProcedureEntry& entry : entries) {
        QJsonObject object;
        const std::optional<Procedure> procedure = Procedures::procedure(entry.procedure);
        // A procedure that is not in the known list keeps the text stored in the entry, so the
        // entry still says what was recorded.
        object.insert(QStringLiteral("procedure"), procedure ? procedure->name : entry.procedure);
        object.insert(QStringLiteral("date"), entry.date);
        // QJsonObject holds one value per key and a later insert replaces an earlier one. A value
        // keyed "date" would thus take the place of the entry's date, and a place would replace a
        // value of the same key.
        for (const auto& [key, value] : entry.values)
            object.insert(key, value);
        for (const auto& [key, place] : entry.places)
            object.insert(key, levels.describe(place));
        // The count includes this object: an entry covering 3 objects gives 2 other finds, and an
        // entry covering only this one gets no such key.
        if (entry.objectCount > 1)
            object.insert(QStringLiteral("withOtherFinds"), entry.objectCount - 1);
        list.append(object);
    }
    const QJsonObject history{{QStringLiteral("storageLevels"), levelNames},
                              {QStringLiteral("entries"), list}};
    // Slashes escaped as other JSON writers do; in this text they stand only inside strings.
    return QJsonDocument(history).toJson(QJsonDocument::Indented).replace("/", "\\/");
}

namespace {

// The files of one package: those it has made are removed again when it fails, its master too, so
// that no half package passes for a whole one. Files that were there before it began are left.
class PackageFiles {
public:
    // Notes which names exist already, so it has to be built before the package writes anything;
    // otherwise the package's own files would be taken for older ones and kept after a failure.
    PackageFiles(const QDir& dir, QStringList names) : dir_(dir), names_(std::move(names)) {
        for (const QString& name : names_)
            if (QFileInfo::exists(dir_.filePath(name)))
                before_.insert(name);
    }
    // Runs while an exception is on its way out, so a file that cannot be removed is only logged.
    // Names that were never written are passed over by the existence test.
    ~PackageFiles() {
        if (whole_)
            return;
        for (const QString& name : names_)
            if (!before_.contains(name) && QFileInfo::exists(dir_.filePath(name)) &&
                !QFile::remove(dir_.filePath(name)))
                qCWarning(logCatalog).noquote() << "A failed package's file stays:" << dir_.filePath(name);
    }
    // A copy would have its own destructor and could delete files that the other one had already
    // declared whole.
    PackageFiles(const PackageFiles&) = delete;
    PackageFiles& operator=(const PackageFiles&) = delete;

    // The master is replaced whatever was there: from here on it is this package's.
    void replacing(const QString& name) { before_.remove(name); }
    // To be called only after the last file is written; from then on the destructor leaves
    // everything in place.
    void whole() { whole_ = true; }

private:
    QDir dir_;
    QStringList names_;
    QSet<QString> before_;
    bool whole_ = false;
};

} // namespace

// Writes the master first, then the access copy, the metadata, the history and the colour profile.
// The text it may return is a remark on a package that was written, while a failure leaves as an
// exception.
std::optional<QString> writePackage(const TessarinLibrary& library, qint64 id, const QString& original,
                                    const QString& folder, const QString& base, const ExportRecord& record,
                                    bool embedMetadata, bool scaleBar, const ExportReport& givenReport) {
    const ExportReport report = givenReport ? givenReport : [](const QString&, const QString&, double) {};
    const QDir dir(folder);
    const QString ext = QFileInfo(original).suffix().toLower();
    const bool layered = ext == QLatin1String("psd");
    // An original vase.psd gives a master ending in .tiff because its composite is written anew,
    // while vase.NEF is copied and ends in .nef, since the suffix is lowercased above.
    const QString master = base + '.' + (layered || ext.isEmpty() ? QStringLiteral("tiff") : ext);
    // A JPEG original keeps its name as the master; the access copy then steps aside rather than
    // replace it.
    const QString access = base + (master == base + QStringLiteral(".jpg") ? QStringLiteral("-access.jpg")
                                                                           : QStringLiteral(".jpg"));
    const QString sidecar = base + QStringLiteral(".xmp");
    // Has to come before the master is removed below: if the export folder held the original under
    // this very name, that removal would delete it.
    for (const QString& name : {master, access, sidecar})
        refuseToOverwriteOriginal(library, dir.filePath(name));
    // Each file the package may leave in the folder is listed, also those written only under some
    // conditions. A new kind of file has to be added here too, or it would stay behind after a
    // failure.
    PackageFiles files(dir, {master, access, sidecar, base + QStringLiteral(".dc.xml"),
                             base + QStringLiteral(".jsonld"), base + QStringLiteral(".collection.json"),
                             base + QStringLiteral(".sitting.icc")});
    // Called before the old master is removed, so that a copy breaking off halfway is cleaned up
    // even where an older master stood.
    files.replacing(master);
    removeExportedFile(dir.filePath(master));
    if (layered) {
        report(master, QStringLiteral("Writing the layered file's composite as a TIFF master"), 0);
        writeComposite(original, dir.filePath(master));
    } else {
        report(master, QStringLiteral("Copying the master byte for byte"), 0);
        copyExportFile(original, dir.filePath(master));
    }
    report(access,
           scaleBar ? QStringLiteral("Writing the JPEG access copy as it is shown, with the scale bar")
                    : QStringLiteral("Writing the JPEG access copy"),
           0.4);
    // Built without a scale. It serves the sidecar and an access copy drawn from the original; a
    // developed copy gets its own XMP, with the scale when there is one.
    const QString xmp = Exporters::toXmp(record);
    std::optional<QByteArray> copy;
    // Only a scale bar or a metric calibration calls for developing; otherwise the copy stays
    // empty and is drawn from the original below.
    if (scaleBar || hasMetricCalibration(library, id))
        copy = developedAccessCopy(library, id, record, dir, base, scaleBar);
    // Has to be noted before the copy is filled in, since afterwards the two ways can no longer be
    // told apart.
    const bool drawnFromTheOriginal = !copy;
    if (!copy)
        copy = withXmpSegments(accessJpeg(original), xmp.toUtf8());
    writeExportBytes(dir.filePath(access), *copy);
    copy.reset();
    std::optional<QString> lacks;
    // Failing to copy these properties does not fail the package. The remark travels back to the
    // caller, which reports the object as written with this addition.
    if (drawnFromTheOriginal && !copySourceProperties(original, dir.filePath(access)))
        lacks = QStringLiteral("its access copy lacks the original’s camera, GPS and IPTC facts, which "
                               "could not be copied");
    // The seal follows the last change to the access copy. The scale is worked out from the
    // catalog because developedAccessCopy hands back bytes only.
    sealWritten(library, dir.filePath(access), ImageExportFormat::jpeg, id, predictedScale(library, id));
    report(sidecar,
           embedMetadata ? QStringLiteral("Writing the master's XMP sidecar (the JPEG carries it inside)")
                         : QStringLiteral("Writing the metadata: XMP, Dublin Core and JSON-LD"),
           0.8);
    writeExportText(folder, sidecar, xmp);
    if (!embedMetadata) {
        writeExportText(folder, base + QStringLiteral(".dc.xml"), Exporters::toDublinCore(record));
        writeExportText(folder, base + QStringLiteral(".jsonld"), Exporters::toJsonLd(record));
    }
    if (const std::optional<QByteArray> history = collectionHistory(library, id)) {
        const QString name = base + QStringLiteral(".collection.json");
        report(name, QStringLiteral("Writing the collection-management history"), 0.85);
        writeExportBytes(dir.filePath(name), *history);
    }
    addSittingProfile(library, id, dir, base, report);
    // From here the guard keeps the files. Placed any earlier, a failure in the steps above would
    // leave a partial package behind.
    files.whole();
    return lacks;
}

ExportSummary exportPackage(const TessarinLibrary& library, const std::vector<qint64>& ids,
                            const QString& folder, bool embedMetadata, bool scaleBar,
                            const ExportProgressCallback& progress) {
    qint64 written = 0;
    qint64 failed = 0;
    QSet<QString> used;
    const qint64 total = qint64(ids.size());
    for (qint64 i = 0; i < total; ++i) {
        const qint64 id = ids[size_t(i)];
        const auto close = [&](const QString& filename, const QString& step, bool ok) {
            if (progress)
                progress({i + 1, total, filename, step, 1.0, id, ok, false});
        };
        try {
            const std::optional<OriginalOfObject> original = originalOfObject(library, id);
            // Both early exits close the object themselves, so the listener gets a more exact
            // reason than the general "Failed".
            if (!original) {
                ++failed;
                close(QString(), QStringLiteral("Not in the catalog"), false);
                continue;
            }
            if (!QFileInfo::exists(original->path)) {
                ++failed;
                close(original->filename, QStringLiteral("The original is missing"), false);
                continue;
            }
            // The name is taken before the record is read, so an object that fails afterwards
            // still keeps it from the ones that follow.
            const QString base = unusedBase(safeBase(original->name()), used);
            const std::optional<ExportRecord> record = buildRecord(library.catalog(), id, true);
            if (!record)
                throw FileError(QStringLiteral("The record could not be read."), original->path);
            const std::optional<QString> lacks =
                writePackage(library, id, original->path, folder, base, *record, embedMetadata, scaleBar,
                             [&](const QString& file, const QString& step, double part) {
                                 if (progress)
                                     progress({i, total, file, step, part, std::nullopt, true, false});
                             });
            ++written;
            // A package with a remark still counts as written and is reported as a success; only
            // the step text differs.
            close(base, lacks ? QStringLiteral("Written, but ") + *lacks : QStringLiteral("Written"), true);
        } catch (const CancellationError&) {
            throw;
        } catch (const std::exception& error) {
            qCInfo(logCatalog).noquote() << "Package of object" << id << "failed:" << error.what();
            ++failed;
            close(QString(), QStringLiteral("Failed"), false);
        }
    }
    return {ExportTarget::package, written, failed, folder};
}

} // namespace tessarin
