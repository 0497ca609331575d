#pragma once

#include <QByteArray>
#include <QSizeF>
#include <optional>
#include <vector>

class QPainter;

namespace tessarin {

struct PlacedMarker;

// The printable A4 sheet of sixteen loose marker tiles (ids 12 to 27: eight of 25 mm, eight of
// 18 mm), with a 100 mm check line that tells whether the printer kept the size.
namespace MarkerSheet {

inline const QSizeF pageMm{210, 297};
constexpr double pointsPerMm = 72 / 25.4;

// The tiles row by row, left to right; centres in mm from the page's top-left corner.
const std::vector<PlacedMarker>& layout();
// The one-page PDF at exact size; none when it could not be made.
std::optional<QByteArray> pdf();
// Draws the page on a painter whose user space is millimetres from the top-left corner, y down.
void draw(QPainter& painter);

} // namespace MarkerSheet
} // namespace tessarin
