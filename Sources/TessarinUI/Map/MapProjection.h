#pragma once

#include <QPointF>

// The Web Mercator projection of the slippy map: a point of the earth as pixels of the whole world
// drawn at a zoom level, 256 pixels a side at zoom 0 and twice as many at each level above.
namespace tessarin::MapProjection {

inline constexpr double tileSide = 256;
inline constexpr double maxLatitude = 85.05112878;
inline constexpr double minZoom = 1;
inline constexpr double maxZoom = 19;

// x from the antimeridian eastwards, y from the north edge southwards.
QPointF world(double latitude, double longitude, double zoom);
// The latitude (x) and longitude (y) of a world point.
QPointF fromWorld(QPointF point, double zoom);

} // namespace tessarin::MapProjection
