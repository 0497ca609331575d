#pragma once

// The ground an object lies on, learnt from the picture itself; used by the object finding only.

#include <opencv2/core.hpp>

#include <array>
#include <optional>
#include <vector>

namespace tessarin {

// Per-pixel features of a linear RGB picture (CV_32FC3): log luminance, chroma that a change of
// light leaves alone (log R/G and log B/G), and texture (the local mean of |L − smoothed L|).
struct GroundFeatures {
    cv::Mat luminance, red, blue, texture; // CV_32F each

    static GroundFeatures of(const cv::Mat& linear);
};

namespace GroundSurface {

// The terms of a smooth surface over the picture at (x, y), each running from -1 to 1 across it: a
// plane's three or a quadric's six.
template <size_t N> std::array<double, N> basis(double x, double y) {
    if constexpr (N == 3)
        return {1, x, y};
    else
        return {1, x, y, x * x, x * y, y * y};
}

// The surface of coefficients `c` at (x, y). Inline: the fitting reads three of them at many pixels.
template <size_t N> double at(const std::array<double, N>& c, double x, double y) {
    const std::array<double, N> b = basis<N>(x, y);
    double sum = 0;
    for (size_t i = 0; i < N; ++i)
        sum += c[i] * b[i];
    return sum;
}

} // namespace GroundSurface

// Smooth surfaces of log luminance (quadratic) and chroma (planes) over the picture, fitted to
// 16-pixel blocks with a robust weight, so the object's blocks and uneven, warm light drop out;
// with the ground's own texture and spreads.
struct GroundModel {
    std::array<double, 6> luminance{};
    std::array<double, 3> red{}, blue{};
    // However even, a ground's light and hue are taken to vary by this much.
    static constexpr double leastLightSpread = 0.03, leastHueSpread = 0.02;

    double texture = 0, textureSpread = 0.01;
    double luminanceSpread = leastLightSpread, chromaSpread = leastHueSpread;
    int width = 0, height = 0;

    // The robust spread of `values` about their median (1.4826 times their median deviation).
    static double spreadOf(const std::vector<double>& values);

    // The ground of the pixels where `zone` is set; none with too few blocks to fit.
    static std::optional<GroundModel> fit(const GroundFeatures& features, const cv::Mat& zone);

    double luminanceAt(int x, int y) const;
    double redAt(int x, int y) const;
    double blueAt(int x, int y) const;
    // The same three along row `y` from column `from` up to `to`, into `light`, `red` and `blue`
    // (indexed from `from`), to the last bit as pixel by pixel: the row's own terms are taken once.
    void alongRow(int y, int from, int to, double* light, double* red, double* blue) const;
    // The ground's linear red, green and blue at a pixel, from its light and chroma.
    cv::Vec3d colourAt(int x, int y) const;
    // The same from the surfaces' log light and chroma at the pixel, where they are already read.
    static cv::Vec3d colourFrom(double logLight, double logRed, double logBlue);
};

inline double GroundModel::luminanceAt(int x, int y) const {
    return GroundSurface::at<6>(luminance, 2.0 * (x + 0.5) / width - 1, 2.0 * (y + 0.5) / height - 1);
}

inline double GroundModel::redAt(int x, int y) const {
    return GroundSurface::at<3>(red, 2.0 * (x + 0.5) / width - 1, 2.0 * (y + 0.5) / height - 1);
}

inline double GroundModel::blueAt(int x, int y) const {
    return GroundSurface::at<3>(blue, 2.0 * (x + 0.5) / width - 1, 2.0 * (y + 0.5) / height - 1);
}

} // namespace tessarin
