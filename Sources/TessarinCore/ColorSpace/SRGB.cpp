#include "TessarinCore/ColorSpace/SRGB.h"

#include <algorithm>
#include <cmath>

namespace tessarin::SRGB {

double toLinear(double level) {
    if (!(level >= 0))
        return 0;
    if (level >= 255)
        return 1;
    const double v = level / 255;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double toLevel(double linear) {
    const double v = std::isnan(linear) ? 0 : std::clamp(linear, 0.0, 1.0);
    return v <= 0.0031308 ? 255 * 12.92 * v : 255 * (1.055 * std::pow(v, 1 / 2.4) - 0.055);
}

} // namespace tessarin::SRGB
