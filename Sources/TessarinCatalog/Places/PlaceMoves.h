#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;

// What a move did: the objects moved, and those left where they are because they lay elsewhere
// than expected (object id → its current place, none for no place).
struct PlaceMoveResult {
    std::vector<qint64> moved;
    std::map<qint64, std::optional<qint64>> conflicts;
    bool operator==(const PlaceMoveResult&) const = default;
};

// The library's own uid; a new random one is stored first when there is none.
QString libraryUID(const Catalog& catalog);

// Records one location entry, dated `date` (year-month-day), for the objects not already at the
// place. With `expecting`, an object whose current place differs from the expected one is not
// moved but reported. Throws SqliteError, and std::invalid_argument for a place that does not exist.
PlaceMoveResult moveObjects(const Catalog& catalog, const std::vector<qint64>& objects, qint64 to,
                            const std::optional<QString>& by, const std::optional<QString>& reason,
                            const QString& date,
                            const std::optional<std::map<qint64, std::optional<qint64>>>& expecting);

} // namespace tessarin
