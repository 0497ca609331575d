/*
 * Gathers objects into places by the printed form of their coordinates, so nearby points merge
 * when their five-decimal texts agree: latitudes 37.971501 and 37.971499 both print as 37.97150.
 * The places come out in the order of their lowest object id.
 */
#include "TessarinCore/Places/FindPlace.h"

#include <algorithm>
#include <map>

namespace tessarin {

QString FindPlace::id() const {
    return QString::number(latitude, 'f', 5) + QLatin1Char(',') + QString::number(longitude, 'f', 5);
}

std::vector<FindPlace> FindPlace::group(std::vector<PlacedObject> objects) {
    // With ids ascending, the first object met at a point is the one that sets its coordinates,
    // and the id lists need no sorting of their own.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const PlacedObject& a, const PlacedObject& b) { return a.id < b.id; });
    struct Gathering {
        FindPlace place;
        std::set<Epoch> epochs;
    };
    std::vector<Gathering> places;
    // Holds positions and not pointers, because push_back may move the gatherings in memory.
    std::map<QString, size_t> index;
    for (const PlacedObject& object : objects) {
        const QString key = object.spot.coordinates();
        const auto known = index.find(key);
        if (known == index.end()) {
            index.emplace(key, places.size());
            places.push_back(
                {FindPlace{object.spot.latitude, object.spot.longitude, object.spot.place, {object.id}, {}},
                 object.epochs});
            continue;
        }
        Gathering& gathering = places[known->second];
        gathering.place.ids.push_back(object.id);
        if (!gathering.place.place)
            gathering.place.place = object.spot.place;
        gathering.epochs.insert(object.epochs.begin(), object.epochs.end());
    }
    std::vector<FindPlace> result;
    for (Gathering& gathering : places) {
        gathering.place.epochs.assign(gathering.epochs.begin(), gathering.epochs.end());
        result.push_back(std::move(gathering.place));
    }
    return result;
}

} // namespace tessarin
