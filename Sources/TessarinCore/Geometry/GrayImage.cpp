#include "TessarinCore/Geometry/GrayImage.h"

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
            // Rounded half away from zero as std::round does, without its call: the value is never
            // negative, and its fraction is exact.
            const double value = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            const int whole = int(value);
            out[x] = std::uint8_t(std::min(whole + (value - whole >= 0.5 ? 1 : 0), 255));
        }
    }
    return GrayImage(width, height, std::move(grey));
}

GrayImage GrayImage::adaptiveThresholdInverted(int window, double c) const {
    // Box sums from running column sums over the rows of the window and one prefix row: the exact
    // sums of an integral image in memory of one row, which matters for 24-megapixel pictures.
    const int r = std::max(window, 3) / 2;
    std::vector<std::int64_t> columnSums(size_t(width), 0);
    std::vector<std::int64_t> prefix(size_t(width) + 1, 0);
    std::vector<std::uint8_t> out(pixels.size(), 0);
    auto addRow = [&](int row, int sign) {
        const std::uint8_t* p = pixels.data() + size_t(row) * size_t(width);
        for (int x = 0; x < width; ++x)
            columnSums[size_t(x)] += sign * p[x];
    };
    for (int row = 0; row <= std::min(r, height - 1); ++row)
        addRow(row, 1);
    for (int y = 0; y < height; ++y) {
        // The window holds rows max(y − r, 0) … min(y + r, height − 1).
        if (y > 0) {
            if (y + r < height)
                addRow(y + r, 1);
            if (y - r - 1 >= 0)
                addRow(y - r - 1, -1);
        }
        for (int x = 0; x < width; ++x)
            prefix[size_t(x) + 1] = prefix[size_t(x)] + columnSums[size_t(x)];
        const int rows = std::min(y + r, height - 1) - std::max(y - r, 0) + 1;
        const std::uint8_t* in = pixels.data() + size_t(y) * size_t(width);
        std::uint8_t* marked = out.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            const int x0 = std::max(x - r, 0);
            const int x1 = std::min(x + r, width - 1);
            const std::int64_t sum = prefix[size_t(x1) + 1] - prefix[size_t(x0)];
            // mean − c > pixel, without a division per pixel.
            if (double(sum) > (in[x] + c) * double((x1 - x0 + 1) * rows))
                marked[x] = 255;
        }
    }
    return GrayImage(width, height, std::move(out));
}

double GrayImage::sampleBilinear(double x, double y) const {
    // Written so that a NaN position reads pixel 0 instead of indexing outside the buffer.
    x = x > 0 ? std::min(x, double(width - 1)) : 0.0;
    y = y > 0 ? std::min(y, double(height - 1)) : 0.0;
    const int x0 = int(std::floor(x));
    const int y0 = int(std::floor(y));
    const int x1 = std::min(x0 + 1, width - 1);
    const int y1 = std::min(y0 + 1, height - 1);
    const double fx = x - x0;
    const double fy = y - y0;
    return (1 - fy) * ((1 - fx) * at(x0, y0) + fx * at(x1, y0)) +
           fy * ((1 - fx) * at(x0, y1) + fx * at(x1, y1));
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
