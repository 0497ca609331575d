/*
 * Computes new viewports for zooming about a point and for fitting a rectangle, leaving the
 * current one untouched.
 */
#include "TessarinUI/Model/Canvas/CanvasViewport.h"

#include <algorithm>

namespace tessarin {

CanvasViewport CanvasViewport::zoomed(double to, QPointF about) const {
    // Clamped before the origin is worked out, so the point also holds still at the limits. From
    // scale 3 and x = 60, zooming to 6 about 360 gives x = -240.
    const double next = std::clamp(to, minScale, maxScale);
    return {next, about.x() - next * (about.x() - x) / scale, about.y() - next * (about.y() - y) / scale};
}

CanvasViewport CanvasViewport::fitting(const std::optional<QRectF>& rect, QSizeF stage) {
    if (!rect || rect->width() <= 0 || rect->height() <= 0 || stage.width() <= 0 || stage.height() <= 0)
        return {};
    const double scale = std::clamp(
        std::min(stage.height() / rect->height(), stage.width() / rect->width()) * 0.95, minScale, maxScale);
    return {scale, (stage.width() - rect->width() * scale) * 0.5 - rect->left() * scale,
            (stage.height() - rect->height() * scale) * 0.5 - rect->top() * scale};
}

} // namespace tessarin
