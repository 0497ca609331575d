/*
 * Strokes a rounded outline in the accent colour just inside a given box, leaving the painter's
 * state as it found it.
 */
#include "TessarinUI/Kit/FocusRing.h"

#include "TessarinUI/Kit/Theme.h"

#include <QPainter>

namespace tessarin {

void paintFocusRing(QPainter& painter, const QRectF& box, double radius, const Theme& theme) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(theme.accent, focusRingWidth));
    // A pen is centred on its path, so the path moves in by half the pen's width, here 1 pixel, to
    // keep the stroke from spilling over the box.
    const double half = focusRingWidth / 2;
    painter.drawRoundedRect(box.adjusted(half, half, -half, -half), radius, radius);
    painter.restore();
}

} // namespace tessarin
