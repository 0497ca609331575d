#pragma once

#include "TessarinCore/Geometry/Point.h"

#include <optional>
#include <vector>

namespace tessarin::Outline {

// The smallest-area rectangle round a set of points.
struct Size {
    double length = 0; // the longer side, pixels
    double width = 0;  // the shorter side, pixels
    double angle = 0;  // direction of the longer side, radians in (−π/2, π/2]

    bool operator==(const Size&) const = default;
};

// Shapes laid round an object's points (picture pixels, y downwards). Every polygon of three or more
// corners runs clockwise on screen and starts at its top-left corner.
std::vector<Point> hull(const std::vector<Point>& points);
std::optional<Size> size(const std::vector<Point>& points);
// The bounding rectangle in a frame turned by `angle` radians. Needs at least one point.
std::vector<Point> box(const std::vector<Point>& points, double angle);
// The box at `angle` cut by the box 45° further: up to 8 corners. Needs at least one point.
std::vector<Point> octagon(const std::vector<Point>& points, double angle);

} // namespace tessarin::Outline
