#include "TessarinCore/Corrections/Straighten.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessarin::Straighten {

FullSize fullSizeFactor(double width, double height, double degrees) {
    const double radians = degrees * std::numbers::pi / 180.0;
    const double c = std::abs(std::cos(radians));
    const double s = std::abs(std::sin(radians));
    const double longest = std::max(width * c + height * s, width * s + height * c);
    const double larger = std::max(width, height);
    const double preview =
        larger > 2000 ? std::min(longest * 2000 / larger, 2000.0) : std::min(longest, 2000.0);
    return {preview > 0 ? longest / preview : 1.0, longest};
}

} // namespace tessarin::Straighten
