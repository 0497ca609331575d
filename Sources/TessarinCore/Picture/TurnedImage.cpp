/*
 * Rotates a float RGB picture by walking the pixels of the turned bounding box and looking up, for
 * each one, the point of the source it came from. turnedRows() does the sampling in parallel
 * bands, turned() collects its rows into a new picture, and both take the box from turnedSize(),
 * so the rows fit the buffer. All three share the 0.0005 degree threshold; changing it in one
 * place would make their sizes disagree.
 */
#include "TessarinCore/Picture/TurnedImage.h"

#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/RowBands.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace tessarin::Straighten {

QSize turnedSize(QSize size, double degrees) {
    if (std::abs(degrees) <= 0.0005 || size.isEmpty())
        return size;
    const double angle = degrees * std::numbers::pi / 180;
    const double c = std::abs(std::cos(angle)), s = std::abs(std::sin(angle));
    const double w = size.width(), h = size.height();
    // Without the 1e-9, rounding in the cosine could add a pixel: at 90 degrees a 300 × 200
    // picture may come out a hair above 200 wide, which ceil would make 201.
    return {std::max(1, int(std::ceil(w * c + h * s - 1e-9))),
            std::max(1, int(std::ceil(w * s + h * c - 1e-9)))};
}

LinearImage turned(LinearImage picture, double degrees) {
    if (std::abs(degrees) <= 0.0005 || picture.isEmpty())
        return picture;
    LinearImage out;
    const QSize size = turnedSize(QSize(picture.width, picture.height), degrees);
    out.width = size.width();
    out.height = size.height();
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height) * 3);
    // No lock is needed although the rows arrive on several threads: the buffer has its full size
    // beforehand and each row number has its own stretch of it.
    turnedRows(picture, degrees, [&](int y, std::span<const float> row) {
        std::copy(row.begin(), row.end(), out.pixels.begin() + std::ptrdiff_t(row.size() * std::size_t(y)));
    });
    return out;
}

void turnedRows(const LinearImage& picture, double degrees,
                const std::function<void(int y, std::span<const float> row)>& each) {
    const int w = picture.width, h = picture.height;
    const std::size_t rowFloats = std::size_t(w) * 3;
    if (std::abs(degrees) <= 0.0005 || picture.isEmpty()) {
        inRowBands(h, std::size_t(w), [&](int first, int last) {
            for (int y = first; y < last; ++y)
                each(y,
                     std::span<const float>(picture.pixels.data() + rowFloats * std::size_t(y), rowFloats));
        });
        return;
    }
    const double angle = degrees * std::numbers::pi / 180;
    const double c = std::cos(angle), s = std::sin(angle);
    const QSize size = turnedSize(QSize(w, h), degrees);
    const int outWidth = size.width(), outHeight = size.height();
    const double cx = w / 2.0, cy = h / 2.0;
    const double ox = outWidth / 2.0, oy = outHeight / 2.0;
    auto at = [&](int x, int y, int channel) {
        return double(
            picture.pixels[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3 + std::size_t(channel)]);
    };
    inRowBands(outHeight, std::size_t(outWidth), [&](int first, int last) {
        // One buffer serves the whole band and is refilled for the next row, so `each` must copy
        // whatever it wants to keep after it returns.
        std::vector<float> row(std::size_t(outWidth) * 3);
        for (int y = first; y < last; ++y) {
            std::fill(row.begin(), row.end(), 1.0f);
            for (int x = 0; x < outWidth; ++x) {
                // Rows run down the screen, so this rotation by −angle undoes a clockwise turn.
                const double dx = x + 0.5 - ox, dy = y + 0.5 - oy;
                // The halves move between pixel indices and pixel centres. For a 4 × 2 picture
                // turned by 90 degrees, output pixel (0, 0) has dx −0.5 and dy −1.5, which gives
                // sx 0 and sy 1: the source's bottom left corner moves to the top left.
                const double sx = c * dx + s * dy + cx - 0.5;
                const double sy = -s * dx + c * dy + cy - 0.5;
                // Pixel centres lie on whole numbers here, so the source reaches from −0.5 to w −
                // 0.5; a point beyond that keeps the white fill.
                if (sx < -0.5 || sy < -0.5 || sx > w - 0.5 || sy > h - 0.5)
                    continue;
                // Within the outer half pixel the edge pixel is repeated: sx = −0.3 floors to −1,
                // is clamped to left 0, and fx becomes 0.
                const int left = std::clamp(int(std::floor(sx)), 0, w - 1),
                          top = std::clamp(int(std::floor(sy)), 0, h - 1);
                const int right = std::min(left + 1, w - 1), bottomRow = std::min(top + 1, h - 1);
                const double fx = std::clamp(sx - left, 0.0, 1.0), fy = std::clamp(sy - top, 0.0, 1.0);
                float* target = row.data() + std::size_t(x) * 3;
                for (int ch = 0; ch < 3; ++ch) {
                    const double upper = at(left, top, ch) * (1 - fx) + at(right, top, ch) * fx;
                    const double lower = at(left, bottomRow, ch) * (1 - fx) + at(right, bottomRow, ch) * fx;
                    target[ch] = float(upper * (1 - fy) + lower * fy);
                }
            }
            each(y, row);
        }
    });
}

} // namespace tessarin::Straighten
