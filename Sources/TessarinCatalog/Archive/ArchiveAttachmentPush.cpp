/*
 * Sends one attachment of a library object to the archive, and separately an object's notes. An
 * attachment with an external address goes as a single JSON message; one with a file takes three
 * steps that must keep their order: prepare announces role, type and size, a PUT carries the bytes
 * to the address answered for that role, and commit registers the result. The list of upload files
 * built first drives all three steps. Failures are thrown, so a refused PUT means the commit is
 * never sent.
 */
#include "TessarinCatalog/Archive/ArchiveFiles.h"
#include "TessarinCatalog/Archive/ArchiveLeftovers.h"
#include "TessarinCatalog/Archive/ArchivePush.h"
#include "TessarinCatalog/Archive/ArchivePushLog.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinCore/Archive/ArchiveError.h"
#include "TessarinCore/Attachments/AttachmentKind.h"
#include "TessarinCore/Attachments/ModelPlatform.h"
#include "TessarinCore/Chart/ChartPictures.h"
#include "TessarinCore/Json/JsonReader.h"
#include "TessarinCore/Picture/FileHash.h"
#include "TessarinCore/Picture/JpegWriting.h"
#include "TessarinCore/Picture/MasterWriting.h"
#include "TessarinCore/Picture/Picture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

namespace tessarin {

namespace {

// One file to send. The path points either at the attachment's own file or at a JPEG made in the
// working folder, so the working folder has to outlive the uploads.
struct AttachmentUploadFile {
    QString role;
    QString contentType;
    QString path;
};

struct AttachmentRendition {
    const char* role;
    double longestEdge;
    double quality;
};

// Longest edge in pixels and JPEG quality for the smaller copies of a picture. The role doubles as
// the file name in the working folder, so two rows must not share one.
constexpr AttachmentRendition attachmentRenditions[] = {{"display", 3000, 0.9}, {"thumb", 400, 0.85}};

// The 415 is set here without asking the archive, so callers handle an unsupported file like a
// refusal by the server.
ArchiveError refusedAttachment() {
    return ArchiveError::server(
        415,
        QStringLiteral("the archive shows pictures, PDFs and GLB models; this file stays in the library"));
}

// Removes the working folder when push() ends, by return or by exception, so the renditions do not
// pile up on disk.
struct AttachmentFolder {
    QString path;
    ~AttachmentFolder() { QDir(path).removeRecursively(); }
};

// Compares in lower case, so the caller lowers the extension first. Nothing means the file is not
// treated as a picture.
std::optional<QString> pictureType(const QString& extension) {
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return QStringLiteral("image/jpeg");
    if (extension == QLatin1String("png"))
        return QStringLiteral("image/png");
    if (extension == QLatin1String("webp"))
        return QStringLiteral("image/webp");
    if (extension == QLatin1String("tif") || extension == QLatin1String("tiff"))
        return QStringLiteral("image/tiff");
    return std::nullopt;
}

// Sends the file at `path` as the body. No Authorization header is added, so the bearer token does
// not go to the upload address. The %1 in `refusal` is filled with the status.
void putFile(const ArchiveClient& client, const QUrl& url, const QString& path, qint64 bytes,
             const std::optional<QString>& contentType, const QString& refusal) {
    ArchiveRequest request{url, "PUT", {}, {}, path};
    if (contentType)
        request.headers.emplace_back("Content-Type", contentType->toUtf8());
    request.headers.emplace_back("Content-Length", QByteArray::number(bytes));
    const ArchiveAnswer answer = exchange(client.session, request);
    if (answer.status < 200 || answer.status > 299)
        throw ArchiveError::server(answer.status, refusal.arg(answer.status));
}

} // namespace

QString archiveErrorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

QString push(const ArchiveClient& client, const AttachmentRow& attachment, const QString& to,
             const TessarinLibrary& from) {
    const QString title = attachment.title ? *attachment.title : attachment.filename;
    // An empty note counts as none, so the "note" key is left out rather than sent blank.
    const bool hasNote = attachment.note && !attachment.note->isEmpty();
    // A link has no file to read, hash or upload, so it is finished here, before any path is
    // worked out. A link without a platform is sent as "other".
    if (attachment.externalURL) {
        QJsonObject body{{QStringLiteral("object_id"), to},
                         {QStringLiteral("category"), QStringLiteral("model_3d_external")},
                         {QStringLiteral("platform"),
                          attachment.platform ? toString(*attachment.platform) : QStringLiteral("other")},
                         {QStringLiteral("external_url"), *attachment.externalURL},
                         {QStringLiteral("title"), title}};
        if (hasNote)
            body.insert(QStringLiteral("note"), *attachment.note);
        const QJsonObject done = ArchiveClient::send(QString::fromLatin1(Archive::attachmentLinkPath), "POST",
                                                     body, client.token, client.session);
        return Json::Reader(done).string(QStringLiteral("id"));
    }

    // A path with a leading slash is taken as it is; any other is relative to the library's root.
    const QString file = attachment.path.startsWith(QLatin1Char('/'))
                             ? attachment.path
                             : QDir(from.root()).filePath(attachment.path);
    const AttachmentFolder folder{archiveWorkingFolder(QStringLiteral("tessarin-push-att-"))};
    if (!QDir().mkpath(folder.path))
        throw FileError(QStringLiteral("The working folder could not be made"), folder.path);

    const QString extension = QFileInfo(file).suffix().toLower();
    std::vector<AttachmentUploadFile> uploads;
    std::optional<std::pair<int, int>> size;
    if (extension == QLatin1String("pdf"))
        uploads.push_back({QStringLiteral("display"), QStringLiteral("application/pdf"), file});
    else if (extension == QLatin1String("glb"))
        uploads.push_back({QStringLiteral("display"), QStringLiteral("model/gltf-binary"), file});
    else if (const auto type = pictureType(extension)) {
        // The picture is decoded before anything is sent, for its pixel size and as the source of
        // the renditions. A file with a picture's extension that does not decode is refused here.
        const Picture decoded = ChartReader::decoded(file);
        if (decoded.isNull())
            throw refusedAttachment();
        size = {decoded.width(), decoded.height()};
        uploads.push_back({QStringLiteral("original"), *type, file});
        for (const AttachmentRendition& row : attachmentRenditions) {
            // The cap of 1.0 keeps small pictures from being enlarged. At 6000 by 4000, display
            // gets 3000/6000 = 0.5 and thumb 400/6000, about 0.067; at 1200 by 800, display would
            // get 2.5 and stays at 1.0.
            const double s =
                std::min(row.longestEdge / double(std::max(decoded.width(), decoded.height())), 1.0);
            const QString path =
                QDir(folder.path).filePath(QString::fromLatin1(row.role) + QStringLiteral(".jpg"));
            writeJpeg(lanczosScaled(decoded, s), path, row.quality);
            uploads.push_back({QString::fromLatin1(row.role), QStringLiteral("image/jpeg"), path});
        }
    } else {
        throw refusedAttachment();
    }

    // `sizes` runs parallel to `uploads`: sizes[i] is the byte count announced for uploads[i] and
    // is sent again as its Content-Length.
    QJsonArray filesList;
    std::vector<qint64> sizes;
    for (const AttachmentUploadFile& upload : uploads) {
        const QFileInfo info(upload.path);
        if (!info.exists())
            throw FileError(QStringLiteral("The file is missing"), upload.path);
        sizes.push_back(info.size());
        filesList.append(QJsonObject{{QStringLiteral("role"), upload.role},
                                     {QStringLiteral("content_type"), upload.contentType},
                                     {QStringLiteral("bytes"), double(info.size())}});
    }
    const QJsonObject prepared = ArchiveClient::send(
        QStringLiteral("api/desktop/archive/attachment/prepare"), "POST",
        QJsonObject{{QStringLiteral("object_id"), to}, {QStringLiteral("files"), filesList}}, client.token,
        client.session);
    const Json::Reader reader(prepared);
    // send() returns keys in camelCase, hence "fileId" here and "file_id" in the commit below.
    const QString fileId = reader.string(QStringLiteral("fileId"));
    for (const Json::Reader& entry : reader.member(QStringLiteral("uploads")).elements()) {
        const QString role = entry.string(QStringLiteral("role"));
        const QUrl url(entry.string(QStringLiteral("url")));
        entry.member(QStringLiteral("headers")).toStringMap();
        // Files and addresses are paired by role, not by position, so the archive may answer in
        // another order. Roles within `uploads` are distinct, so the first match is the one.
        for (std::size_t i = 0; i < uploads.size(); ++i) {
            if (uploads[i].role != role)
                continue;
            // Checked before the PUT, so a rejected address receives no bytes of the file.
            Archive::checkUploadAddress(url);
            putFile(client, url, uploads[i].path, sizes[i], uploads[i].contentType,
                    QStringLiteral("the upload was refused (%1)"));
            break;
        }
    }

    // The original comes first when there is one; otherwise the one file is what is shown.
    const QString mime = uploads.front().contentType;
    // The hash is taken from the attachment's own file, also when JPEG renditions were uploaded
    // beside it.
    QJsonObject commit{
        {QStringLiteral("object_id"), to}, {QStringLiteral("file_id"), fileId},
        {QStringLiteral("title"), title},  {QStringLiteral("category"), toString(attachment.category)},
        {QStringLiteral("mime"), mime},    {QStringLiteral("sha256"), sha256(file)}};
    if (hasNote)
        commit.insert(QStringLiteral("note"), *attachment.note);
    // Set for pictures alone; a PDF or GLB is committed without pixel measures. The size is the
    // decoded picture's, not a rendition's.
    if (size) {
        commit.insert(QStringLiteral("width_px"), size->first);
        commit.insert(QStringLiteral("height_px"), size->second);
    }
    const QJsonObject done = ArchiveClient::send(QStringLiteral("api/desktop/archive/attachment/commit"),
                                                 "POST", commit, client.token, client.session);
    return Json::Reader(done).string(QStringLiteral("id"));
}

// Builds the payload from the library and posts it. The answer's content is not used; a refusal
// surfaces as the exception send() throws.
void sendNotes(const ArchiveClient& client, qint64 objectId, const QString& to, const TessarinLibrary& from,
               bool pinnedPublic) {
    const QJsonObject body = archiveNotesPayload(from, objectId, to, pinnedPublic);
    ArchiveClient::send(QString::fromLatin1(Archive::notesPath), "POST", body, client.token, client.session);
}

} // namespace tessarin
