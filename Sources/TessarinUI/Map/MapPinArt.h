#pragma once

#include "TessarinCore/Metadata/Epoch.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <optional>
#include <vector>

// Drawn with the interface's fonts, so it lives with the views. The pictures the objects map puts on the map:
// the pin of a find place in the colours of its eras, and the disc of a gathering of places with its count of
// objects.
namespace tessarin::MapPinArt {

inline constexpr quint32 teal = 0x035858;
inline constexpr quint32 amber = 0xF59E0B;

struct Picture {
    QImage image;   // at `scale` pixels per point
    QSizeF size;    // in points
    QPointF offset; // of the picture's centre from the map point it marks, in points
};

// None for a scale that is not a positive finite number.
std::optional<Picture> pin(const std::vector<Epoch>& epochs, bool chosen, double scale);
std::optional<Picture> gathering(qint64 count, double scale);

} // namespace tessarin::MapPinArt
