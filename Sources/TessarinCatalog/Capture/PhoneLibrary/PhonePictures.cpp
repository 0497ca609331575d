/*
 * Finds the picture files the phone may ask for, and the key and width that go with a display
 * picture. libraryImageURL answers a picture request: pictureFile picks the file by kind, from a
 * database path or a helper, and LibraryFiles::fileInside then decides whether it may go out.
 * displayKey and displayWidthMm draw on the true-scale facts and serve the views of the object
 * page. Database lookups made here that throw are logged and count as nothing found.
 */
#include "TessarinCatalog/Capture/PhoneLibrary/PhonePictures.h"

#include "TessarinCatalog/Canvas/CanvasForPhone.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/LibraryFiles.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/ObjectPictures/DisplayFile.h"
#include "TessarinCatalog/Scale/TrueScale.h"
#include "TessarinCore/Attachments/AttachmentKind.h"
#include "TessarinCore/Capture/CaptureProtocol/CaptureProtocol.h"
#include "TessarinCore/Capture/CaptureProtocol/LibraryRequests.h"

#include <QFileInfo>

namespace tessarin {

namespace {

// A stored path as it lies in the library, or none.
std::optional<QString> libraryPath(const TessarinLibrary& library, const std::optional<QString>& stored) {
    // Missing and empty paths are treated alike, so library.url is asked only about a path that
    // was stored.
    if (!stored || stored->isEmpty())
        return std::nullopt;
    return library.url(*stored);
}

// One stored path read by a statement over one id; a failed read is logged and gives none.
std::optional<QString> storedPath(const TessarinLibrary& library, const QString& sql, qint64 id) {
    try {
        return library.catalog().writer().read(
            [&](Connection& db) { return db.fetchValue(sql, {id}).optText(); });
    } catch (const std::exception& error) {
        qCWarning(logCatalog) << "A picture for the phone could not be looked up:" << error.what();
        return std::nullopt;
    }
}

// The type is judged by name alone, not by content. Lowering the case first lets "Report.PDF" pass
// the case-sensitive suffix test.
bool isServedAttachment(const QString& filename) {
    const QString lower = filename.toLower();
    return Attachments::kind(lower) == AttachmentKind::image || lower.endsWith(QLatin1String(".pdf"));
}

} // namespace

// The first letter keeps the two sources apart: "t" with the true-scale key, "p" with a
// derivative's id. A calibrated derivative wins even over a newer preview: with calibrated 40 and
// preview 57 the key is "p40".
QString displayKey(const TessarinLibrary& library, qint64 objectId) {
    if (const std::optional<LibraryTrueScale> facts = trueScaleInfo(library, objectId))
        return QStringLiteral("t") + facts->key;
    try {
        const std::optional<qint64> newest = library.catalog().writer().read([objectId](Connection& db) {
            return db
                .fetchValue(QStringLiteral("SELECT id FROM derivatives WHERE object_id = ? AND kind IN "
                                           "('calibrated', 'preview')\n"
                                           " ORDER BY kind = 'calibrated' DESC, id DESC LIMIT 1"),
                            {objectId})
                .optInt();
        });
        // An object with neither derivative gets "p0", the same key as after a failed read.
        return QStringLiteral("p") + QString::number(newest.value_or(0));
    } catch (const std::exception& error) {
        qCWarning(logCatalog) << "The display key of an object could not be read:" << error.what();
        return QStringLiteral("p0");
    }
}

std::optional<double> displayWidthMm(const TessarinLibrary& library, qint64 objectId) {
    // A width needs both the true-scale file and its facts; with either missing, none is given.
    if (!trueScaleFile(library, objectId))
        return std::nullopt;
    const std::optional<LibraryTrueScale> facts = trueScaleInfo(library, objectId);
    return facts ? std::optional(facts->widthMm) : std::nullopt;
}

std::optional<QString> attachmentFile(const TessarinLibrary& library, qint64 attachmentId) {
    std::optional<std::pair<QString, QString>> stored;
    try {
        stored = library.catalog().writer().read([attachmentId](Connection& db) {
            const std::optional<Row> row = db.fetchOne(
                QStringLiteral("SELECT path, filename, bytes FROM attachments WHERE id = ?"), {attachmentId});
            if (!row || !(*row)["path"].optText())
                return std::optional<std::pair<QString, QString>>();
            return std::optional(std::pair(*(*row)["path"].optText(), (*row)["filename"].toText()));
        });
    } catch (const std::exception& error) {
        qCWarning(logCatalog) << "An attachment for the phone could not be looked up:" << error.what();
        return std::nullopt;
    }
    if (!stored || stored->first.isEmpty() || !isServedAttachment(stored->second))
        return std::nullopt;
    // The path is checked against the library root before the size is read. The size comes from
    // the file on disk, and a file of exactly the limit still passes.
    const std::optional<QString> file = LibraryFiles::fileInside(library.root(), library.url(stored->first));
    if (!file || QFileInfo(*file).size() > CaptureProtocol::maxLibraryImageBytes)
        return std::nullopt;
    return file;
}

namespace {

// Where the picture of a kind lies, before it is known to be inside the library.
std::optional<QString> pictureFile(const TessarinLibrary& library, LibraryImageKind kind, qint64 id) {
    // What the id refers to depends on the kind: a board for canvas, an attachment for attachment,
    // an object for thumb.
    switch (kind) {
    case LibraryImageKind::thumb:
        // A display-thumb is preferred to a thumb, even a newer one; within a kind the highest id
        // wins.
        return libraryPath(
            library, storedPath(library,
                                QStringLiteral("SELECT path FROM derivatives WHERE object_id = ? AND kind IN "
                                               "('display-thumb', 'thumb') ORDER BY kind = 'display-thumb' "
                                               "DESC, id DESC LIMIT 1"),
                                id));
    case LibraryImageKind::canvas:
        return libraryPath(
            library, storedPath(library, QStringLiteral("SELECT preview_path FROM boards WHERE id = ?"), id));
    case LibraryImageKind::cutout:
    case LibraryImageKind::cutoutMask: {
        const std::optional<CutoutFiles> files = cutoutFiles(library, id);
        if (!files)
            return std::nullopt;
        return kind == LibraryImageKind::cutout ? files->colour : files->mask;
    }
    case LibraryImageKind::trueScale:
        return trueScaleFile(library, id);
    case LibraryImageKind::display:
        return displayFile(library, id);
    case LibraryImageKind::attachment:
        return attachmentFile(library, id);
    }
    // Reached only by a value outside the cases above.
    return std::nullopt;
}

} // namespace

std::optional<QString> libraryImageURL(const TessarinLibrary& library, LibraryImageKind kind, qint64 id) {
    // Only files inside the library go to the phone, whatever a stored path, an object's name or a
    // link on the way says.
    const std::optional<QString> file = pictureFile(library, kind, id);
    // Attachments have already passed this check in attachmentFile. For thumb and canvas it is the
    // only one made here, so it must stay the last step.
    return file ? LibraryFiles::fileInside(library.root(), *file) : std::nullopt;
}

} // namespace tessarin
