#pragma once

// Clean-up steps the object masks share; used inside the scale area only.

#include <opencv2/core.hpp>

namespace tessarin::MaskEdges {

// The largest 8-connected piece of a binary mask; empty when there is none.
cv::Mat largestPiece(const cv::Mat& binary);
// The pieces of at least `share` of the largest one's area; empty when there is none.
cv::Mat piecesNearTheLargest(const cv::Mat& binary, double share);
// An 8-bit sRGB picture (CV_8UC3) in linear light (CV_32FC3).
cv::Mat linearLight(const cv::Mat& srgb);
// Near the edge of `object` (within `band` pixels) each pixel of `picture` (8-bit RGB) goes to the
// side whose local colour, in linear light, it is nearer: the edge lies where a pixel is half object,
// half ground.
cv::Mat settleEdge(const cv::Mat& picture, const cv::Mat& object, int band);

} // namespace tessarin::MaskEdges
