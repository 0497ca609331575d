#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;

// The culling note as stored (an empty stored text stays empty); none for no note or no object.
std::optional<QString> cullingNote(const Catalog& catalog, qint64 of);
// One note for many objects in one write: trimmed, a blank note stored as none. An empty list writes
// nothing; unknown ids and objects in the trash are no error.
void setCullingNote(const Catalog& catalog, const QString& note, const std::vector<qint64>& ids);
// Whether the private note is shared with the organisation; false for an unknown id.
bool privateNoteShared(const Catalog& catalog, qint64 of);
void setPrivateNoteShared(const Catalog& catalog, bool shared, qint64 objectId);
// The culling note, then the pinned notes' texts by id, leaving out empty texts (not trimmed).
std::vector<QString> noteTexts(const Catalog& catalog, qint64 of);

} // namespace tessarin
