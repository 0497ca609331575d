#pragma once

namespace tessarin {

struct LinearImage;
struct Matte;

// Edge contrast for the object in a developed picture, kept off the ground and the object's outline.
namespace Sharpen {

// max(0.0006 × the shorter side, 1) pixels.
double radius(int width, int height);
// The matte thresholded at one half, eroded by `inset` pixels of the picture it covers and softened:
// 1 deep inside the object, falling to 0 within the inset band along its edge, 0 outside.
Matte interior(const Matte& matte, int width, int height, double inset);
// The sRGB-encoded picture plus amount × (luminance − its blur of sigma r/√3) inside the interior
// of the matte (inset 3r), decoded again; unchanged for an amount of 0.0005 or less or an empty
// matte.
LinearImage apply(LinearImage picture, const Matte& matte, double amount);

} // namespace Sharpen
} // namespace tessarin
