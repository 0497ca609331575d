#pragma once

#include <QString>
#include <map>
#include <optional>

namespace tessarin {

class Catalog;
namespace FindSpot {
struct Spot;
}

// Sets (or, with none, clears) the object's find spot: coordinates with six decimals, the place name,
// and the context text with the old spot's words and any coordinates taken out and the new words put
// in. The public flag stays as it is. Answers the previous texts of the four fields (empty when none).
std::map<QString, QString> setFindSpot(const Catalog& catalog, qint64 object,
                                       const std::optional<FindSpot::Spot>& spot);

} // namespace tessarin
