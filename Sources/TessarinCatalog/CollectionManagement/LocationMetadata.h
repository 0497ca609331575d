#pragma once

#include <QString>
#include <optional>
#include <set>
#include <vector>

namespace tessarin {

class Catalog;
class Connection;
struct Place;

// The place in words under the levels: each name with its level word in front unless it says what it
// is, names deeper than the last level as they are, joined with " · ".
QString locationText(const Place& place, const std::vector<QString>& levels);
// The place's name at the level (found ignoring case) without a leading level word; none above it.
std::optional<QString> valueAtLevel(const QString& level, const Place& place,
                                    const std::vector<QString>& levels);

// Writes internal_location and internal_shelf anew for every placed object (or only for those of
// `only`), in one write; returns how many stored location texts differed.
int refreshLocationMetadata(const Catalog& catalog,
                            const std::optional<std::set<qint64>>& only = std::nullopt);
// The same inside the caller's write, under the levels given.
int refreshLocationMetadata(Connection& db, const std::vector<QString>& levels,
                            const std::optional<std::set<qint64>>& only = std::nullopt);
// What a renamed or moved place holds is named anew with it: inside the caller's write, writes the
// location values of every object whose current place is one of the places or lies under one, from
// the tree as the write has left it; returns their ids, ascending.
std::vector<qint64> relocateHeldObjects(Connection& db, const std::vector<QString>& levels,
                                        const std::set<qint64>& inPlaces);

} // namespace tessarin
