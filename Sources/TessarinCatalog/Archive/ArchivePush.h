#pragma once

#include "TessarinCatalog/Archive/ArchiveClient.h"
#include "TessarinCatalog/ObjectParts/Attachments.h"

#include <QStringList>
#include <QUrl>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

class TessarinLibrary;
struct ArchiveFiles;

// The outcome of one push.
struct ArchivePushResult {
    QString objectID;
    bool published = false;
    bool deepZoom = false;
    QUrl url;
    // Record keys the archive's version of the organisation's schema did not take.
    QStringList ignored;
    bool operator==(const ArchivePushResult&) const = default;
};

// One signed upload address the archive handed out.
struct ArchiveUpload {
    QString role;
    QUrl url;
    std::map<QString, QString> headers;
    bool operator==(const ArchiveUpload&) const = default;
};

using ArchiveProgress = std::function<void(const QString&)>;

// Publishes the object (or saves it as a draft) with its pictures, record, attachments (all of the
// object's when `attachments` is absent) and pinned notes, then records its baseline. Fails only up
// to its commit and log line; what fails afterwards becomes a line in the library's left-behind list.
// Throws ArchiveError (alreadyPushed, alreadyInArchive, noPicture, server, unsendable), transport,
// file and catalogue errors.
ArchivePushResult push(const ArchiveClient& client, qint64 objectId, const TessarinLibrary& from,
                       bool publish, const std::optional<std::vector<AttachmentRow>>& attachments,
                       bool pinnedNotesPublic, const ArchiveProgress& progress);
// PUTs each listed picture file to its signed address, one at a time, streamed from disk.
void upload(const ArchiveClient& client, const ArchiveFiles& files, const std::vector<ArchiveUpload>& to,
            const ArchiveProgress& progress);
// The picture facts sent with a commit.
QJsonObject imageInfo(const ArchiveFiles& files);

// Sends one attachment (a file, or a link) of an object already in the archive; the archive's id for it.
QString push(const ArchiveClient& client, const AttachmentRow& attachment, const QString& to,
             const TessarinLibrary& from);
// Sends the object's pinned notes and private note on their own.
void sendNotes(const ArchiveClient& client, qint64 objectId, const QString& to, const TessarinLibrary& from,
               bool pinnedPublic);

// The sentence of an error as the left-behind lines show it.
QString archiveErrorText(const std::exception& error);

} // namespace tessarin
