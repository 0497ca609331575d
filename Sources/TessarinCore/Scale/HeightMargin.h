#pragma once

#include <QString>
#include <optional>

namespace tessarin {

// What an object's height does to a size measured with a scale that holds in one plane only: the
// factor that brings the size to the object's middle height and the 95 % margin of the size.
struct HeightMargin {
    enum class State {
        corrected,
        outlinePlane,
        aroundOutline,
        needsDepth,
        needsDistance,
        angle,
        unknownPlane
    };
    enum class Plane { surface, outline, unknown };

    // Standard uncertainty × coverage ≈ a 95 % margin.
    static constexpr double coverage = 2.0;

    State state = State::unknownPlane;
    double factor = 1;
    std::optional<double> scaleUncertainty;
    double depthUncertainty = 0;
    std::optional<double> depthMm;
    std::optional<double> distanceMm;

    // Values that are not usable (negative, zero depth or distance, not finite) count as absent.
    static HeightMargin compute(Plane plane, std::optional<double> scaleUncertainty,
                                std::optional<double> depthMm, std::optional<double> distanceMm, bool angle,
                                bool onOutline);

    // Combined relative standard uncertainty; none when a margin cannot be given.
    std::optional<double> relative() const;
    std::optional<double> expanded() const;
    // The 95 % margin of a size, in its own unit.
    std::optional<double> margin(double of) const;

    bool operator==(const HeightMargin&) const = default;
};

QString toString(HeightMargin::Plane plane);
std::optional<HeightMargin::Plane> heightMarginPlaneFromString(const QString& text);

} // namespace tessarin
