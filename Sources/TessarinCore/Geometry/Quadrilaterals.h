#pragma once

#include "TessarinCore/Geometry/Point.h"

#include <array>
#include <vector>

namespace tessarin {

struct GrayImage;

// Four-cornered shapes among the contours of a thresholded picture: the rectangle finder that the
// marker detector and the chart reader share.
namespace Quadrilaterals {

using Quad = std::array<Point, 4>;

struct Limits {
    // Contour perimeter, pixels: shorter or longer contours are skipped.
    double minPerimeter = 0;
    double maxPerimeter = 0;
    // Douglas-Peucker tolerance as a share of the perimeter.
    double epsilonShare = 0.03;
    // Shortest side allowed, as a share of the perimeter.
    double minSideShare = 0.05;
    // Corners must lie at least this many pixels inside the picture.
    double margin = 3;
};

// The convex four-cornered outlines of the 255 regions, in tracing order, each running clockwise on
// screen (y downwards).
std::vector<Quad> find(const GrayImage& thresholded, const Limits& limits);

// Mean of the four corners.
Point centre(const Quad& quad);

} // namespace Quadrilaterals
} // namespace tessarin
