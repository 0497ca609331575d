#pragma once

#include <optional>

namespace tessarin {

struct LinearImage;

// Luma levels (0…255) around an object box, read on a small rendering of a picture.
struct Tones {
    double surround = 0; // median of the ring around the box
    double shadow = 0;   // 2 % quantile of the box's core
    double spread = 0;   // interquartile range of the core

    // The box as fractions of the picture (x, y, width, height; y down the rows). Nothing when the
    // rendering is 8 pixels or less on a side, or the core or the ring holds fewer than 21 pixels.
    static std::optional<Tones> read(const LinearImage& picture, double x, double y, double width,
                                     double height, int side);

    bool operator==(const Tones&) const = default;
};

} // namespace tessarin
