#pragma once

#include "TessarinCore/Geometry/Point.h"

#include <vector>

namespace tessarin {

struct GrayImage;

// Contours of a thresholded picture and the polygon tools the marker detector needs. A contour is a
// list of pixel positions in tracing order, implicitly closed.
namespace Contours {

using Contour = std::vector<Point>;

// Border following over the 255 pixels; contours of fewer than minPerimeter points are dropped.
std::vector<Contour> trace(const GrayImage& thresholded, int minPerimeter);
// Douglas-Peucker on a closed contour: the kept corner points, in the contour's order.
Contour approximatePolygon(const Contour& contour, double epsilon);
// Twice the signed area of a closed polygon; positive is clockwise on screen (y downwards).
double signedArea2(const Contour& polygon);

} // namespace Contours
} // namespace tessarin
