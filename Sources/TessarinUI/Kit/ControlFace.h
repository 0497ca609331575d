#pragma once

#include <QRectF>

class QPainter;

namespace tessarin {

struct Theme;

// The face small controls share: a rounded rectangle filled with the theme's `chosen` colour when
// on and clear when off, with a one-point border in `line` drawn inside its edge.
void controlFace(QPainter& painter, const QRectF& rect, bool on, double radius, const Theme& theme);

} // namespace tessarin
