#pragma once

#include <QString>
#include <optional>

namespace tessarin {

class Catalog;

// Renames an object in the catalogue (the original file is not touched). Throws NameError for a
// blank name, before writing anything; an unknown id changes nothing.
void renameObject(const Catalog& catalog, qint64 objectId, const QString& to);

// Where the object's original lies; absent for an unknown id.
std::optional<QString> originalPath(const Catalog& catalog, qint64 objectId);

// Records that an original was renamed or moved on disk: the object's name, the local storage rows
// and every object sharing that original follow it, in one write.
void relocateOriginal(const Catalog& catalog, qint64 objectId, const QString& from, const QString& to,
                      const QString& filename);

} // namespace tessarin
