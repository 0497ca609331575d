/*
 * Sorts a measurement into a state by its plane and by which of depth and distance are usable,
 * then derives its margin from that state. The compute step cleans the inputs first, so later
 * steps need only test for presence. The margin is then a chain: relative combines the
 * uncertainties, expanded multiplies by the coverage, margin scales that to a size, and a missing
 * value at one link passes through to the end.
 */
#include "TessarinCore/Scale/HeightMargin.h"

#include "TessarinCore/Scale/ScaleUncertainty.h"

#include <cmath>

namespace tessarin {

namespace {

constexpr double sqrt6 = 2.449489742783178;

std::optional<double> positiveFinite(std::optional<double> value) {
    if (value && *value > 0 && std::isfinite(*value))
        return value;
    return std::nullopt;
}

// Zero is kept here, unlike for depth and distance: it stands for a scale without uncertainty, not
// for an absent one.
std::optional<double> nonNegativeFinite(std::optional<double> value) {
    if (value && *value >= 0 && std::isfinite(*value))
        return value;
    return std::nullopt;
}

} // namespace

HeightMargin HeightMargin::compute(Plane plane, std::optional<double> scaleUncertainty,
                                   std::optional<double> depthMm, std::optional<double> distanceMm,
                                   bool angle, bool onOutline) {
    HeightMargin margin;
    margin.scaleUncertainty = nonNegativeFinite(scaleUncertainty);
    margin.depthMm = positiveFinite(depthMm);
    margin.distanceMm = positiveFinite(distanceMm);
    const auto& t = margin.depthMm;
    const auto& d = margin.distanceMm;
    // An angle leaves before the plane is looked at, so its factor stays 1.
    if (angle) {
        margin.state = State::angle;
        return margin;
    }
    switch (plane) {
    case Plane::surface:
        if (!t) {
            margin.state = State::needsDepth;
        } else if (!d || *d <= *t) {
            // A distance no greater than the depth counts as missing too, which keeps the factor
            // below above one half.
            margin.state = State::needsDistance;
        } else {
            margin.state = State::corrected;
            // A depth of 20 at a distance of 500 gives (500 - 10) / 500 = 0.98.
            margin.factor = (*d - *t / 2) / *d;
            margin.depthUncertainty = *t / (*d * uniformSpread);
        }
        break;
    case Plane::outline:
        if (onOutline) {
            margin.state = State::outlinePlane;
        } else if (!t) {
            margin.state = State::needsDepth;
        } else if (!d || *d <= *t) {
            margin.state = State::needsDistance;
        } else {
            margin.state = State::aroundOutline;
            margin.depthUncertainty = *t / (*d * sqrt6);
        }
        break;
    case Plane::unknown:
        // Depth uncertainty stays 0 here and for the outline plane, so their margin rests on the
        // scale alone.
        margin.state = State::unknownPlane;
        break;
    }
    return margin;
}

std::optional<double> HeightMargin::relative() const {
    if (state == State::needsDepth || state == State::needsDistance || state == State::angle ||
        !scaleUncertainty)
        return std::nullopt;
    // Independent parts add in quadrature: 0.01 and 0.0163 give about 0.0191, which expanded
    // doubles to 0.038.
    return std::sqrt(*scaleUncertainty * *scaleUncertainty + depthUncertainty * depthUncertainty);
}

std::optional<double> HeightMargin::expanded() const {
    const auto r = relative();
    if (!r)
        return std::nullopt;
    return *r * coverage;
}

std::optional<double> HeightMargin::margin(double of) const {
    const auto e = expanded();
    if (!e)
        return std::nullopt;
    return std::abs(of) * *e;
}

QString toString(HeightMargin::Plane plane) {
    switch (plane) {
    case HeightMargin::Plane::surface:
        return QStringLiteral("surface");
    case HeightMargin::Plane::outline:
        return QStringLiteral("outline");
    case HeightMargin::Plane::unknown:
        return QStringLiteral("unknown");
    }
    return {};
}

std::optional<HeightMargin::Plane> heightMarginPlaneFromString(const QString& text) {
    for (auto plane :
         {HeightMargin::Plane::surface, HeightMargin::Plane::outline, HeightMargin::Plane::unknown})
        if (toString(plane) == text)
            return plane;
    return std::nullopt;
}

} // namespace tessarin
