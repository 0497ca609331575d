/*
 * Measures how bright the surroundings of an object box are, and how dark and varied the object
 * is. The picture is scaled so that its longer side is about `side` pixels and converted to 8-bit
 * sRGB; each pixel's centre then decides whether its luma joins the core, the ring or neither.
 * Both lists are sorted before quantiles are picked by index.
 */
#include "TessarinCore/Picture/PresentationTones.h"

#include "TessarinCore/Picture/LinearImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessarin {

namespace {

// Area-averaged resampling to an exact size; enlarging repeats pixels.
LinearImage resampled(const LinearImage& picture, int width, int height) {
    LinearImage out;
    out.width = width;
    out.height = height;
    out.pixels.resize(size_t(width) * size_t(height) * 3);
    const double sx = double(picture.width) / width;
    const double sy = double(picture.height) / height;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            // The window covers at least one source pixel and is held back from the right and
            // bottom edges: when 10 columns become 20, the last window starts at 9, not 9.5.
            const double w = std::max(sx, 1.0);
            const double h = std::max(sy, 1.0);
            const double left = std::min(col * sx, picture.width - w);
            const double top = std::min(row * sy, picture.height - h);
            const auto mean = picture.areaAverage(left, top, w, h);
            for (int c = 0; c < 3; ++c)
                out.pixels[(size_t(row) * width + col) * 3 + c] = mean ? float((*mean)[size_t(c)]) : 0.f;
        }
    return out;
}

double quantile(const std::vector<double>& sorted, double q) {
    return sorted[size_t(q * double(sorted.size() - 1))];
}

} // namespace

std::optional<Tones> Tones::read(const LinearImage& picture, double x, double y, double width, double height,
                                 int side) {
    if (picture.isEmpty())
        return std::nullopt;
    const double scale = double(side) / std::max(picture.width, picture.height);
    // Long, narrow pictures can fail the next test even when large: 4000 × 100 with side 256
    // leaves 6 rows.
    const int w = int(std::floor(picture.width * scale));
    const int h = int(std::floor(picture.height * scale));
    if (w <= 8 || h <= 8)
        return std::nullopt;
    const std::vector<unsigned char> bytes = resampled(picture, w, h).srgb8();

    const auto inside = [](double px, double py, double l, double t, double r, double b) {
        return px >= l && px <= r && py >= t && py <= b;
    };
    // The band between core and ring is left out, so pixels near the box's edge count for neither.
    // For x = 0.4 and width = 0.2, the core spans 0.42 to 0.58, and the ring reaches from 0.3 to
    // 0.7 around a gap of 0.37 to 0.63.
    std::vector<double> core, ring;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            const double px = (col + 0.5) / w;
            const double py = (row + 0.5) / h;
            const unsigned char* p = &bytes[(size_t(row) * w + col) * 3];
            const double luma = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            if (inside(px, py, x + 0.1 * width, y + 0.1 * height, x + 0.9 * width, y + 0.9 * height))
                core.push_back(luma);
            else if (inside(px, py, x - 0.5 * width, y - 0.5 * height, x + 1.5 * width, y + 1.5 * height) &&
                     !inside(px, py, x - 0.15 * width, y - 0.15 * height, x + 1.15 * width,
                             y + 1.15 * height))
                ring.push_back(luma);
        }
    if (core.size() < 21 || ring.size() < 21)
        return std::nullopt;
    std::sort(core.begin(), core.end());
    std::sort(ring.begin(), ring.end());
    return Tones{ring[ring.size() / 2], quantile(core, 0.02), quantile(core, 0.75) - quantile(core, 0.25)};
}

} // namespace tessarin
