#pragma once

// Clean-up steps the object masks share; used inside the scale area only.

#include <opencv2/core.hpp>

namespace tessarin::MaskEdges {

// The largest 8-connected piece of a binary mask; empty when there is none.
cv::Mat largestPiece(const cv::Mat& binary);
// The pieces of at least `share` of the largest one's area; empty when there is none.
cv::Mat piecesNearTheLargest(const cv::Mat& binary, double share);
// Near the edge of `object` (within `band` pixels) each pixel of `picture` (8-bit RGB) goes to the
// side whose local colour it is nearer: the edge lies where a pixel is half object, half ground.
cv::Mat settleEdge(const cv::Mat& picture, const cv::Mat& object, int band);

} // namespace tessarin::MaskEdges
