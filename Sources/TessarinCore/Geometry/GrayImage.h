#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tessarin {

// An 8-bit grey picture, row-major, top row first: index = y·width + x. Detection works on this
// plain buffer so that it behaves the same whatever the picture came from.
struct GrayImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    GrayImage() = default;
    // The pixel count must equal width × height.
    GrayImage(int width, int height, std::vector<std::uint8_t> pixels);

    // 8-bit sRGB pixels, red, green, blue first in each pixel (a fourth byte, if any, is skipped);
    // nothing for an empty picture. Grey = round(0.299 R + 0.587 G + 0.114 B).
    static std::optional<GrayImage> fromRgb(int width, int height, const std::uint8_t* rgb,
                                            std::ptrdiff_t bytesPerRow, int bytesPerPixel);

    const std::vector<std::uint8_t>& bytes() const { return pixels; }
    std::uint8_t at(int x, int y) const {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }

    // 255 where a pixel is darker than the mean of its window less c, else 0: dark detail on a lighter
    // surround becomes foreground. Windows below 4 count as 3; the window is clipped at the edges.
    GrayImage adaptiveThresholdInverted(int window, double c) const;
    // Bilinear grey value; positions outside the picture read the nearest edge pixel.
    double sampleBilinear(double x, double y) const;
    // Otsu's threshold of the values (128 for none); the upper class is the values above it.
    static double otsuThreshold(const std::vector<double>& values);
};

} // namespace tessarin
