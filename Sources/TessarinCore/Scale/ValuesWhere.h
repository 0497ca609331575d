#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

namespace tessarin {

// The values of `values` (CV_32F) where the 8-bit mask `where` of the same size is set, row by row,
// every `step`th pixel each way.
inline std::vector<float> valuesWhere(const cv::Mat& values, const cv::Mat& where, int step = 1) {
    std::vector<float> out;
    for (int y = 0; y < values.rows; y += step)
        for (int x = 0; x < values.cols; x += step)
            if (where.at<std::uint8_t>(y, x))
                out.push_back(values.at<float>(y, x));
    return out;
}

} // namespace tessarin
