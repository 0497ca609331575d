#pragma once

#include "TessarinCatalog/ObjectParts/Attachments.h"

#include <QJsonObject>
#include <QString>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace tessarin {

class TessarinLibrary;

// The parts of a pushed object whose state against the archive is tracked, in this order.
enum class ArchiveSyncPart { metadata, notes, attachments, picture };

QString toString(ArchiveSyncPart part);
std::optional<ArchiveSyncPart> archiveSyncPartFromString(const QString& raw);
const std::vector<ArchiveSyncPart>& allArchiveSyncParts();
// "record", "notes", "attachments", "picture".
QString words(ArchiveSyncPart part);

// How one pushed object stands against the archive.
struct ArchiveSyncState {
    QString objectID;
    std::optional<QString> syncedAt;
    std::set<ArchiveSyncPart> changed;

    bool isSynced() const { return changed.empty(); }
    // "in step with the archive", or "record and picture changed since sent".
    QString words() const;
    bool operator==(const ArchiveSyncState&) const = default;
};

// What differs between an object's attachments and what the archive holds.
struct ArchiveAttachmentChanges {
    struct Edited {
        AttachmentRow row;
        QString remote;
        bool operator==(const Edited&) const = default;
    };
    struct Removed {
        qint64 attachmentID = 0;
        QString remote;
        bool operator==(const Removed&) const = default;
    };
    std::vector<AttachmentRow> added;
    std::vector<Edited> edited;
    std::vector<Removed> removed;

    bool isEmpty() const { return added.empty() && edited.empty() && removed.empty(); }
    bool operator==(const ArchiveAttachmentChanges&) const = default;
};

// The record, notes and picture fingerprints of an object (64 lower-case hexadecimal digits each).
struct ArchiveFingerprints {
    QString metadata;
    QString notes;
    QString picture;
    bool operator==(const ArchiveFingerprints&) const = default;
};

namespace ArchiveSyncText {
// SHA-256 of the texts joined by line feeds, as lower-case hexadecimal.
QString digest(const std::vector<QString>& lines);
// Compact JSON with sorted keys ("/" written "\/"); a lone number or string allowed; the empty text
// for no value and for any other kind.
QString canonical(const std::optional<QJsonValue>& value);
// The payload's record keys: its "object" and "internal" keys but "schema", custom fields as
// "custom.<key>", then "collection" and "fragment_group" when present.
std::vector<QString> payloadKeys(const QJsonObject& payload);
QString attachmentHash(const AttachmentRow& row);
} // namespace ArchiveSyncText

// All throw the catalogue's errors.
ArchiveFingerprints archiveFingerprints(const TessarinLibrary& library, qint64 objectId);
// Records the baseline of the parts delivered (attachments are recorded one by one instead), the keys
// sent and the pins' visibility when given, and the time; fingerprints taken now when not given.
void recordArchiveSync(const TessarinLibrary& library, qint64 objectId,
                       const std::set<ArchiveSyncPart>& parts,
                       const std::optional<std::vector<QString>>& sentKeys, std::optional<bool> pinsPublic,
                       const std::optional<ArchiveFingerprints>& taken);
// Every pushed object's state, or only those of `ids`.
std::map<qint64, ArchiveSyncState>
archiveSyncStates(const TessarinLibrary& library,
                  const std::optional<std::vector<qint64>>& ids = std::nullopt);
ArchiveAttachmentChanges archiveAttachmentChanges(const TessarinLibrary& library, qint64 objectId);
void recordArchiveAttachment(const TessarinLibrary& library, const AttachmentRow& row, const QString& remote);
void forgetArchiveAttachment(const TessarinLibrary& library, qint64 attachmentId);
bool archivePinsPublic(const TessarinLibrary& library, qint64 objectId);
// Also forgets the notes baseline, so the notes go out again at the next sync.
void setArchivePinsPublic(const TessarinLibrary& library, qint64 objectId, bool value);
bool archivePictureNoted(const TessarinLibrary& library, qint64 objectId);
std::vector<QString> archiveSentKeys(const TessarinLibrary& library, qint64 objectId);

} // namespace tessarin
