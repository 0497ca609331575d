#pragma once

#include <optional>
#include <vector>

namespace tessarin {

struct LinearImage;
struct Matte;

// Edge contrast for the object in a developed picture, kept off the ground and the object's outline.
namespace Sharpen {

// The edge rise per pixel of radius at or below which a picture counts as sharp.
inline constexpr double sharpRise = 3;
// The longest side of the picture the rise is measured on.
inline constexpr int workingLongest = 700;

// max(0.0006 × the shorter side, 1) pixels.
double radius(int width, int height);
// The matte thresholded at one half, eroded by `inset` pixels of the picture it covers and softened:
// 1 deep inside the object, falling to 0 within the inset band along its edge, 0 outside.
Matte interior(const Matte& matte, int width, int height, double inset);
// The sRGB-encoded picture plus amount × (luminance − its blur of sigma r/√3) inside the interior
// of the matte (inset 3r), decoded again; unchanged for an amount of 0.0005 or less or an empty
// matte.
LinearImage apply(LinearImage picture, const Matte& matte, double amount);

// Brought down so that its longer side is at most 700 pixels (floor of the scaled sides); a smaller
// picture comes back unchanged.
LinearImage workingSize(const LinearImage& picture);
// The exact Euclidean distance of every pixel to the nearest true pixel of a row-major mask: 0 on
// true pixels, infinity when there is none.
std::vector<double> distanceField(const std::vector<bool>& mask, int width, int height);
// How many pixels the object's outline takes to rise from 10 % to 90 % of its contrast with the
// ground, read across the up-left part of the outline; none for a picture under 17 pixels on a side,
// too little contrast (25 levels) or an outline that cannot be read.
std::optional<double> edgeRise(const LinearImage& picture, const Matte& matte);
// 0 for a rise within 3 × radius (or none), growing to 1.2 for a rise twice that and more.
double autoAmount(std::optional<double> rise, double radius);
// The automatic amount for the picture: its rise measured at working size.
double automatic(const LinearImage& picture, const Matte& matte);

} // namespace Sharpen
} // namespace tessarin
