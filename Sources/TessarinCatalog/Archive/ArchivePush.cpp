/*
 * Sends one object to the archive in a fixed order: develop the picture files, ask the archive to
 * prepare, upload the files, commit, and write the log line. The id from the prepare answer goes
 * into the commit, and the id from the commit answer is used for everything after it. Attachments,
 * notes and the sync baseline follow once the object is logged; their errors are noted in the
 * library's left-behind list and do not undo the push.
 */
#include "TessarinCatalog/Archive/ArchivePush.h"

#include "TessarinCatalog/Archive/ArchiveFiles.h"
#include "TessarinCatalog/Archive/ArchivePayload.h"
#include "TessarinCatalog/Archive/ArchivePushLog.h"
#include "TessarinCatalog/Archive/ArchiveSync.h"
#include "TessarinCatalog/Library/ArchiveLeftBehind.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/ObjectIdentityLookups.h"
#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinCore/Archive/ArchiveError.h"
#include "TessarinCore/Json/JsonReader.h"

#include <QDir>
#include <QJsonArray>

namespace tessarin {

namespace {

// Removes the folder of developed files when push ends, by return or by exception. The check for
// an empty path matters: QDir treats an empty path as the working directory, and removeRecursively
// would delete that.
struct PushFolder {
    QString path;
    ~PushFolder() {
        if (!path.isEmpty())
            QDir(path).removeRecursively();
    }
};

// Keeps the order of the archive's answer, which is then the order of the uploads. The addresses
// are only parsed here; upload checks each one before use.
std::vector<ArchiveUpload> uploadsFrom(const Json::Reader& reader) {
    std::vector<ArchiveUpload> uploads;
    for (const Json::Reader& entry : reader.member(QStringLiteral("uploads")).elements())
        uploads.push_back({entry.string(QStringLiteral("role")), QUrl(entry.string(QStringLiteral("url"))),
                           entry.member(QStringLiteral("headers")).toStringMap()});
    return uploads;
}

} // namespace

QJsonObject imageInfo(const ArchiveFiles& files) {
    QJsonObject info{{QStringLiteral("width_px"), double(files.masterWidth)},
                     {QStringLiteral("height_px"), double(files.masterHeight)},
                     {QStringLiteral("web_width_px"), double(files.webWidth)},
                     {QStringLiteral("web_height_px"), double(files.webHeight)},
                     {QStringLiteral("sha256"), files.masterSHA256}};
    // view_names is sent only together with a view code.
    if (files.viewCode) {
        info.insert(QStringLiteral("view_code"), *files.viewCode);
        info.insert(QStringLiteral("view_names"), 2);
    }
    if (const auto& scale = files.scale) {
        info.insert(QStringLiteral("mm_per_pixel"), scale->mmPerPixel);
        info.insert(QStringLiteral("bbox_width_px"), scale->boxWidth);
        info.insert(QStringLiteral("bbox_height_px"), scale->boxHeight);
        // A centre needs both coordinates, so with one missing neither is sent.
        if (scale->centreX && scale->centreY) {
            info.insert(QStringLiteral("center_x_px"), *scale->centreX);
            info.insert(QStringLiteral("center_y_px"), *scale->centreY);
        }
        QJsonObject ism;
        for (const auto& [key, value] : scale->howMeasured)
            ism.insert(key, value);
        // Written after the howMeasured entries, so it replaces an entry of the same name. The
        // "ism" map is left out when it ends up empty.
        if (scale->uncertainty)
            ism.insert(QStringLiteral("uncertainty"), *scale->uncertainty);
        if (!ism.isEmpty())
            info.insert(QStringLiteral("ism"), ism);
    }
    return info;
}

void upload(const ArchiveClient& client, const ArchiveFiles& files, const std::vector<ArchiveUpload>& to,
            const ArchiveProgress& progress) {
    for (const ArchiveUpload& entry : to) {
        // Entries and files are matched by role. An address for a role that was not developed is
        // skipped without an error, and a file for which the archive gave no address is not sent.
        const auto part = std::find_if(files.parts.begin(), files.parts.end(),
                                       [&](const ArchiveFiles::Part& p) { return p.role == entry.role; });
        if (part == files.parts.end())
            continue;
        progress(entry.role == QLatin1String("master")
                     ? QStringLiteral("Uploading the master")
                     : QStringLiteral("Uploading the ") + entry.role + QStringLiteral(" image"));
        // The address comes from the archive's answer, so it is checked before a request is made
        // with it.
        Archive::checkUploadAddress(entry.url);
        ArchiveRequest request{entry.url, "PUT", {}, {}, part->url};
        // Of the headers the archive lists, only Content-Type is passed on, whatever its upper or
        // lower case. The length is set from the developed file.
        for (const auto& [name, value] : entry.headers)
            if (name.toLower() == QLatin1String("content-type"))
                request.headers.emplace_back(name.toUtf8(), value.toUtf8());
        request.headers.emplace_back("Content-Length", QByteArray::number(part->bytes));
        const ArchiveAnswer answer = exchange(client.session, request);
        // Any status outside 200 to 299 ends the whole upload: a 403 on the second file throws,
        // and the files after it are not tried.
        if (answer.status < 200 || answer.status > 299)
            throw ArchiveError::server(
                answer.status,
                QStringLiteral("The %1 upload was refused (%2)").arg(entry.role).arg(answer.status));
    }
}

ArchivePushResult push(const ArchiveClient& client, qint64 objectId, const TessarinLibrary& from,
                       bool publish, const std::optional<std::vector<AttachmentRow>>& attachments,
                       bool pinnedNotesPublic, const ArchiveProgress& progress) {
    // Any earlier log line with an archive id stops the push, a draft as much as a published one.
    // Until a line is written, a failed push can be started again.
    if (const auto logged = archiveLog(from, objectId))
        throw ArchiveError::alreadyPushed(*logged);

    progress(QStringLiteral("Developing"));
    const ArchiveFiles files = archiveFiles(from, objectId);
    // Lives until push returns, because upload reads the files from this folder.
    const PushFolder folder{files.folder};

    progress(QStringLiteral("Asking the archive for room"));
    // Taken before the payload is read and recorded only at the very end, so a record edit made
    // while the files upload is not counted into the baseline as already sent.
    const ArchiveFingerprints prints = archiveFingerprints(from, objectId);
    const QJsonObject payload = archivePayload(from, objectId);
    const std::optional<QString> uid = objectUID(from.catalog(), objectId);

    // A copy, because payload itself is needed unchanged at the end: its keys are recorded as the
    // ones sent, and files and client_key are not among the record's fields.
    QJsonObject prepareBody = payload;
    if (!prepareBody.contains(QStringLiteral("files"))) {
        QJsonArray list;
        for (const ArchiveFiles::Part& part : files.parts)
            list.append(QJsonObject{{QStringLiteral("role"), part.role},
                                    {QStringLiteral("content_type"), part.contentType},
                                    {QStringLiteral("bytes"), double(part.bytes)}});
        prepareBody.insert(QStringLiteral("files"), list);
    }
    // The key is present even for an object without a uid, with null as its value.
    if (!prepareBody.contains(QStringLiteral("client_key")))
        prepareBody.insert(QStringLiteral("client_key"),
                           uid ? QJsonValue(*uid) : QJsonValue(QJsonValue::Null));

    QJsonObject prepared;
    try {
        prepared = ArchiveClient::send(QStringLiteral("api/desktop/archive/prepare"), "POST", prepareBody,
                                       client.token, client.session);
    } catch (const ArchiveError& error) {
        // The archive already holds the object, and the error's text is logged as its archive id,
        // as a draft. The error still reaches the caller, and the next push stops at the log check
        // above.
        if (error.kind() == ArchiveError::Case::alreadyInArchive)
            logArchivePush(from, objectId, error.text(), files.masterSHA256, false);
        throw;
    }
    const Json::Reader preparedReader(prepared);
    const QString preparedId = preparedReader.string(QStringLiteral("objectId"));
    const std::vector<ArchiveUpload> uploads = uploadsFrom(preparedReader);
    QStringList ignored;
    // Both levels may be missing from the answer; the list of ignored keys is then empty.
    if (const auto custom = preparedReader.optionalMember(QStringLiteral("custom")))
        if (const auto list = custom->optionalStringList(QStringLiteral("ignored")))
            ignored = QStringList(list->begin(), list->end());

    // Has to finish before the commit: a refused upload throws here, so no commit is sent for
    // pictures that did not arrive.
    upload(client, files, uploads, progress);

    progress(publish ? QStringLiteral("Publishing") : QStringLiteral("Saving the draft"));
    // Only the shared session is exchanged for the patient one; a session the caller supplied is
    // used for the commit too.
    const ArchiveSession commitSession = client.session.isShared ? ArchiveSession::patient() : client.session;
    const QJsonObject committed =
        ArchiveClient::send(QStringLiteral("api/desktop/archive/commit"), "POST",
                            QJsonObject{{QStringLiteral("object_id"), preparedId},
                                        {QStringLiteral("publish"), publish},
                                        {QStringLiteral("image"), imageInfo(files)}},
                            client.token, commitSession);
    const Json::Reader commitReader(committed);
    ArchivePushResult result;
    result.objectID = commitReader.string(QStringLiteral("objectId"));
    result.published = commitReader.member(QStringLiteral("published")).toBool();
    result.deepZoom = commitReader.member(QStringLiteral("deepZoom")).toBool();
    // The section call drops slashes at both ends, so "/objects/12/" is passed on as "objects/12".
    result.url = Archive::address(commitReader.string(QStringLiteral("url"))
                                      .section(QLatin1Char('/'), 0, -1, QString::SectionSkipEmpty));
    result.ignored = ignored;

    // Written straight after the commit, so a later failure cannot leave a committed object
    // without its log line.
    logArchivePush(from, objectId, result.objectID, files.masterSHA256, result.published);

    ArchiveLeftBehind& leftBehind = from.archiveLeftBehind();
    // No list means all of the object's attachments, an empty list means none. The namespace is
    // spelled out because the parameter hides the function of the same name.
    const std::vector<AttachmentRow> rows =
        attachments ? *attachments : tessarin::attachments(from.catalog(), objectId);
    for (std::size_t n = 0; n < rows.size(); ++n) {
        progress(QStringLiteral("Attachment %1 of %2").arg(n + 1).arg(rows.size()));
        // Each attachment has its own try, so one that fails leaves a line and the next is still
        // sent. A failure to record a sent attachment is noted the same way.
        try {
            const QString remote = push(client, rows[n], result.objectID, from);
            recordArchiveAttachment(from, rows[n], remote);
        } catch (const std::exception& error) {
            leftBehind.note(rows[n].filename + QStringLiteral(": ") + archiveErrorText(error));
        }
    }

    progress(QStringLiteral("Notes"));
    // The commit has delivered the record and the picture. Notes are added only once sendNotes
    // returns, so the baseline does not claim notes that failed.
    std::set<ArchiveSyncPart> delivered{ArchiveSyncPart::metadata, ArchiveSyncPart::picture};
    try {
        sendNotes(client, objectId, result.objectID, from, pinnedNotesPublic);
        delivered.insert(ArchiveSyncPart::notes);
    } catch (const std::exception& error) {
        leftBehind.note(QStringLiteral("notes: ") + archiveErrorText(error));
    }

    try {
        recordArchiveSync(from, objectId, delivered, ArchiveSyncText::payloadKeys(payload), pinnedNotesPublic,
                          prints);
    } catch (const std::exception& error) {
        leftBehind.note(QStringLiteral("sync baseline: ") + archiveErrorText(error));
    }
    return result;
}

} // namespace tessarin
