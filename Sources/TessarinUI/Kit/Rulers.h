#pragma once

#include <QPointF>
#include <QSizeF>

class QPainter;

namespace tessarin::ViewAids {

// Millimetre rulers along the top and left edges of `size`, drawn over what the painter holds:
// `origin` is where 0 mm lies on both rulers (in view points, may lie outside), `scale` is view
// points per millimetre. A scale that is not above 0 draws nothing.
void rulers(QPainter& painter, QPointF origin, double scale, QSizeF size);

// The distance in millimetres between neighbouring ticks at this scale.
double rulerStep(double scale);

} // namespace tessarin::ViewAids
