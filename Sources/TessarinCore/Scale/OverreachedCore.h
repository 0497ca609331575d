#pragma once

// The settled edge where the search reached past the object by more than the settling's band; used
// by the object finding only.

#include <opencv2/core.hpp>

namespace tessarin::OverreachedCore {

// The settling judges only a band round the search's outline and keeps the search's core (`core`, its
// mask a band inside that outline) whole. Where the search took a speck or a knob of the ground lying
// against the object (a pebble on soil, a grain's knot) it reached more than a band past the object's
// edge, and the core's square corner stands out of the settled outline there, ground that was never
// judged. Where the core lies on the outline over no more than two bands, the settled pixels
// (`settled`, over `picture`, 8-bit RGB) within a band of it, and within two bands of the outline, go
// when their colour over 3 × 3 pixels, in linear light, lies nearer the ground's just beyond the
// outline than the object's a band inside it, both read round the pixel, in pieces no larger than a
// band squared; crumbs that part from the object go with them. Where the object's colour and the
// ground's lie close, or the core lies on the outline only where the search held to the object,
// nothing changes.
cv::Mat dropped(const cv::Mat& picture, const cv::Mat& core, const cv::Mat& settled, int band);

} // namespace tessarin::OverreachedCore
