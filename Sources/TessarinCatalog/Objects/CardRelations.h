#pragma once

#include <QString>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tessarin {

class Connection;

// The values of the sort grid's cards that live in other tables than `objects`, read in one pass
// per table keyed by object id (fragment counts keyed by fragment group).
struct CardRelations {
    std::unordered_map<qint64, int> fragmentCounts;
    std::unordered_map<qint64, int> viewCounts;
    std::unordered_map<qint64, int> noteCounts;
    // Px/mm of the latest calibration, present only when that one is metric-valid and above 0.
    std::unordered_map<qint64, double> pxPerMm;
    std::unordered_map<qint64, double> turns;
    std::unordered_map<qint64, bool> available;
    std::unordered_map<qint64, QString> thumbPaths;

    template <typename Map> static auto find(const Map& map, qint64 key) {
        const auto found = map.find(key);
        return found == map.end() ? std::nullopt : std::optional(found->second);
    }
};

// Which objects the passes read: every one, or only the listed objects and fragment groups.
struct CardKeys {
    std::vector<qint64> objects;
    std::vector<qint64> fragmentGroups;
};

// Runs inside the caller's read, so that the relations and the cards come from one snapshot.
CardRelations readCardRelations(Connection& db, const std::optional<CardKeys>& keys);

} // namespace tessarin
