#include "TessarinCatalog/Canvas/CanvasPieceShape.h"

#include "TessarinCatalog/Canvas/CanvasDrawing.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace tessarin {

PieceShape::PieceShape(const CanvasPiece& piece, const QImage& silhouette) : piece_(piece) {
    if (!silhouette.isNull() && coversObject(silhouette, piece))
        alpha_ = silhouette.convertToFormat(QImage::Format_Alpha8);
}

bool PieceShape::contains(QPointF mm) const {
    // Back into the piece's own unturned frame.
    const QPointF c = piece_.centre(), d = mm - c;
    const double a = qDegreesToRadians(-piece_.r);
    const QPointF local(c.x() + std::cos(a) * d.x() - std::sin(a) * d.y() - piece_.x,
                        c.y() + std::sin(a) * d.x() + std::cos(a) * d.y() - piece_.y);
    if (!piece_.shownBody().contains(local))
        return false;
    if (alpha_.isNull() || piece_.wMm <= 0 || piece_.hMm <= 0)
        return piece_.box.contains(local);
    const int x = std::clamp(int(local.x() / piece_.wMm * alpha_.width()), 0, alpha_.width() - 1);
    const int y = std::clamp(int(local.y() / piece_.hMm * alpha_.height()), 0, alpha_.height() - 1);
    return alpha_.constScanLine(y)[x] >= 128;
}

bool PieceShape::meets(const QRectF& mm, double step) const {
    const double across = std::max(step, 1e-3);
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
