#include "TessarinUI/Kit/TallFills.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace tessarin {

void fillTall(QPainter& painter, const QRectF& rect, const QColor& color) {
    // The raster engine fills up to 95 rows of spans itself.
    const double ratio = painter.device() ? std::max(1.0, painter.device()->devicePixelRatioF()) : 1.0;
    const double piece = std::max(1.0, std::floor(90 / ratio));
    for (double top = rect.top(); top < rect.bottom(); top += piece)
        painter.fillRect(QRectF(rect.left(), top, rect.width(), std::min(piece, rect.bottom() - top)), color);
}

} // namespace tessarin
