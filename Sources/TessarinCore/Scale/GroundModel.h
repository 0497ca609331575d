#pragma once

// The ground an object lies on, learnt from the picture itself; used by the object finding only.

#include <opencv2/core.hpp>

#include <array>
#include <optional>

namespace tessarin {

// Per-pixel features of a linear RGB picture (CV_32FC3): log luminance, chroma that a change of
// light leaves alone (log R/G and log B/G), and texture (the local mean of |L − smoothed L|).
struct GroundFeatures {
    cv::Mat luminance, red, blue, texture; // CV_32F each

    static GroundFeatures of(const cv::Mat& linear);
};

// Smooth surfaces of log luminance (quadratic) and chroma (planes) over the picture, fitted to
// 16-pixel blocks with a robust weight, so the object's blocks and uneven, warm light drop out;
// with the ground's own texture and spreads.
struct GroundModel {
    std::array<double, 6> luminance{};
    std::array<double, 3> red{}, blue{};
    double texture = 0, textureSpread = 0.01;
    double luminanceSpread = 0.03, chromaSpread = 0.02;
    int width = 0, height = 0;

    // The ground of the pixels where `zone` is set; none with too few blocks to fit.
    static std::optional<GroundModel> fit(const GroundFeatures& features, const cv::Mat& zone);

    double luminanceAt(int x, int y) const;
    double redAt(int x, int y) const;
    double blueAt(int x, int y) const;
    // The ground's linear red, green and blue at a pixel, from its light and chroma.
    cv::Vec3d colourAt(int x, int y) const;
};

} // namespace tessarin
