/*
 * Converts both ways between degrees and Web Mercator pixels, keeping no state.
 */
#include "TessarinUI/Map/MapProjection.h"

#include <algorithm>
#include <cmath>

namespace tessarin::MapProjection {

QPointF world(double latitude, double longitude, double zoom) {
    const double size = tileSide * std::pow(2.0, zoom);
    // At a pole the logarithm below would run to infinity; the clamp keeps y within the world,
    // from about 0 to `size`.
    const double lat = std::clamp(latitude, -maxLatitude, maxLatitude) * M_PI / 180;
    return {(longitude + 180) / 360 * size,
            (1 - std::log(std::tan(lat) + 1 / std::cos(lat)) / M_PI) / 2 * size};
}

QPointF fromWorld(QPointF point, double zoom) {
    const double size = tileSide * std::pow(2.0, zoom);
    const double n = M_PI - 2 * M_PI * point.y() / size;
    return {180 / M_PI * std::atan(0.5 * (std::exp(n) - std::exp(-n))), point.x() / size * 360 - 180};
}

} // namespace tessarin::MapProjection
