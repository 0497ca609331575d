#pragma once

#include "TessarinCore/Metadata/Epoch.h"
#include "TessarinCore/Places/FindSpot.h"

#include <QString>
#include <set>
#include <vector>

namespace tessarin {

// An object with a find spot, and the eras its dating covers.
struct PlacedObject {
    qint64 id = 0;
    FindSpot::Spot spot;
    std::set<Epoch> epochs;
    bool operator==(const PlacedObject&) const = default;
};

// The objects found at one point: the point of the first (lowest id), the first place name among
// them, their ids ascending and every era of theirs once, in era order.
struct FindPlace {
    double latitude = 0;
    double longitude = 0;
    std::optional<QString> place;
    std::vector<qint64> ids;
    std::vector<Epoch> epochs;

    // "lat,lon" with five decimals.
    QString id() const;
    // Objects share a place when both coordinates print the same with five decimals.
    static std::vector<FindPlace> group(std::vector<PlacedObject> objects);
    bool operator==(const FindPlace&) const = default;
};

} // namespace tessarin
