#pragma once

#include "TessarinCore/Geometry/Point.h"
#include "TessarinCore/Markers/ArucoDetector.h"

#include <array>
#include <optional>
#include <vector>

namespace tessarin {

struct RectifyRecipe;

// What other readings of a picture already know is not the object, in that picture's pixels: the
// markers and tiles read, the board's paper and its free interior, a colour chart's outline.
struct KnownThings {
    std::vector<DetectedMarker> markers;
    std::optional<std::array<Point, 4>> board;
    std::optional<std::array<Point, 4>> boardInterior;
    std::optional<std::vector<Point>> chart;

    bool operator==(const KnownThings&) const = default;

    // The same things in a picture `factor` times as large.
    KnownThings scaled(double factor) const;
};

// What a board reading made on a preview of previewWidth × previewHeight knows about a picture of
// width × height: nothing when the picture has another shape or the reading no homography.
KnownThings knownFrom(const RectifyRecipe& board, int previewWidth, int previewHeight, int width, int height);

} // namespace tessarin
