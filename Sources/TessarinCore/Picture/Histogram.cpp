/*
 * Tallies a picture's 8-bit sRGB pixels, optionally through a mask of another size, and derives
 * the peak and mean from the tallies.
 */
#include "TessarinCore/Picture/Histogram.h"

#include "TessarinCore/Picture/Picture.h"

#include <algorithm>
#include <cmath>

namespace tessarin {

int Histogram::peak() const {
    // Starts at 1 so that a caller can divide by the peak even when the counts are zero.
    int largest = 1;
    for (const auto* channel : {&red, &green, &blue})
        largest = std::max(largest, *std::max_element(channel->begin(), channel->end()));
    return largest;
}

double Histogram::meanLuma() const {
    if (counted < 1)
        return 0;
    double sum = 0;
    for (int i = 0; i < 256; ++i)
        sum += double(i) * luma[size_t(i)];
    return sum / counted;
}

int Histogram::lumaOf(int red, int green, int blue) {
    // Pure red gives 0.2126 × 255 = 54.2, so 54.
    const long rounded = std::lround(0.2126 * red + 0.7152 * green + 0.0722 * blue);
    return int(std::min(rounded, 255L));
}

std::optional<Histogram> histogram(const Picture& picture, const std::optional<AlphaMask>& mask) {
    const int w = picture.width();
    const int h = picture.height();
    if (picture.isNull() || w < 1 || h < 1)
        return std::nullopt;
    const std::vector<std::uint8_t> pixels = picture.srgb8Pixels();
    // The loops index the pixels by width and height unchecked, so a shorter buffer is turned away
    // here.
    if (pixels.size() < size_t(w) * size_t(h) * 3)
        return std::nullopt;
    const bool masked = mask && mask->width > 0 && mask->height > 0 &&
                        mask->bytes.size() >= size_t(mask->width) * size_t(mask->height);
    // A mask that cannot be used gives no histogram, rather than one of the whole picture.
    if (mask && !masked)
        return std::nullopt;
    Histogram counts;
    for (int y = 0; y < h; ++y) {
        // Scales the row to the mask: with 100 picture rows and 50 mask rows, row 99 reads mask
        // row 49. The product is 64-bit so that it cannot overflow an int.
        const int maskRow = masked ? std::min(int((long long)y * mask->height / h), mask->height - 1) : 0;
        for (int x = 0; x < w; ++x) {
            if (masked) {
                const int maskColumn = std::min(int((long long)x * mask->width / w), mask->width - 1);
                if (mask->bytes[size_t(maskRow) * size_t(mask->width) + size_t(maskColumn)] < 128)
                    continue;
            }
            const std::uint8_t* pixel = &pixels[(size_t(y) * size_t(w) + size_t(x)) * 3];
            ++counts.red[pixel[0]];
            ++counts.green[pixel[1]];
            ++counts.blue[pixel[2]];
            const int l = Histogram::lumaOf(pixel[0], pixel[1], pixel[2]);
            ++counts.luma[size_t(l)];
            // Clipping goes by the rounded luma, not by each channel: (255, 255, 250) has luma
            // 254.64, rounds to 255 and counts as white.
            if (l == 255)
                ++counts.clippedWhite;
            else if (l == 0)
                ++counts.clippedBlack;
            ++counts.counted;
        }
    }
    if (counts.counted == 0)
        return std::nullopt;
    counts.objectOnly = masked;
    return counts;
}

} // namespace tessarin
