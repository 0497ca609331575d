#pragma once

#include "TessarinCore/Picture/LinearImage.h"

namespace tessarin {

// The picture resampled by `scale` (below 1) in both directions with a three-lobed Lanczos filter
// widened to the scale, edges extended, and kept at floor(scale · width) × floor(scale · height)
// (at least one pixel each way). A scale of 1 or more, or an empty picture, gives it unchanged.
LinearImage lanczosReduced(const LinearImage& picture, double scale);

} // namespace tessarin
