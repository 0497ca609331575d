#pragma once

#include <QString>
#include <map>
#include <optional>

namespace tessarin {

class Catalog;
namespace FindSpot {
struct Spot;
}

// The object's find spot: both coordinates must read as degrees in range, else it has none.
std::optional<FindSpot::Spot> findSpot(const Catalog& catalog, qint64 of);
// Sets (or, with none, clears) the object's find spot: coordinates with six decimals and the place
// name; in the context text the old spot's words, else its place, give way to the new place, which is
// otherwise added after "; ". The public flag stays as it is. All in one write. Answers the previous
// texts of the four fields (empty when none).
std::map<QString, QString> setFindSpot(const Catalog& catalog, qint64 object,
                                       const std::optional<FindSpot::Spot>& spot);

} // namespace tessarin
