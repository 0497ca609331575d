/*
 * Brings one already pushed object up to date in the archive by sending only the parts that
 * archiveSyncStates reports as changed. The order is record, picture, notes, attachments, and a
 * part's baseline is written only after its request went through. A part that fails becomes a line
 * in the outcome's problems and stays changed for the next run, while the remaining parts are
 * still tried, except that notes wait for a failed picture. An object the archive does not know
 * makes sync() throw before anything is sent.
 */
#include "TessarinCatalog/Archive/ArchiveSyncRun.h"

#include "TessarinCatalog/Archive/ArchiveFiles.h"
#include "TessarinCatalog/Archive/ArchivePayload.h"
#include "TessarinCatalog/Archive/ArchivePushLog.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinCore/Archive/ArchiveError.h"
#include "TessarinCore/Attachments/AttachmentKind.h"
#include "TessarinCore/Json/JsonReader.h"

#include <QDir>
#include <QJsonArray>

#include <algorithm>

namespace tessarin {

namespace {

// Removes the developed files when replacePicture ends, whether by a return or an exception. A
// copy would delete the same folder again, so keep a single one.
struct ReplacementFolder {
    QString path;
    ~ReplacementFolder() { QDir(path).removeRecursively(); }
};

QString problemLine(ArchiveSyncPart part, const std::exception& error) {
    return words(part) + QStringLiteral(": ") + archiveErrorText(error);
}

void sendRecord(const ArchiveClient& client, qint64 objectId, const QString& archiveID,
                const TessarinLibrary& from) {
    // Taken before the payload is built. An edit that lands in between leaves an older baseline
    // and shows up as changed again; the other way round it would pass as sent.
    const ArchiveFingerprints prints = archiveFingerprints(from, objectId);
    QJsonObject payload = archivePayload(from, objectId);
    payload.insert(QStringLiteral("object_id"), archiveID);
    const std::vector<QString> keys = ArchiveSyncText::payloadKeys(payload);
    std::vector<QString> cleared;
    // Keys that went out last time but are missing now have to be named, since their absence alone
    // would not tell the archive that they were emptied. If title and custom.glaze were sent
    // before and only title is left, cleared is ["custom.glaze"].
    for (const QString& sent : archiveSentKeys(from, objectId))
        if (std::find(keys.begin(), keys.end(), sent) == keys.end())
            cleared.push_back(sent);
    std::sort(cleared.begin(), cleared.end());
    QJsonArray clearedList;
    for (const QString& key : cleared)
        clearedList.append(key);
    payload.insert(QStringLiteral("cleared"), clearedList);
    ArchiveClient::send(QString::fromLatin1(Archive::updatePath), "POST", payload, client.token,
                        client.session);
    // Not reached when the request throws, so the old baseline and the old key list remain and the
    // next run works out the same cleared keys.
    recordArchiveSync(from, objectId, {ArchiveSyncPart::metadata}, keys, std::nullopt, prints);
}

// Works through the attachment changes one item at a time; whether every item went through.
bool sendAttachmentChanges(const ArchiveClient& client, const QString& archiveID, const TessarinLibrary& from,
                           const ArchiveAttachmentChanges& changes, QStringList& problems) {
    bool failed = false;
    // Catches errors per item, so one attachment that fails does not hold up the others. Those
    // that went through are booked at once, and only the failed ones come up again next time.
    const auto attempt = [&](const std::function<void()>& item) {
        try {
            item();
        } catch (const std::exception& error) {
            problems << problemLine(ArchiveSyncPart::attachments, error);
            failed = true;
        }
    };
    // The push runs first, as its result is the remote id to be booked; if it throws, nothing is
    // booked and the attachment remains new.
    for (const AttachmentRow& row : changes.added)
        attempt([&] { recordArchiveAttachment(from, row, push(client, row, archiveID, from)); });
    for (const ArchiveAttachmentChanges::Edited& edited : changes.edited)
        attempt([&] {
            QJsonObject body{{QStringLiteral("id"), edited.remote},
                             {QStringLiteral("title"), edited.row.shownTitle()},
                             {QStringLiteral("note"), edited.row.note.value_or(QString())}};
            if (!edited.row.externalURL)
                body.insert(QStringLiteral("category"), toString(edited.row.category));
            ArchiveClient::send(QString::fromLatin1(Archive::attachmentPath), "PATCH", body, client.token,
                                client.session);
            recordArchiveAttachment(from, edited.row, edited.remote);
        });
    for (const ArchiveAttachmentChanges::Removed& removed : changes.removed)
        attempt([&] {
            ArchiveClient::send(QString::fromLatin1(Archive::attachmentPath), "DELETE",
                                QJsonObject{{QStringLiteral("id"), removed.remote}}, client.token,
                                client.session);
            // Forgotten only after the archive has deleted it. The booking holds the remote id,
            // without which a failed deletion could not be tried again.
            forgetArchiveAttachment(from, removed.attachmentID);
        });
    return !failed;
}

} // namespace

// Turns the archive's sentence into a problem line by lowering its first letter only: "Scale
// differs." becomes "scale: scale differs." followed by the hint on pinning. A missing or empty
// warning gives nothing.
std::optional<QString> scaleWarning(const std::optional<QString>& warning) {
    if (!warning || warning->isEmpty())
        return std::nullopt;
    return QStringLiteral("scale: ") + warning->left(1).toLower() + warning->mid(1) +
           QStringLiteral(" Pinning is done in the archive, under the object's Measurements.");
}

// Works in steps: prepare announces the files and brings back the upload targets, the files are
// uploaded, and commit puts them in place. When the archive answers that the picture is unchanged,
// only the scale is sent. The result is a warning to show, not a failure; failures are thrown.
std::optional<QString> replacePicture(const ArchiveClient& client, qint64 objectId, const QString& objectID,
                                      const TessarinLibrary& from, const ArchiveProgress& progress) {
    const ArchiveFiles files = archiveFiles(from, objectId);
    // Set up right after the files exist, so any later exception still clears the folder.
    const ReplacementFolder folder{files.folder};
    const QJsonObject image = imageInfo(files);
    QJsonArray parts;
    for (const ArchiveFiles::Part& part : files.parts)
        parts.append(QJsonObject{{QStringLiteral("role"), part.role},
                                 {QStringLiteral("content_type"), part.contentType},
                                 {QStringLiteral("bytes"), double(part.bytes)}});
    const QJsonObject prepared =
        ArchiveClient::send(QString::fromLatin1(Archive::imagePreparePath), "POST",
                            QJsonObject{{QStringLiteral("object_id"), objectID},
                                        {QStringLiteral("sha256"), files.masterSHA256},
                                        {QStringLiteral("files"), parts},
                                        {QStringLiteral("image"), image}},
                            client.token, client.session);
    const Json::Reader reader(prepared);
    std::vector<ArchiveUpload> uploads;
    for (const Json::Reader& entry : reader.member(QStringLiteral("uploads")).elements())
        uploads.push_back({entry.string(QStringLiteral("role")), QUrl(entry.string(QStringLiteral("url"))),
                           entry.member(QStringLiteral("headers")).toStringMap()});
    // The archive already holds these files, so nothing is uploaded; without a scale there is
    // nothing left to send.
    if (reader.optionalBool(QStringLiteral("unchanged")).value_or(false)) {
        if (!files.scale)
            return std::nullopt;
        progress(QStringLiteral("Scale"));
        const Json::Reader scaled(ArchiveClient::send(
            QString::fromLatin1(Archive::imageScalePath), "POST",
            QJsonObject{{QStringLiteral("object_id"), objectID}, {QStringLiteral("image"), image}},
            client.token, client.session));
        // True only if the reply says false outright; a reply without "worn" goes on to the
        // ordinary warning.
        if (scaled.optionalBool(QStringLiteral("worn")) == false)
            return QStringLiteral(
                "scale: recorded, but the archive shows another measurement of this picture — one "
                "pinned there, or one measured later");
        return scaleWarning(scaled.optionalString(QStringLiteral("warning")));
    }
    // Must be finished before the commit below, which refers to the uploaded files by object id
    // only.
    upload(client, files, uploads, progress);
    progress(QStringLiteral("Replacing the picture"));
    const Json::Reader done(ArchiveClient::send(
        QString::fromLatin1(Archive::imageCommitPath), "POST",
        QJsonObject{{QStringLiteral("object_id"), objectID}, {QStringLiteral("image"), image}}, client.token,
        client.session));
    return scaleWarning(done.optionalString(QStringLiteral("warning")));
}

ArchiveSyncOutcome sync(const ArchiveClient& client, qint64 objectId, const TessarinLibrary& from,
                        const ArchiveProgress& progress) {
    const ArchiveError notThere = ArchiveError::server(
        404, QStringLiteral("this object is not in the archive yet — push it from Export first"));
    const std::optional<QString> archiveID = archiveLog(from, objectId);
    if (!archiveID)
        throw notThere;
    // Log lines without an archive id are left out of the states, so an object can be missing here
    // although it has a log entry.
    const auto states = archiveSyncStates(from, std::vector<qint64>{objectId});
    const auto state = states.find(objectId);
    if (state == states.end())
        throw notThere;
    // Settled once before sending; changes made during the run to a part not listed here wait for
    // the next sync.
    const std::set<ArchiveSyncPart>& changed = state->second.changed;

    ArchiveSyncOutcome outcome;
    if (changed.count(ArchiveSyncPart::metadata)) {
        progress(QStringLiteral("Record"));
        try {
            sendRecord(client, objectId, *archiveID, from);
            outcome.sent.insert(ArchiveSyncPart::metadata);
        } catch (const std::exception& error) {
            outcome.problems << problemLine(ArchiveSyncPart::metadata, error);
        }
    }
    if (changed.count(ArchiveSyncPart::picture)) {
        progress(QStringLiteral("Developing"));
        try {
            // Taken before developing, for the same reason as in sendRecord: an edit made during
            // the long upload must still count as a change.
            const ArchiveFingerprints prints = archiveFingerprints(from, objectId);
            const std::optional<QString> warning =
                replacePicture(client, objectId, *archiveID, from, progress);
            recordArchiveSync(from, objectId, {ArchiveSyncPart::picture}, std::nullopt, std::nullopt, prints);
            outcome.sent.insert(ArchiveSyncPart::picture);
            // The picture has been replaced and recorded by now, so a warning appears among the
            // problems while the part still counts as sent.
            if (warning)
                outcome.problems << *warning;
        } catch (const std::exception& error) {
            outcome.problems << problemLine(ArchiveSyncPart::picture, error);
        }
    }
    if (changed.count(ArchiveSyncPart::notes)) {
        progress(QStringLiteral("Notes"));
        // Pins are placed on the cropped picture, so sending them after a failed replacement would
        // put them on the old one. Their baseline is left alone and they go out with a later sync.
        if (changed.count(ArchiveSyncPart::picture) && !outcome.sent.count(ArchiveSyncPart::picture)) {
            outcome.problems << QStringLiteral(
                "notes: they wait for the picture, since their places are in the new one");
        } else {
            try {
                const ArchiveFingerprints prints = archiveFingerprints(from, objectId);
                const QJsonObject body =
                    archiveNotesPayload(from, objectId, *archiveID, archivePinsPublic(from, objectId));
                ArchiveClient::send(QString::fromLatin1(Archive::notesPath), "POST", body, client.token,
                                    client.session);
                recordArchiveSync(from, objectId, {ArchiveSyncPart::notes}, std::nullopt, std::nullopt,
                                  prints);
                outcome.sent.insert(ArchiveSyncPart::notes);
            } catch (const std::exception& error) {
                outcome.problems << problemLine(ArchiveSyncPart::notes, error);
            }
        }
    }
    if (changed.count(ArchiveSyncPart::attachments)) {
        progress(QStringLiteral("Attachments"));
        // The states only say that something differs; the actual items are worked out here, just
        // before they are sent.
        const ArchiveAttachmentChanges changes = archiveAttachmentChanges(from, objectId);
        if (sendAttachmentChanges(client, *archiveID, from, changes, outcome.problems))
            outcome.sent.insert(ArchiveSyncPart::attachments);
    }
    // An object without a picture baseline never reports its picture as changed. Recording the
    // present state as the baseline lets later edits be noticed, and it happens even if other
    // parts failed.
    if (!archivePictureNoted(from, objectId))
        recordArchiveSync(from, objectId, {ArchiveSyncPart::picture}, std::nullopt, std::nullopt,
                          std::nullopt);
    // With no parts given this only renews the sync time. A run that sent nothing but attachments
    // needs it, because booking those does not touch archive_sync.
    if (!outcome.sent.empty() && outcome.problems.isEmpty())
        recordArchiveSync(from, objectId, {}, std::nullopt, std::nullopt, std::nullopt);
    return outcome;
}

} // namespace tessarin
