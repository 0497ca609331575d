/*
 * Handles the geometry of turning a picture by an angle and showing it in a preview limited to
 * 2000 pixels. Points pass between turned previews through base coordinates, measured from the
 * picture's centre in unscaled, unturned units. Box size and scale are worked out from the base
 * size and angle on each call, so there is nothing to refresh.
 */
#include "TessarinCore/Corrections/Straighten.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessarin::Straighten {

namespace {

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

double applied(double degrees) {
    // Clamping would let a value that is not a number through, so it is caught first.
    if (std::isnan(degrees))
        return minAngle;
    const double held = std::clamp(degrees, minAngle, maxAngle);
    return std::round(held * 10) / 10;
}

FullSize fullSizeFactor(double width, double height, double degrees) {
    const double c = std::abs(std::cos(radians(degrees)));
    const double s = std::abs(std::sin(radians(degrees)));
    const double longest = std::max(width * c + height * s, width * s + height * c);
    const double larger = std::max(width, height);
    // A base over 2000 is first reduced to 2000, then the turned box is limited too. An unturned
    // 4000 by 3000 picture previews at 2000, a factor of 2.
    const double preview =
        larger > 2000 ? std::min(longest * 2000 / larger, 2000.0) : std::min(longest, 2000.0);
    return {preview > 0 ? longest / preview : 1.0, longest};
}

double PreviewTurn::boxWidth() const {
    const double t = radians(degrees);
    return baseWidth * std::abs(std::cos(t)) + baseHeight * std::abs(std::sin(t));
}

double PreviewTurn::boxHeight() const {
    const double t = radians(degrees);
    return baseWidth * std::abs(std::sin(t)) + baseHeight * std::abs(std::cos(t));
}

double PreviewTurn::scale() const {
    const double longer = std::max(boxWidth(), boxHeight());
    // An empty box gives 1, which keeps the division in toBase valid.
    return longer > 0 ? std::min(2000 / longer, 1.0) : 1.0;
}

int PreviewTurn::pixelWidth() const {
    return int(std::round(width()));
}

int PreviewTurn::pixelHeight() const {
    return int(std::round(height()));
}

// Undoes fromBase in reverse order: scale, shift to the centre, then turn back. For an unturned
// 400 by 200 base, the corner (0, 0) becomes (-200, -100).
Point PreviewTurn::toBase(Point p) const {
    const double s = scale();
    const double x = p.x / s - boxWidth() / 2, y = p.y / s - boxHeight() / 2;
    const double t = radians(-degrees);
    return {std::cos(t) * x - std::sin(t) * y, std::sin(t) * x + std::cos(t) * y};
}

Point PreviewTurn::fromBase(Point b) const {
    const double t = radians(degrees), s = scale();
    return {s * (std::cos(t) * b.x - std::sin(t) * b.y + boxWidth() / 2),
            s * (std::sin(t) * b.x + std::cos(t) * b.y + boxHeight() / 2)};
}

Point carry(Point p, const PreviewTurn& from, const PreviewTurn& to) {
    return to.fromBase(from.toBase(p));
}

} // namespace tessarin::Straighten
