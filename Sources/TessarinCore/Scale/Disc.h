#pragma once

#include <opencv2/imgproc.hpp>

namespace tessarin::Morphology {

// A round structuring element of radius `r`.
inline cv::Mat disc(int r) {
    return cv::getStructuringElement(cv::MORPH_ELLIPSE, {2 * r + 1, 2 * r + 1});
}

} // namespace tessarin::Morphology
