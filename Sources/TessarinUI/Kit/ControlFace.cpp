#include "TessarinUI/Kit/ControlFace.h"

#include "TessarinUI/Kit/Theme.h"

#include <QPainter>

namespace tessarin {

void controlFace(QPainter& painter, const QRectF& rect, bool on, double radius, const Theme& theme) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a point in, so that the one-point border lies wholly inside the rectangle.
    const QRectF inside = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(theme.line, 1));
    painter.setBrush(on ? theme.chosen : QColor(Qt::transparent));
    painter.drawRoundedRect(inside, radius, radius);
    painter.restore();
}

} // namespace tessarin
