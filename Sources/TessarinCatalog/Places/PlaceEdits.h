#pragma once

#include <QString>
#include <optional>

namespace tessarin {

class Catalog;

// Makes a place with the trimmed name under the parent (none: at the top) and the next number, one
// more than the highest in use; returns its row id. A blank name throws PlaceError::noName, a parent
// that names no place PlaceError::notFound (PlaceMoves.h).
qint64 addPlace(const Catalog& catalog, const QString& name, std::optional<qint64> under);
// Makes the places that the newest location entries name by path alone (typed in collection
// management, or recorded before the tree had them), level by level under those already there, so
// their objects stand in a place. Entries stay as written. A blank name throws PlaceError::noName;
// places made before it stay.
void adoptLocationPaths(const Catalog& catalog);
// Renames a place to the trimmed name; its number and uid stay. A blank name throws
// PlaceError::noName; an unknown id changes nothing.
void renamePlace(const Catalog& catalog, qint64 placeId, const QString& name);
// Puts the place under another (none: at the top). A parent that is the place or lies under it
// throws PlaceError::intoItself; the tree is checked and changed in one transaction.
void movePlace(const Catalog& catalog, qint64 placeId, std::optional<qint64> under);
// Deletes an empty place; one that holds a place or is the current place of a live object throws
// PlaceError::notEmpty, an unknown one PlaceError::notFound. Location entries stay as written.
void removePlace(const Catalog& catalog, qint64 placeId);

} // namespace tessarin
