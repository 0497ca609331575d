#pragma once

// Objects told from a textured ground by their smoothness; used by the object finding only.

#include "TessarinCore/Scale/GroundModel.h"

#include <opencv2/core.hpp>

#include <vector>

namespace tessarin::SmoothRegions {

// How unlike its zone's ground each pixel of the zones is for being smooth where the ground is not: a dark
// blade on dark gravel differs from it in neither light nor hue, only in lying unbroken over many
// of its stones. The variation of light and hue is measured over (2 · reach + 1)² pixels; a region
// a quarter as varied as the ground is `strong` unlike, others by the logarithm of the same ratio.
// A region counts from `weak` on and when larger than `leastArea`, so that no single stone's face
// does; its rim out to its true edge, of its own light and hue, is `strong` unlike. Zero elsewhere.
// The variation is measured on a copy reduced by `sampling` (a quarter the size unless asked): finer,
// the inside of an object barely wider than the window keeps apart from its rim.
cv::Mat unlikeness(const GroundFeatures& features, const std::vector<cv::Mat>& zones, int reach,
                   int leastArea, double strong, double weak, double sampling = 0.25);

} // namespace tessarin::SmoothRegions
