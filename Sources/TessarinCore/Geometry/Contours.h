#pragma once

#include "TessarinCore/Geometry/Point.h"

#include <functional>
#include <limits>
#include <vector>

namespace tessarin {

struct GrayImage;

// Contours of a thresholded picture and the polygon tools the marker detector needs. A contour is a
// list of pixel positions in tracing order, implicitly closed.
namespace Contours {

using Contour = std::vector<Point>;

// Border following over the 255 pixels, each contour ending after at most 8 × (width + height)
// moves; contours of fewer than minPerimeter points are dropped, and a contour reaching maxPoints
// moves is abandoned there (for callers that would drop it anyway).
std::vector<Contour> trace(const GrayImage& thresholded, int minPerimeter,
                           long maxPoints = std::numeric_limits<long>::max());
// The same contours in the same order, each handed to `each` as it is traced and then dropped: a
// noisy 24-megapixel picture has hundreds of thousands of them.
void traceEach(const GrayImage& thresholded, int minPerimeter, long maxPoints,
               const std::function<void(const Contour&)>& each);
// Douglas-Peucker on a closed contour: the kept corner points, in the contour's order.
Contour approximatePolygon(const Contour& contour, double epsilon);
// Twice the signed area of a closed polygon; positive is clockwise on screen (y downwards).
double signedArea2(const Contour& polygon);

} // namespace Contours
} // namespace tessarin
