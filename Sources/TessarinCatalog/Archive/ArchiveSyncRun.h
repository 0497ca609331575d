#pragma once

#include "TessarinCatalog/Archive/ArchivePush.h"
#include "TessarinCatalog/Archive/ArchiveSync.h"

#include <QStringList>
#include <optional>
#include <set>

namespace tessarin {

class TessarinLibrary;

// What one sync delivered, and a line for each part that did not go through.
struct ArchiveSyncOutcome {
    std::set<ArchiveSyncPart> sent;
    QStringList problems;
    bool operator==(const ArchiveSyncOutcome&) const = default;
};

// Sends the parts of a pushed object that changed since they were last sent, each on its own, and
// moves each part's baseline forward once it went through. Throws ArchiveError::server(404, …) for an
// object not in the archive, and catalogue errors from the state, attachment listing and closing
// bookkeeping; a failure inside a part becomes a problem line.
ArchiveSyncOutcome sync(const ArchiveClient& client, qint64 objectId, const TessarinLibrary& from,
                        const ArchiveProgress& progress);

// Develops the picture again and replaces the archive's copy, or sends only the scale when the archive
// holds the same master. Stores nothing; the warning about the scale to show, if any.
std::optional<QString> replacePicture(const ArchiveClient& client, qint64 objectId, const QString& objectID,
                                      const TessarinLibrary& from, const ArchiveProgress& progress);
// "scale: " and the archive's warning (first letter in lower case) with where pinning is done.
std::optional<QString> scaleWarning(const std::optional<QString>& warning);

} // namespace tessarin
