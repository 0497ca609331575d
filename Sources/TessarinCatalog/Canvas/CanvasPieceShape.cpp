/*
 * Answers whether points and rectangles on the canvas touch the object in a turned piece. The
 * constructor fixes the turn, the silhouette's alpha and an upright bounding box once, since
 * contains() runs for many points. meets() rejects by that box first and then samples the
 * rectangle through contains(); meetsOthers() asks this of each shape but one object's.
 */
#include "TessarinCatalog/Canvas/CanvasPieceShape.h"

#include "TessarinCatalog/Canvas/CanvasDrawing.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace tessarin {

PieceShape::PieceShape(const CanvasPiece& piece, const QImage& silhouette)
    : piece_(piece), body_(piece.shownBody()) {
    // A silhouette that fails this test is dropped, and contains() then goes by the piece's box.
    if (!silhouette.isNull() && coversObject(silhouette, piece))
        alpha_ = silhouette.convertToFormat(QImage::Format_Alpha8);
    // Negative because points are turned back from the canvas into the frame.
    const double a = qDegreesToRadians(-piece_.r);
    cos_ = std::cos(a);
    sin_ = std::sin(a);
    // The body's corners out of the piece's frame onto the canvas, the inverse of the turn back.
    const QPointF c = piece_.centre(), origin(piece_.x, piece_.y);
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const QPointF& corner :
         {body_.topLeft(), body_.topRight(), body_.bottomRight(), body_.bottomLeft()}) {
        const QPointF d = corner + origin - c;
        const double x = c.x() + cos_ * d.x() + sin_ * d.y(), y = c.y() - sin_ * d.x() + cos_ * d.y();
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    // Rounding slack that grows with the coordinates, so the quick rejection does not lose points
    // on the body's edge.
    const double slack =
        1e-6 * (1 + std::max({std::abs(left), std::abs(top), std::abs(right), std::abs(bottom)}));
    bounds_ = QRectF(QPointF(left - slack, top - slack), QPointF(right + slack, bottom + slack));
}

bool PieceShape::contains(QPointF mm) const {
    // Back into the piece's own unturned frame.
    const QPointF c = piece_.centre(), d = mm - c;
    const QPointF local(c.x() + cos_ * d.x() - sin_ * d.y() - piece_.x,
                        c.y() + sin_ * d.x() + cos_ * d.y() - piece_.y);
    if (!body_.contains(local))
        return false;
    // Without a silhouette or a true size there is no pixel to look up.
    if (alpha_.isNull() || piece_.wMm <= 0 || piece_.hMm <= 0)
        return piece_.box.contains(local);
    // A point on the right edge would give an index equal to the width; clamping takes the last
    // pixel instead.
    const int x = std::clamp(int(local.x() / piece_.wMm * alpha_.width()), 0, alpha_.width() - 1);
    const int y = std::clamp(int(local.y() / piece_.hMm * alpha_.height()), 0, alpha_.height() - 1);
    // Half opaque or more counts as object.
    return alpha_.constScanLine(y)[x] >= 128;
}

bool PieceShape::meets(const QRectF& mm, double step) const {
    // Every point tried lies within the rectangle, edges included.
    if (!(mm.left() <= bounds_.right() && mm.right() >= bounds_.left() && mm.top() <= bounds_.bottom() &&
          mm.bottom() >= bounds_.top()))
        return false;
    // The floor keeps a zero or negative step from breaking the division.
    const double across = std::max(step, 1e-3);
    // Rounded up and clamped to reach the far edges: a width of 10 with step 3 tries 0, 3, 6, 9
    // and 10.
    const int columns = int(std::ceil(mm.width() / across)), rows = int(std::ceil(mm.height() / across));
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i)
            if (contains({std::min(mm.left() + i * across, mm.right()),
                          std::min(mm.top() + j * across, mm.bottom())}))
                return true;
    return false;
}

bool meetsOthers(const std::vector<PieceShape>& shapes, qint64 except, const QRectF& mm, double step) {
    return std::any_of(shapes.begin(), shapes.end(), [&](const PieceShape& shape) {
        return shape.objectID() != except && shape.meets(mm, step);
    });
}

} // namespace tessarin
