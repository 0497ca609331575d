#pragma once

class QColor;
class QPainter;
class QRectF;

namespace tessarin {

// Fills `rect` as QPainter::fillRect does, in pieces of a few dozen device rows: the raster engine
// fills each of those on the painting thread, where a taller fill is shared out to its thread pool a
// few dozen rows at a time, and for a narrow rectangle (a grid line, a ruler's band) the hand-offs
// cost many times the fill itself.
void fillTall(QPainter& painter, const QRectF& rect, const QColor& color);

} // namespace tessarin
