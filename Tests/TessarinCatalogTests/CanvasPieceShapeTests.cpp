#include "TessarinCatalog/Canvas/CanvasPieceShape.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace tessarin;

namespace {

// A 60 × 40 mm frame at (10, 20) whose object lies inset within it.
CanvasPiece framedPiece(double r, bool measured) {
    CanvasPiece piece;
    piece.objectID = 7;
    piece.wMm = 60;
    piece.hMm = 40;
    piece.box = QRectF(5, 5, 50, 30);
    piece.x = 10;
    piece.y = 20;
    piece.r = r;
    if (measured)
        piece.objectBox = QRectF(8, 6, 30, 20);
    return piece;
}

} // namespace

// Small rectangles swept over and around a turned piece, touching it at a corner or an edge point:
// a rectangle meets the piece exactly when one of the points it is tried at lies on it, so no
// rectangle is passed over as lying clear of the piece while one of its points is on it.
TEST(CanvasPieceShape, ARectangleMeetsAPieceWhereOneOfItsPointsLiesOnIt) {
    for (const double r : {0.0, 7.5, 30.0, 90.0, 137.5, -20.0, 200.0})
        for (const bool measured : {false, true}) {
            const PieceShape shape(framedPiece(r, measured), QImage());
            int meeting = 0, clear = 0;
            for (double top = -10; top < 90; top += 1.3)
                for (double left = -20; left < 100; left += 1.7) {
                    const QRectF rect(left, top, 3.1, 2.3);
                    constexpr double step = 0.5;
                    bool anyPoint = false;
                    for (int j = 0; j <= int(std::ceil(rect.height() / step)); ++j)
                        for (int i = 0; i <= int(std::ceil(rect.width() / step)); ++i)
                            anyPoint =
                                anyPoint || shape.contains({std::min(rect.left() + i * step, rect.right()),
                                                            std::min(rect.top() + j * step, rect.bottom())});
                    ASSERT_EQ(shape.meets(rect, step), anyPoint)
                        << "turned " << r << (measured ? ", measured" : "") << ", at " << left << ", " << top;
                    (anyPoint ? meeting : clear) += 1;
                }
            EXPECT_GT(meeting, 50) << r;
            EXPECT_GT(clear, 50) << r;
        }
}

// A point just inside each turned corner of the object lies on the piece, one just outside does not.
TEST(CanvasPieceShape, ATurnedPieceHoldsItsCornersAndNothingPastThem) {
    for (const double r : {0.0, 30.0, 90.0, -135.0}) {
        const CanvasPiece piece = framedPiece(r, false);
        const PieceShape shape(piece, QImage());
        const QPointF c = piece.centre();
        const double a = r * M_PI / 180;
        const auto onCanvas = [&](QPointF local) {
            const QPointF d = local + QPointF(piece.x, piece.y) - c;
            return c + QPointF(std::cos(a) * d.x() - std::sin(a) * d.y(),
                               std::sin(a) * d.x() + std::cos(a) * d.y());
        };
        const QPointF middle = piece.box.center();
        for (const QPointF& corner :
             {piece.box.topLeft(), piece.box.topRight(), piece.box.bottomRight(), piece.box.bottomLeft()}) {
            const QPointF inward =
                (middle - corner) / std::hypot(middle.x() - corner.x(), middle.y() - corner.y());
            EXPECT_TRUE(shape.contains(onCanvas(corner + inward * 0.05))) << r;
            EXPECT_FALSE(shape.contains(onCanvas(corner - inward * 0.05))) << r;
        }
    }
}
