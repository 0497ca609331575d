#pragma once

// Round finds completed within their round outline; used by the object finding only.

#include <opencv2/core.hpp>

namespace tessarin::RoundFinds {

// A coin or a bead lit from one side on a paper: its lit side may match the paper's light and hue so
// closely that it stays below the weak level of unlikeness, and the search keeps its shaded part only,
// a disc cut along a chord. Such a part of `found` on the `papers` spans the least circle round it
// from side to side, and the rest of that circle lies on the paper well unlike it, where the open
// paper round lies near its own colour: the whole circle is the find's. Returns the circles added.
cv::Mat completed(const cv::Mat& found, const cv::Mat& unlike, const cv::Mat& papers, double weakUnlike,
                  int leastArea);

} // namespace tessarin::RoundFinds
