#pragma once

#include "TessarinCore/Geometry/Point.h"

#include <optional>
#include <vector>

class QImage;

namespace tessarin {

struct GrayImage;
struct PlacedMarker;
enum class SheetModel;

// Camera frames reduced for live marker detection.
namespace SheetFrame {

// The width in pixels frames are reduced to for detection.
constexpr int detectionWidth = 800;

// The frame scaled uniformly to `width` pixels, as grey; none for a frame not wider and taller than
// one pixel or a result with no rows.
std::optional<GrayImage> gray(const QImage& frame, int width = detectionWidth);

} // namespace SheetFrame

// A board as a camera would see it, for synthetic views.
namespace SheetArt {

// Each pixel averages nine samples mapped through the inverse of `imageFromMm` (board mm → image
// pixels) into board millimetres; outside the board is the grey 118. Without markers, the board's
// own. None when the homography cannot be inverted or a size is not positive.
std::optional<GrayImage> render(SheetModel model, int width, int height, const Homography& imageFromMm,
                                const std::optional<std::vector<PlacedMarker>>& markers = std::nullopt);

} // namespace SheetArt
} // namespace tessarin
