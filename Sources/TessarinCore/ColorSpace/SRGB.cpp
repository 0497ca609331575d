/*
 * Converts between sRGB values and linear light with a straight segment near zero and a power
 * curve above it, once for clamped levels and once for signed fractions.
 */
#include "TessarinCore/ColorSpace/SRGB.h"

#include <algorithm>
#include <cmath>

namespace tessarin::SRGB {

double toLinear(double level) {
    // Written as a negation so that not-a-number, which fails every comparison, also ends here.
    if (!(level >= 0))
        return 0;
    if (level >= 255)
        return 1;
    // Level 128 becomes about 0.502 and then about 0.216 in linear light.
    const double v = level / 255;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double toLevel(double linear) {
    const double v = std::isnan(linear) ? 0 : std::clamp(linear, 0.0, 1.0);
    return v <= 0.0031308 ? 255 * 12.92 * v : 255 * (1.055 * std::pow(v, 1 / 2.4) - 0.055);
}

double encodeExtended(double linear) {
    const double a = std::abs(linear);
    const double e = a <= 0.0031308 ? 12.92 * a : 1.055 * std::pow(a, 1 / 2.4) - 0.055;
    return std::copysign(e, linear);
}

double decodeExtended(double encoded) {
    const double a = std::abs(encoded);
    const double l = a <= 0.04045 ? a / 12.92 : std::pow((a + 0.055) / 1.055, 2.4);
    return std::copysign(l, encoded);
}

} // namespace tessarin::SRGB
