#pragma once

#include "TessarinCatalog/Canvas/CanvasPiece.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <vector>

namespace tessarin {

// What of a piece is seen on the canvas: where its cut-out is opaque, when its silhouette covers the
// object (a piece is cut out by it then); else its object's rectangle. Within the part of its
// photograph that is drawn either way.
class PieceShape {
public:
    // The silhouette at any size; none leaves the object's rectangle.
    PieceShape(const CanvasPiece& piece, const QImage& silhouette);

    qint64 objectID() const { return piece_.objectID; }
    // Whether the canvas point (mm) lies on what is seen of the piece.
    bool contains(QPointF mm) const;
    // Whether any point of the canvas rectangle (mm), tried every `step` millimetres and at its
    // corners, lies on it.
    bool meets(const QRectF& mm, double step) const;
    // No point outside these canvas bounds (mm) lies on the piece.
    const QRectF& bounds() const { return bounds_; }
    bool operator==(const PieceShape&) const = default;

private:
    CanvasPiece piece_;
    QImage alpha_;
    // Worked out once per shape: a caption's place tries hundreds of points against every piece.
    QRectF body_;
    double cos_ = 1;
    double sin_ = 0;
    // The turned body's bounds on the canvas (mm), a little widened for rounding: no point outside
    // them lies on the piece.
    QRectF bounds_;
};

// The shapes of the pieces in drawing order, each with the silhouette `silhouetteOf` gives for it.
template <typename Silhouette>
std::vector<PieceShape> pieceShapes(const std::vector<CanvasPiece>& pieces, Silhouette silhouetteOf) {
    std::vector<PieceShape> shapes;
    shapes.reserve(pieces.size());
    for (const CanvasPiece& piece : pieces)
        shapes.emplace_back(piece, silhouetteOf(piece));
    return shapes;
}

// Whether the canvas rectangle (mm) meets any of the shapes other than that of `except`.
bool meetsOthers(const std::vector<PieceShape>& shapes, qint64 except, const QRectF& mm, double step);

} // namespace tessarin
