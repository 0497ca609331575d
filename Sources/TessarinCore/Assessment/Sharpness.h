#pragma once

#include "TessarinCore/Assessment/FocusMap.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// How sharp the object is: the median edge blur of every tile the object covers, from the ratio of
// edge gradients at two Gaussian smoothings.
namespace tessarin::Sharpness {

inline constexpr double inFocusMaxBlurPx = 1.4;
inline constexpr double minJudgeableShare = 0.1;

// An object mask of any size; a pixel is on the object at alpha 128 or more.
struct Mask {
    std::vector<std::uint8_t> alpha;
    int width = 0;
    int height = 0;

    // Eroded by the same radius across and down; alpha 255 where kept, else 0.
    Mask takenIn(int radius) const;
};

struct Kernel {
    std::vector<float> taps;
    double variance = 0;
};
// A normalised Gaussian of radius ⌈3σ⌉ and its discrete variance.
Kernel gaussian(double sigma);

int tileSide(int width, int height);
// The mask thresholded at 128 and eroded; the picture's border counts as off the object.
std::vector<bool> eroded(const Mask& mask, int byX, int byY);

// None when the inputs do not qualify or no tile is at least 2 % on the object.
std::optional<FocusMap> measure(std::span<const std::uint8_t> luma, int width, int height, int rowBytes,
                                const Mask& mask);
std::optional<FocusMap> measure(std::span<const std::uint8_t> luma, int width, int height, const Mask& mask);

} // namespace tessarin::Sharpness
