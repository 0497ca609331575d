#pragma once

#include <QDateTime>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace tessarin {

// Pan and zoom of the canvas stage: points per millimetre and where the canvas origin stands.
struct CanvasViewport {
    static constexpr double minScale = 0.1;
    static constexpr double maxScale = 3000;

    double scale = 3;
    double x = 60;
    double y = 60;

    QPointF screen(QPointF mm) const { return {x + mm.x() * scale, y + mm.y() * scale}; }
    QPointF mm(QPointF screen) const { return {(screen.x() - x) / scale, (screen.y() - y) / scale}; }
    // The viewport at a new scale, keeping the canvas point under `about` where it is.
    CanvasViewport zoomed(double to, QPointF about) const;
    // Shows the rectangle centred, filling 95 % of its tighter direction; without a rectangle or a
    // stage of some size, the standard view.
    static CanvasViewport fitting(const std::optional<QRectF>& rect, QSizeF stage);

    bool operator==(const CanvasViewport&) const = default;
};

// The short-lived marker where a note is being placed.
struct CanvasBlip {
    QPointF at;
    QDateTime born;
    int seq = 0;
    bool operator==(const CanvasBlip&) const = default;
};

} // namespace tessarin
