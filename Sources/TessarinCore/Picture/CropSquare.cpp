/*
 * Cuts a rectangle out of a picture, widening it to whole pixels and filling any part outside the
 * picture with white.
 */
#include "TessarinCore/Picture/CropSquare.h"

#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"

#include <algorithm>
#include <cmath>

namespace tessarin {

std::optional<Picture> CropSquare::cut(const Picture& picture, double x, double y, double width,
                                       double height) {
    // The sizes are tested by negation so that NaN is refused too.
    if (picture.isNull() || !(width >= 1) || !(height >= 1))
        return std::nullopt;
    // An x of 1.2 with a width of 2.5 reaches 3.7, so left is 1, right is 4 and w is 3.
    const int left = int(std::floor(x)), top = int(std::floor(y));
    const int right = int(std::ceil(x + width)), bottom = int(std::ceil(y + height));
    const int w = right - left, h = bottom - top;
    if (right <= 0 || bottom <= 0 || left >= picture.width() || top >= picture.height())
        return std::nullopt;
    if (left >= 0 && top >= 0 && right <= picture.width() && bottom <= picture.height()) {
        const Picture inside = cropped(picture, left, top, w, h);
        return inside.isNull() ? std::nullopt : std::optional<Picture>(inside);
    }
    const std::vector<std::uint8_t> source = picture.srgb8Pixels();
    if (source.empty())
        return std::nullopt;
    // Three bytes a pixel, all 255, make the white ground. The loop copies just the overlap: with
    // left at -2, source column 0 lands in column 2.
    std::vector<std::uint8_t> pixels(std::size_t(w) * std::size_t(h) * 3, 255);
    for (int row = std::max(0, top); row < std::min(bottom, picture.height()); ++row) {
        const int from = std::max(0, left), to = std::min(right, picture.width());
        std::copy_n(&source[(std::size_t(row) * std::size_t(picture.width()) + std::size_t(from)) * 3],
                    std::size_t(to - from) * 3,
                    &pixels[(std::size_t(row - top) * std::size_t(w) + std::size_t(from - left)) * 3]);
    }
    return Picture::fromSrgb8(w, h, pixels.data());
}

} // namespace tessarin
