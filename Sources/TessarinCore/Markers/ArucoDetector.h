#pragma once

#include "TessarinCore/Geometry/Point.h"

#include <array>
#include <vector>

namespace tessarin {

struct GrayImage;

// A marker of DICT_4X4_50 found in a picture: its id (0 … 49) and its corners in picture pixels,
// the printed top-left corner first, then top-right, bottom-right, bottom-left.
struct DetectedMarker {
    int id = 0;
    std::array<Point, 4> corners;

    bool operator==(const DetectedMarker&) const = default;
};

// Finds the square markers of a grey picture with our own threshold, contour and grid reading, and
// refines their corners to sub-pixel accuracy along the edges. Stateless and thread-safe.
namespace ArucoDetector {

// The markers in the order found, without duplicates; empty when none.
std::vector<DetectedMarker> detect(const GrayImage& picture);

} // namespace ArucoDetector
} // namespace tessarin
