#include "Geometry/GrayImage.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace tessarin {

GrayImage::GrayImage(int width, int height, std::vector<std::uint8_t> pixels)
    : width(width), height(height), pixels(std::move(pixels)) {
    assert(this->pixels.size() == std::size_t(width) * std::size_t(height));
}

std::optional<GrayImage> GrayImage::fromRgb(int width, int height, const std::uint8_t* rgb,
                                            std::ptrdiff_t bytesPerRow, int bytesPerPixel) {
    if (width <= 0 || height <= 0 || rgb == nullptr || bytesPerPixel < 3)
        return std::nullopt;
    std::vector<std::uint8_t> grey(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgb + y * bytesPerRow;
        std::uint8_t* out = grey.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = row + std::ptrdiff_t(x) * bytesPerPixel;
            const double value = std::round(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
            out[x] = std::uint8_t(std::min(value, 255.0));
        }
    }
    return GrayImage(width, height, std::move(grey));
}

GrayImage GrayImage::adaptiveThresholdInverted(int window, double c) const {
    const std::size_t stride = std::size_t(width) + 1;
    std::vector<std::int64_t> integral(stride * (std::size_t(height) + 1), 0);
    for (int y = 0; y < height; ++y) {
        std::int64_t rowSum = 0;
        for (int x = 0; x < width; ++x) {
            rowSum += at(x, y);
            integral[(y + 1) * stride + x + 1] = integral[y * stride + x + 1] + rowSum;
        }
    }
    const int r = std::max(window, 3) / 2;
    std::vector<std::uint8_t> out(pixels.size(), 0);
    for (int y = 0; y < height; ++y) {
        const int y0 = std::max(y - r, 0);
        const int y1 = std::min(y + r, height - 1);
        for (int x = 0; x < width; ++x) {
            const int x0 = std::max(x - r, 0);
            const int x1 = std::min(x + r, width - 1);
            const std::int64_t sum = integral[(y1 + 1) * stride + x1 + 1] - integral[y0 * stride + x1 + 1] -
                                     integral[(y1 + 1) * stride + x0] + integral[y0 * stride + x0];
            const double mean = double(sum) / double((x1 - x0 + 1) * (y1 - y0 + 1));
            if (mean - c > at(x, y))
                out[std::size_t(y) * std::size_t(width) + std::size_t(x)] = 255;
        }
    }
    return GrayImage(width, height, std::move(out));
}

double GrayImage::sampleBilinear(double x, double y) const {
    x = std::clamp(x, 0.0, double(width - 1));
    y = std::clamp(y, 0.0, double(height - 1));
    const int x0 = int(std::floor(x));
    const int y0 = int(std::floor(y));
    const int x1 = std::min(x0 + 1, width - 1);
    const int y1 = std::min(y0 + 1, height - 1);
    const double fx = x - x0;
    const double fy = y - y0;
    return (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x1, y0)) + fy * ((1 - fx) * at(x0, y1) + fx * at(x1, y1));
}

double GrayImage::otsuThreshold(const std::vector<double>& values) {
    if (values.empty())
        return 128;
    double histogram[256] = {};
    double totalSum = 0;
    for (double v : values) {
        const int bin = int(std::clamp(std::round(v), 0.0, 255.0));
        histogram[bin] += 1;
        totalSum += bin;
    }
    const double total = double(values.size());
    double w0 = 0;
    double sum0 = 0;
    double bestVariance = -1;
    int best = 0;
    for (int t = 0; t < 256; ++t) {
        w0 += histogram[t];
        sum0 += t * histogram[t];
        if (w0 == 0)
            continue;
        if (w0 == total)
            break;
        const double w1 = total - w0;
        const double m0 = sum0 / w0;
        const double m1 = (totalSum - sum0) / w1;
        const double variance = w0 * w1 * (m0 - m1) * (m0 - m1);
        if (variance > bestVariance) {
            bestVariance = variance;
            best = t;
        }
    }
    return best;
}

} // namespace tessarin
