/*
 * Gathers places greedily by distance on screen: going from the most objects to the fewest, each
 * place not yet taken seeds a gathering and draws in the free places near it.
 */
#include "TessarinUI/Map/PlaceGathering.h"

#include "TessarinUI/Map/MapProjection.h"

#include <QLineF>
#include <algorithm>
#include <numeric>

namespace tessarin::PlaceGathering {

std::vector<Gathering> gather(const std::vector<Placed>& places, double zoom, double reach) {
    std::vector<QPointF> points;
    points.reserve(places.size());
    for (const Placed& place : places)
        points.push_back(MapProjection::world(place.latitude, place.longitude, zoom));
    std::vector<size_t> order(places.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return places[a].objects > places[b].objects; });
    const bool apart = zoom >= MapProjection::maxZoom;
    std::vector<bool> taken(places.size(), false);
    std::vector<Gathering> gatherings;
    for (size_t seed : order) {
        if (taken[seed])
            continue;
        Gathering gathering;
        // Distance counts from the seed alone, not from members already drawn in: with a reach of
        // 40 and places at 0, 30 and 60, a seed at 0 takes 30 and leaves 60.
        for (size_t other : order)
            if (!taken[other] &&
                (other == seed || (!apart && QLineF(points[seed], points[other]).length() < reach))) {
                taken[other] = true;
                gathering.members.push_back(other);
            }
        std::sort(gathering.members.begin(), gathering.members.end());
        QPointF sum;
        qint64 weight = 0;
        for (size_t member : gathering.members) {
            // A place with no objects still weighs 1, so that the division below never meets a
            // weight of zero; the total keeps the real count.
            const qint64 objects = std::max<qint64>(1, places[member].objects);
            gathering.objects += places[member].objects;
            sum += points[member] * double(objects);
            weight += objects;
        }
        gathering.at = sum / double(weight);
        gatherings.push_back(std::move(gathering));
    }
    return gatherings;
}

} // namespace tessarin::PlaceGathering
