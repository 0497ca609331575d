#pragma once

#include <optional>
#include <span>

namespace tessarin::BorderProfile {

// The light across one side of a marker's black border, read inward from the paper: paper, then the
// border one cell wide, then the cells inside it, both edges spread by one blur. On a small blurred
// marker the two edges overlap, so the outer edge is not where the light is halfway between paper
// and the border's darkest.
struct Fit {
    double edge = 0; // the outer edge's distance inward from the first sample's origin, pixels
    double blur = 0; // the spread of both edges, pixels (a Gaussian's sigma)
    double paper = 0;
    double ink = 0;
};

// Fits the profile `light` (linear light) sampled at `first` + i · `step` inward, the border being
// `borderWidth` wide, from an outer edge near `edgeGuess`. With `blur` given, only the edge is fitted;
// without, the blur too. Nothing when the fit does not settle within a pixel of the guess.
std::optional<Fit> fit(std::span<const double> light, double first, double step, double borderWidth,
                       double edgeGuess, std::optional<double> blur);

} // namespace tessarin::BorderProfile
