#pragma once

#include "TessarinCore/Geometry/Point.h"

#include <array>
#include <optional>
#include <vector>

namespace tessarin::BorderEdges {

// A point found on one of the straight lines of a marker's 6 × 6 grid: the line x = `at` when
// `acrossX`, else y = `at`, in cells from the printed top-left corner. The border's outer edges are
// the lines 0 and 6, its inner edges, where it meets white cells, the lines 1 and 5.
struct EdgePoint {
    Point px;
    bool acrossX = false;
    double at = 0;
};

// The marker's outer corners, printed top-left first, from the one projective square that lies best
// through all the edge points, outer and inner: the inner edges measure the square again, from other
// pixels. `outline` is the outline found from the outer edges alone; none when the points do not hold
// two lines of each direction, or the square's corners stray from the outline's by half a pixel or more.
std::optional<std::array<Point, 4>> corners(const std::vector<EdgePoint>& points,
                                            const std::array<Point, 4>& outline);

} // namespace tessarin::BorderEdges
