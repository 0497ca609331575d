/*
 * Checks the layout geometry of canvas pieces: cluster packs bare sizes into a block, extent and
 * bodyExtent measure pieces after rotation, and arrange gives pieces new positions. The tests
 * build pieces with piece(), run one of these functions and compare rectangles within a small
 * tolerance or compare the order of ids. The arrange tests also use bodyExtent to read back where
 * the bodies ended up.
 */
#include "TessarinCatalog/Canvas/CanvasArrangement.h"
#include "TessarinCatalog/Canvas/CanvasPiece.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

// Leaves objectBox and added at their defaults, so a test that depends on either sets it
// afterwards. The angle r is in degrees.
CanvasPiece piece(qint64 id, double x, double y, double w, double h, double r = 0, QString filename = {}) {
    CanvasPiece piece;
    piece.objectID = id;
    piece.filename = std::move(filename);
    piece.x = x;
    piece.y = y;
    piece.wMm = w;
    piece.hMm = h;
    piece.r = r;
    return piece;
}

// Turned rectangles carry floating-point rounding, so each edge and side is compared within 1e-9
// instead of exactly.
void expectNear(QRectF actual, QRectF expected) {
    EXPECT_NEAR(actual.left(), expected.left(), 1e-9);
    EXPECT_NEAR(actual.top(), expected.top(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// The pieces of these tests pack into a single row, so the packed order is the left-to-right order.
std::vector<qint64> leftToRight(const std::vector<CanvasPiece>& pieces) {
    std::vector<CanvasPiece> sorted = pieces;
    // Sorts a copy, so the caller's order survives; pieces with equal x stay in input order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CanvasPiece& a, const CanvasPiece& b) { return a.x < b.x; });
    std::vector<qint64> ids;
    for (const CanvasPiece& each : sorted)
        ids.push_back(each.objectID);
    return ids;
}

} // namespace

TEST(CanvasClusterTest, ChoosesTheRowLengthClosestToAWideBlock) {
    struct Case {
        std::vector<QSizeF> sizes;
        QSizeF block;
        std::vector<QPointF> offsets;
    };
    // With a gap of 6, two squares make 10 + 6 + 10 = 26. Four squares give 58x10 in one row and
    // 26x26 in two even rows; 42x26 is expected, with the last square centred at (42 - 10) / 2 =
    // 16. In the final case the 10 high piece is centred in its 20 high row, at y 5.
    const Case cases[] = {
        {{}, QSizeF(0, 0), {}},
        {{QSizeF(12, 7)}, QSizeF(12, 7), {QPointF(0, 0)}},
        {{QSizeF(10, 10), QSizeF(10, 10)}, QSizeF(26, 10), {QPointF(0, 0), QPointF(16, 0)}},
        {{QSizeF(10, 10), QSizeF(10, 10), QSizeF(10, 10), QSizeF(10, 10)},
         QSizeF(42, 26),
         {QPointF(0, 0), QPointF(16, 0), QPointF(32, 0), QPointF(16, 16)}},
        {{QSizeF(30, 10), QSizeF(10, 10)}, QSizeF(30, 26), {QPointF(0, 0), QPointF(10, 16)}},
        {{QSizeF(10, 20), QSizeF(10, 10), QSizeF(10, 20)},
         QSizeF(42, 20),
         {QPointF(0, 0), QPointF(16, 5), QPointF(32, 0)}},
    };
    for (const Case& c : cases) {
        const CanvasCluster result = cluster(c.sizes, 6);
        EXPECT_EQ(result.size, c.block) << c.sizes.size();
        EXPECT_EQ(result.offsets, c.offsets) << c.sizes.size();
    }
}

TEST(CanvasExtentTest, TurnedFramesAndBodies) {
    EXPECT_FALSE(extent({}));
    EXPECT_FALSE(bodyExtent({}));
    // The frame turns about its centre (20, 10), so 40x20 becomes 20x40 with its corner at (20 -
    // 10, 10 - 20).
    expectNear(*extent({piece(1, 0, 0, 40, 20, 90)}), QRectF(10, -10, 20, 40));
    expectNear(*extent({piece(1, 0, 0, 40, 20), piece(2, 100, 50, 10, 10)}), QRectF(0, 0, 110, 60));

    CanvasPiece withBody = piece(1, 0, 0, 40, 20, 90);
    withBody.objectBox = QRectF(0, 0, 10, 20);
    // The left quarter of the frame turns to the top.
    expectNear(*bodyExtent({withBody}), QRectF(10, -10, 20, 10));
}

TEST(CanvasArrangeTest, NothingToArrangeAndOnePieceKeepsItsBodyCentre) {
    EXPECT_TRUE(arrange({}, CanvasArrangement::name).empty());
    CanvasPiece single = piece(1, 3, 4, 40, 20, 30);
    single.objectBox = QRectF(5, 5, 10, 10);
    // The body lies off the frame's centre, so keeping the frame's centre would not be enough to
    // pass.
    const QPointF before = bodyExtent({single})->center();
    const std::vector<CanvasPiece> arranged = arrange({single}, CanvasArrangement::cleanUp);
    EXPECT_NEAR(bodyExtent(arranged)->center().x(), before.x(), 1e-9);
    EXPECT_NEAR(bodyExtent(arranged)->center().y(), before.y(), 1e-9);
    EXPECT_DOUBLE_EQ(arranged[0].r, 30);
}

TEST(CanvasArrangeTest, OrdersPackAndNeverOverlap) {
    std::vector<CanvasPiece> pieces = {piece(1, 0, 0, 10, 10, 0, "Sherd 10"),
                                       piece(2, 50, 0, 10, 30, 0, "sherd 2"),
                                       piece(3, 90, 0, 20, 10, 0, "Sherd 1")};
    pieces[0].added = 2;
    pieces[1].added = 0;
    pieces[2].added = 1;
    // Names compare by number and without case: 1, 2, 10. Pieces 1 and 3 tie at height 10 and are
    // expected in input order. Length means the longer side, so piece 2 (30) precedes piece 3
    // (20), although piece 3 is wider.
    const struct {
        CanvasArrangement by;
        std::vector<qint64> order;
    } cases[] = {
        {CanvasArrangement::name, {3, 2, 1}},
        {CanvasArrangement::height, {2, 1, 3}},
        {CanvasArrangement::length, {2, 3, 1}},
        {CanvasArrangement::added, {2, 3, 1}},
    };
    for (const auto& c : cases) {
        const std::vector<CanvasPiece> arranged = arrange(pieces, c.by);
        ASSERT_EQ(arranged.size(), 3u);
        // The result keeps the input order; just the positions show the arrangement.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(arranged[i].objectID, pieces[i].objectID);
        EXPECT_EQ(leftToRight(arranged), c.order) << int(c.by);
        for (size_t a = 0; a < 3; ++a)
            for (size_t b = a + 1; b < 3; ++b) {
                // Growing one body by 5.99 on each side checks for the gap of 6, with 0.01 left
                // for rounding.
                const QRectF first = *bodyExtent({arranged[a]}), second = *bodyExtent({arranged[b]});
                EXPECT_FALSE(first.adjusted(-5.99, -5.99, 5.99, 5.99).intersects(second)) << int(c.by);
            }
    }
}

TEST(CanvasArrangeTest, CleanUpReadsRowsByOverlappingHeights) {
    // Piece 2's top lies exactly on piece 1's bottom, so it joins that row; 3 starts a new row.
    const std::vector<CanvasPiece> pieces = {piece(1, 100, 0, 10, 20), piece(2, 0, 20, 10, 10),
                                             piece(3, 50, 31, 10, 10)};
    // The first row spans y 0 to 30, and 3 begins at 31. Within the row x decides, so 2 precedes
    // 1; sorting by x alone would give 2, 3, 1.
    const std::vector<CanvasPiece> arranged = arrange(pieces, CanvasArrangement::cleanUp);
    EXPECT_EQ(leftToRight(arranged), (std::vector<qint64>{2, 1, 3}));
}
