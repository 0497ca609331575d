/*
 * Filters and resizes mattes stored as rows of floats, one value a pixel. Erosion, dilation and
 * blur each split a square window into a pass along rows and a pass along columns, so the work per
 * pixel grows with the radius rather than its square. Resizing goes two ways: fitted()
 * interpolates between neighbouring pixels through sampled(), while reduced() averages whole
 * blocks. Only blur() changes the matte in place; blurred() runs it on a copy.
 */
#include "TessarinCore/Picture/Matte.h"

#include "TessarinCore/Picture/RowBands.h"

#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {

// A running minimum or maximum along rows, then along columns.
Matte squareFilter(const Matte& m, int radius, bool maximum) {
    if (radius <= 0 || m.isEmpty())
        return m;
    // The window is cut off at the borders, so nothing outside the matte counts and erosion does
    // not eat inwards from its edges.
    auto pick = [maximum](float a, float b) { return maximum ? std::max(a, b) : std::min(a, b); };
    Matte rows = m;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            float v = m.at(x, y);
            for (int k = std::max(0, x - radius); k <= std::min(m.width - 1, x + radius); ++k)
                v = pick(v, m.at(k, y));
            rows.values[std::size_t(y) * std::size_t(m.width) + std::size_t(x)] = v;
        }
    // The second pass reads only the finished row pass and writes elsewhere; reading its own
    // results would spread a value further than the radius.
    Matte out = rows;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            float v = rows.at(x, y);
            for (int k = std::max(0, y - radius); k <= std::min(m.height - 1, y + radius); ++k)
                v = pick(v, rows.at(x, k));
            out.values[std::size_t(y) * std::size_t(m.width) + std::size_t(x)] = v;
        }
    return out;
}

} // namespace

float Matte::sampled(double u, double v) const {
    if (isEmpty())
        return 0;
    // Pixel centres lie at half positions: with width 4, u = 0.5 gives x = 1.5, halfway between
    // columns 1 and 2. Clamping holds the edge value beyond the outermost centres.
    const double x = std::clamp(u * width - 0.5, 0.0, double(width - 1));
    const double y = std::clamp(v * height - 0.5, 0.0, double(height - 1));
    const int x0 = int(x), y0 = int(y);
    const int x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
    const double fx = x - x0, fy = y - y0;
    const double top = at(x0, y0) * (1 - fx) + at(x1, y0) * fx;
    const double bottom = at(x0, y1) * (1 - fx) + at(x1, y1) * fx;
    return float(top * (1 - fy) + bottom * fy);
}

Matte Matte::fitted(int w, int h) const {
    if (w == width && h == height)
        return *this;
    Matte out{w, h, std::vector<float>(std::size_t(std::max(w, 0)) * std::size_t(std::max(h, 0)))};
    if (isEmpty())
        return out;
    // Each output row is written by one band alone, so bands share only the source, which they
    // read.
    inRowBands(h, std::size_t(w), [&](int first, int last) {
        for (int y = first; y < last; ++y)
            for (int x = 0; x < w; ++x)
                out.values[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                    sampled((x + 0.5) / w, (y + 0.5) / h);
    });
    return out;
}

Matte Matte::blurred(double sigma) const {
    Matte out = *this;
    out.blur(sigma);
    return out;
}

void Matte::blur(double sigma) {
    // Written as a negation so that a NaN sigma also leaves the matte alone.
    if (!(sigma > 0) || isEmpty())
        return;
    // Cut at three sigma: 1.5 gives radius 5 and 11 taps.
    const int radius = std::max(1, int(std::ceil(3 * sigma)));
    const int taps = 2 * radius + 1;
    std::vector<double> kernel(static_cast<std::size_t>(taps));
    double sum = 0;
    for (int k = -radius; k <= radius; ++k)
        sum += kernel[std::size_t(k + radius)] = std::exp(-0.5 * k * k / (sigma * sigma));
    // Weights summing to 1 keep flat areas at their value despite the cut tails.
    for (double& k : kernel)
        k /= sum;
    const std::size_t w = std::size_t(width);
    // Along each row, read from a copy of the row as it was.
    std::vector<float> row(w);
    for (int y = 0; y < height; ++y) {
        float* line = &values[std::size_t(y) * w];
        std::copy_n(line, w, row.begin());
        for (int x = 0; x < width; ++x) {
            double v = 0;
            for (int k = -radius; k <= radius; ++k)
                v += kernel[std::size_t(k + radius)] * row[std::size_t(std::clamp(x + k, 0, width - 1))];
            line[x] = float(v);
        }
    }
    // Down the columns: the rows above the one written are read from the copies kept of them before
    // they were written, the rows below from the matte itself.
    const int kept = radius + 1;
    // A ring of the current row and the radius rows above it. With radius 2 it has 3 slots: at y =
    // 5 they hold rows 3, 4 and 5, row 5 having replaced row 2, which is no longer needed.
    std::vector<float> earlier(std::size_t(kept) * w);
    std::vector<const float*> source(static_cast<std::size_t>(taps));
    for (int y = 0; y < height; ++y) {
        float* line = &values[std::size_t(y) * w];
        std::copy_n(line, w, &earlier[std::size_t(y % kept) * w]);
        for (int k = -radius; k <= radius; ++k) {
            const int j = std::clamp(y + k, 0, height - 1);
            source[std::size_t(k + radius)] =
                j <= y ? &earlier[std::size_t(j % kept) * w] : &values[std::size_t(j) * w];
        }
        for (int x = 0; x < width; ++x) {
            double v = 0;
            for (int k = 0; k < taps; ++k)
                v += kernel[std::size_t(k)] * source[std::size_t(k)][x];
            line[x] = float(v);
        }
    }
}

Matte Matte::eroded(int radius) const {
    return squareFilter(*this, radius, false);
}

Matte Matte::dilated(int radius) const {
    return squareFilter(*this, radius, true);
}

Matte Matte::reduced(int w, int h) const {
    Matte out{w, h, std::vector<float>(std::size_t(std::max(w, 0)) * std::size_t(std::max(h, 0)), 0.0f)};
    if (isEmpty() || w <= 0 || h <= 0)
        return out;
    const double sx = double(width) / w, sy = double(height) / h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Blocks take whole pixels and may overlap: from width 5 to 2, column 0 averages
            // pixels 0 to 2 and column 1 pixels 2 to 4. The lower bound of one pixel keeps a block
            // from being empty.
            const int x0 = int(x * sx), x1 = std::max(x0 + 1, int(std::ceil((x + 1) * sx)));
            const int y0 = int(y * sy), y1 = std::max(y0 + 1, int(std::ceil((y + 1) * sy)));
            double sum = 0;
            int n = 0;
            for (int j = y0; j < std::min(y1, height); ++j)
                for (int i = x0; i < std::min(x1, width); ++i, ++n)
                    sum += at(i, j);
            out.values[std::size_t(y) * std::size_t(w) + std::size_t(x)] = n ? float(sum / n) : 0.0f;
        }
    return out;
}

} // namespace tessarin
