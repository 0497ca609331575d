#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace tessarin {

class TessarinLibrary;

// The catalogue's record of what went to the web archive: one export-log line per push under the
// target "tessarin-archive"; an object's newest line gives its archive id and whether it is published.
// All throw the catalogue's errors.
std::optional<QString> archiveLog(const TessarinLibrary& library, qint64 of);
std::optional<bool> archivePublished(const TessarinLibrary& library, qint64 of);
void logArchivePush(const TessarinLibrary& library, qint64 objectId, const QString& archiveID,
                    const QString& sha256, bool published);
// The newest line turns back to "draft"; the archive id stays known.
void logArchiveRetract(const TessarinLibrary& library, qint64 objectId);

// The pinned notes (at most 200, placed on the cropped picture) and the private note, as the archive
// takes them. A pin outside the cropped picture is left out and noted in the library's left-behind list.
QJsonObject archiveNotesPayload(const TessarinLibrary& library, qint64 objectId,
                                const QString& archiveObjectID, bool pinnedPublic);

} // namespace tessarin
