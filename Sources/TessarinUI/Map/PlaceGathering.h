#pragma once

#include <QPointF>
#include <QtGlobal>
#include <vector>

// Places whose pins would lie on top of one another at the map's zoom share one disc that shows how many
// objects they hold.
namespace tessarin::PlaceGathering {

// Pins whose points lie closer than this many points on screen gather: a pin's head is 34 points wide.
inline constexpr double reach = 40;

struct Placed {
    double latitude = 0;
    double longitude = 0;
    qint64 objects = 1;
};

struct Gathering {
    std::vector<size_t> members; // indices into the places, ascending
    qint64 objects = 0;          // the members' objects together
    QPointF at;                  // world pixels at the zoom: the members' centre, weighted by their objects
    bool operator==(const Gathering&) const = default;
};

// Every place in exactly one gathering; a gathering of one is shown as the place's own pin. The place with
// the most objects (the first of equals) takes in every place still alone within `reach` of it, then the
// next one left. At the deepest zoom nothing gathers, so that every place can still be reached.
std::vector<Gathering> gather(const std::vector<Placed>& places, double zoom,
                              double reach = PlaceGathering::reach);

} // namespace tessarin::PlaceGathering
