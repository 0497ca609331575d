#include "TessarinCore/Picture/TurnedImage.h"

#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/RowBands.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessarin::Straighten {

QSize turnedSize(QSize size, double degrees) {
    if (std::abs(degrees) <= 0.0005 || size.isEmpty())
        return size;
    const double angle = degrees * std::numbers::pi / 180;
    const double c = std::abs(std::cos(angle)), s = std::abs(std::sin(angle));
    const double w = size.width(), h = size.height();
    return {std::max(1, int(std::ceil(w * c + h * s - 1e-9))),
            std::max(1, int(std::ceil(w * s + h * c - 1e-9)))};
}

LinearImage turned(LinearImage picture, double degrees) {
    if (std::abs(degrees) <= 0.0005 || picture.isEmpty())
        return picture;
    const double angle = degrees * std::numbers::pi / 180;
    const double c = std::cos(angle), s = std::sin(angle);
    const int w = picture.width, h = picture.height;
    LinearImage out;
    const QSize size = turnedSize(QSize(w, h), degrees);
    out.width = size.width();
    out.height = size.height();
    out.pixels.assign(std::size_t(out.width) * std::size_t(out.height) * 3, 1.0f);
    const double cx = w / 2.0, cy = h / 2.0;
    const double ox = out.width / 2.0, oy = out.height / 2.0;
    auto at = [&](int x, int y, int channel) {
        return double(
            picture.pixels[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3 + std::size_t(channel)]);
    };
    inRowBands(out.height, std::size_t(out.width), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            for (int x = 0; x < out.width; ++x) {
                // Rows run down the screen, so this rotation by −angle undoes a clockwise turn.
                const double dx = x + 0.5 - ox, dy = y + 0.5 - oy;
                const double sx = c * dx + s * dy + cx - 0.5;
                const double sy = -s * dx + c * dy + cy - 0.5;
                if (sx < -0.5 || sy < -0.5 || sx > w - 0.5 || sy > h - 0.5)
                    continue;
                const int left = std::clamp(int(std::floor(sx)), 0, w - 1),
                          top = std::clamp(int(std::floor(sy)), 0, h - 1);
                const int right = std::min(left + 1, w - 1), bottomRow = std::min(top + 1, h - 1);
                const double fx = std::clamp(sx - left, 0.0, 1.0), fy = std::clamp(sy - top, 0.0, 1.0);
                float* target = &out.pixels[(std::size_t(y) * std::size_t(out.width) + std::size_t(x)) * 3];
                for (int ch = 0; ch < 3; ++ch) {
                    const double upper = at(left, top, ch) * (1 - fx) + at(right, top, ch) * fx;
                    const double lower = at(left, bottomRow, ch) * (1 - fx) + at(right, bottomRow, ch) * fx;
                    target[ch] = float(upper * (1 - fy) + lower * fy);
                }
            }
        }
    });
    return out;
}

} // namespace tessarin::Straighten
