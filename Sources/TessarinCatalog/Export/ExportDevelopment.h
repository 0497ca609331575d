#pragma once

#include "TessarinCore/Geometry/Point.h"

namespace tessarin {

// A developed export picture as far as its scale is concerned: its pixel extent, and where it lies
// in the full-size picture relative to the preview the scale was set on.
struct ExportDevelopment {
    double extentWidth = 0;
    double extentHeight = 0;
    // Full-size pixels per preview pixel.
    double masterPixelsPerPreviewPixel = 1;
    // Full-size pixel position of the exported picture's top-left corner.
    Point cropOrigin;
};

} // namespace tessarin
