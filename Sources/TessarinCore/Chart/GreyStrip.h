#pragma once

#include "TessarinCore/Chart/Mat3.h"
#include "TessarinCore/Geometry/Point.h"

#include <optional>
#include <vector>

namespace tessarin {

// A straight row of eight grey steps in a picture: the step centres in picture pixels (y downwards),
// from one end of the strip to the other.
struct GreyStrip {
    static constexpr int steps = 8;

    std::vector<Point> centres;

    bool operator==(const GreyStrip&) const = default;

    // The first and the last step's centres, as the user points at them.
    static GreyStrip fromEnds(Point first, Point last);
    // Every placement of a strip along the straight, evenly spaced rows among detected square centres.
    static std::vector<GreyStrip> candidates(const std::vector<Point>& points);
    // The eight sampled (r, g, b) colours, 8-bit levels, light end first; nothing unless they read as
    // a grey step strip.
    static std::optional<std::vector<Triple>> orient(const std::vector<Triple>& colors);

    // Distance between the first two centres; 0 with fewer than two.
    double pitch() const;
};

} // namespace tessarin
