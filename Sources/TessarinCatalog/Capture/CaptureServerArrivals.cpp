/*
 * Stores a finished photograph and its JSON sidecar in the capture folder, then hands the import
 * to a worker pool. A failed write is answered at once with a negative receipt, while a positive
 * one waits for the catalog, so it means catalogued and not merely stored. The import's result
 * returns to the server's own thread, where the maps from the phone's filenames to catalog objects
 * are updated. Notes the phone sent before the import finished are taken from naming_ and written
 * at that point.
 */
#include "TessarinCatalog/Capture/CaptureLink.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Library/LibraryFiles.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCore/Capture/CaptureProtocol/DesktopMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QThreadPool>
#include <QUuid>
#include <set>

// Photographs arriving from the phone: written into the capture folder, catalogued, answered.
namespace tessarin {

using namespace Capture;

namespace {

// Entries are lower case without a dot, so a suffix must be lowered before it is looked up.
const std::set<QString>& photographExtensions() {
    static const std::set<QString> extensions{"dng", "heic", "heif", "jpg", "jpeg", "tif", "tiff", "png",
                                              "raf", "arw",  "cr2",  "cr3", "nef",  "orf", "rw2"};
    return extensions;
}

// An absent crop is written as JSON null, and an absent capture time is replaced by the current
// UTC time, so a reader finds the same keys in each sidecar.
QByteArray sidecar(const FileMessage& message, Transport via) {
    QJsonObject json{{"kind", "tessarin-capture"},
                     {"version", 1},
                     {"format", toString(message.format)},
                     {"aspect", toString(message.aspect)},
                     {"crop", message.crop ? QJsonValue(message.crop->toJson()) : QJsonValue()},
                     {"capturedAt", message.capturedAt.value_or(
                                        QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))},
                     {"queued", message.queued.value_or(false)},
                     {"transport", toString(via)}};
    return QJsonDocument(json).toJson(QJsonDocument::Indented);
}

// Writes beside the destination under a hidden name and renames into place once whole, never
// replacing a file; throws a sentence on failure and leaves nothing behind.
void writeWhole(const QString& path, const QByteArray& bytes) {
    const QFileInfo target(path);
    // The temporary lies in the destination's own folder so that the last step is a rename and not
    // a copy. The UUID keeps two writes of the same name apart.
    const QString temporary = target.dir().filePath("." + target.fileName() + "." +
                                                    QUuid::createUuid().toString(QUuid::Id128) + ".part");
    QFile file(temporary);
    // A short write counts as a failure, and the flush hands Qt's buffer to the system here, where
    // an error such as a full disk can still be reported.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        // The reason is copied before close and remove, which may change the file's error state.
        const QString reason = file.errorString();
        file.close();
        QFile::remove(temporary);
        throw std::runtime_error(reason.toStdString());
    }
    file.close();
    QString reason;
    // uniquePath looks for a free name but does not reserve it. If something took the name since,
    // this step fails instead of overwriting it.
    if (!LibraryFiles::renameNoReplace(temporary, path, &reason)) {
        QFile::remove(temporary);
        throw std::runtime_error(reason.toStdString());
    }
}

} // namespace

// Directories in the phone's name fall away because QFileInfo takes suffix and base from the last
// path component. With IMG_1.HEIC and IMG_1-1.HEIC present, "IMG_1.HEIC" becomes IMG_1-2.HEIC.
// "notes.exe" becomes notes.exe.unknown, and ".jpg", which has no base, becomes capture.jpg.
QString CaptureServer::uniquePath(const QString& folder, const QString& name) {
    const QFileInfo info(name);
    QString extension = info.suffix();
    if (!extension.isEmpty() && !photographExtensions().count(extension.toLower()))
        extension += QStringLiteral(".unknown");
    QString base = info.completeBaseName();
    // "." and ".." name folders, never a file of the phone's.
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        base = QStringLiteral("capture");
    const QString suffix = extension.isEmpty() ? QString() : "." + extension;
    const QDir dir(folder);
    QString candidate = base + suffix;
    for (int n = 1; QFileInfo::exists(dir.filePath(candidate)); ++n)
        candidate = QStringLiteral("%1-%2%3").arg(base, QString::number(n), suffix);
    return dir.filePath(candidate);
}

// Expects the whole photograph, already cut to its announced length. The receipt carries the name
// the phone used, even where the stored name differs, so the phone can match it to what it sent.
void CaptureServer::receiveFile(const FileMessage& message, const QByteArray& data, qint64 tookMs,
                                Transport via) {
    const QString folder = options_.folder();
    QString path;
    try {
        if (!QDir().mkpath(folder))
            throw std::runtime_error(
                QStringLiteral("The folder %1 could not be made.").arg(folder).toStdString());
        const QString name = message.filename.isEmpty()
                                 ? "capture-" + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".jpg"
                                 : message.filename;
        path = uniquePath(folder, name);
        writeWhole(path, data);
    } catch (const std::exception& error) {
        const QString reason = QString::fromUtf8(error.what());
        lastError_ = reason;
        sendMessage(DesktopMessages::receipt(message.filename, false, reason));
        return emitState();
    }
    // The photograph is already in place, so a failed sidecar is logged and the import goes on.
    // The sidecar's name keeps the photograph's extension, so a raw and a JPEG of the same base
    // get separate ones.
    try {
        writeWhole(path + ".tessarin.json", sidecar(message, via));
    } catch (const std::exception& error) {
        qCWarning(logCapture) << "A capture's sidecar was not written:" << error.what();
    }
    const QString filename = QFileInfo(path).fileName();
    emitEvent(Events::Received{filename, path, message.queued.value_or(false), data.size(), tookMs, via});
    // A folder named with the photograph wins if the catalog has it; otherwise the configured one
    // applies, which may be none.
    std::optional<qint64> collection = config_.folderID;
    if (message.folder && hasFolder(*message.folder))
        collection = message.folder;
    // A waiting import does not keep the library open. If it has closed by then, ids stays empty
    // and the phone is told that the catalog did not take the photograph.
    std::weak_ptr<TessarinLibrary> library = library_;
    importWork_->start([this, library, path, collection, message, filename, via] {
        std::vector<qint64> ids;
        if (const auto open = library.lock())
            ids = importFiles(*open, {path}, collection).importedIDs;
        QMetaObject::invokeMethod(this, [this, message, filename, ids, via] {
            Events::Imported event{filename, !ids.empty(), std::nullopt, std::nullopt};
            if (ids.empty()) {
                event.reason = QStringLiteral("The catalog did not take it.");
            } else {
                event.objectID = ids.front();
                const qint64 id = ids.front();
                // The object exists in the catalog by now, so failing to record its transport is
                // logged and the receipt stays positive.
                try {
                    setCaptureTransport(library_->catalog(), id, via);
                } catch (const std::exception& error) {
                    qCWarning(logCapture) << "A capture's transport was not recorded:" << error.what();
                }
                objectOf_.set(message.filename, id);
                beforeOf_.set(message.filename, previousImport_);
                // Read before previousImport_ moves on: when object 42 follows 41, 41 is kept as
                // the one before 42.
                const std::optional<qint64> before = previousImport_;
                previousImport_ = id;
                // objectOf_ is filled in the same callback that empties naming_, so a note
                // arriving earlier is found here and a later one goes straight to annotate.
                if (const auto said = naming_.take(message.filename))
                    annotate(id, *said, before);
            }
            sendMessage(DesktopMessages::receipt(message.filename, event.ok, event.reason));
            emitEvent(event);
        });
    });
}

} // namespace tessarin
