#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tessarin {

class Picture;

// A mask of alpha bytes; a byte of 128 or more keeps its pixel.
struct AlphaMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;
};

// Pixel counts per 8-bit value of red, green, blue and luma, with the pixels at pure black and white.
struct Histogram {
    std::array<int, 256> red{};
    std::array<int, 256> green{};
    std::array<int, 256> blue{};
    std::array<int, 256> luma{};
    int counted = 0;
    bool objectOnly = false;
    int clippedBlack = 0;
    int clippedWhite = 0;

    double whiteShare() const { return counted > 0 ? double(clippedWhite) / counted : 0; }
    double blackShare() const { return counted > 0 ? double(clippedBlack) / counted : 0; }
    // The largest red, green or blue count, at least 1.
    int peak() const;
    double meanLuma() const;
    bool operator==(const Histogram&) const = default;

    // Rec. 709 luma of 8-bit values, rounded half away from zero, at most 255.
    static int lumaOf(int red, int green, int blue);
};

// Counts the picture's sRGB pixels, only those the mask keeps when one is given (sampled by nearest
// neighbour). None for a picture without pixels or when no pixel is counted.
std::optional<Histogram> histogram(const Picture& picture,
                                   const std::optional<AlphaMask>& mask = std::nullopt);

} // namespace tessarin
