#pragma once

#include <QImage>
#include <QRect>
#include <optional>

namespace tessarin {
struct Matte;
}

namespace tessarin::Overlays {

// The sRGB level (253/255) from which a channel counts as blown.
constexpr double blown = 253.0 / 255.0;

// Red (1, 0.1, 0.2) at 90 % over every pixel whose largest sRGB component is blown, clear elsewhere;
// with a mask (scaled to the picture, hard at half), only where the mask covers. Same size as the
// picture.
QImage clipping(const QImage& srgb, const std::optional<QImage>& within = std::nullopt);

// Blue (0.15, 0.45, 1) at 40 % through the mask's grey level, the mask fitted to `extent`.
QImage tint(const QImage& mask, const QRect& extent);

// A matte as a grey picture of its own size (white on the object), the mask the overlays take.
QImage maskPicture(const Matte& matte);

} // namespace tessarin::Overlays
