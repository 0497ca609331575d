#include "TessarinUI/Canvas/CanvasCaptionPlace.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

using namespace tessarin;

namespace {

constexpr double scale = 3; // stage points per millimetre

// Six rows of six 40 × 30 mm pieces packed a few millimetres apart, so that captions push each other
// aside and onto the neighbouring pieces.
std::vector<CanvasPiece> crowd() {
    std::vector<CanvasPiece> pieces;
    for (int i = 0; i < 36; ++i) {
        CanvasPiece piece;
        piece.objectID = 100 + i;
        piece.wMm = 40;
        piece.hMm = 30;
        piece.box = QRectF(4, 3, 32, 24);
        piece.x = (i % 6) * 46.0;
        piece.y = (i / 6) * 38.0;
        if (i % 5 == 0)
            piece.objectBox = QRectF(6, 5, 26, 18);
        if (i % 7 == 0)
            piece.r = 12;
        pieces.push_back(piece);
    }
    return pieces;
}

// An oval silhouette: only its middle is seen of a piece cut out by it.
QImage oval() {
    QImage mask(80, 60, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(4, 4, 72, 52));
    return mask;
}

struct Canvas {
    std::vector<CanvasPiece> pieces = crowd();
    std::map<qint64, QImage> silhouettes;
    // Every third piece is captioned wider than its object.
    std::map<qint64, QSizeF> sizes;

    std::vector<PieceShape> shapes() const {
        return pieceShapes(pieces, [&](const CanvasPiece& piece) {
            const auto found = silhouettes.find(piece.objectID);
            return found != silhouettes.end() ? found->second : QImage();
        });
    }
    std::vector<CaptionToPlace> captions() const {
        std::vector<CaptionToPlace> captions;
        for (const CanvasPiece& piece : pieces) {
            const QRectF object((piece.x + piece.box.x()) * scale, (piece.y + piece.box.y()) * scale,
                                piece.box.width() * scale, piece.box.height() * scale);
            const auto size = sizes.find(piece.objectID);
            captions.push_back({piece.objectID, QPointF(object.center().x(), object.bottom() + 22), object,
                                size != sizes.end() ? size->second : QSizeF(150, 34)});
        }
        return captions;
    }
    CanvasPiece& piece(qint64 id) {
        return *std::find_if(pieces.begin(), pieces.end(),
                             [&](const CanvasPiece& p) { return p.objectID == id; });
    }
};

} // namespace

// A piece dragged through the crowd, turned, cut out, a caption grown and a second piece dragged:
// after every change the places kept from the last frame are exactly those a placement from nothing
// gives, while the change moves captions of pieces that were not touched.
TEST(CanvasCaptionPlaces, KeptPlacesAreThoseOfAFreshPlacementAfterEveryChange) {
    Canvas canvas;
    CaptionPlaces kept;
    std::vector<QPointF> last = kept.place(canvas.captions(), canvas.shapes(), scale);
    int othersMoved = 0;
    const auto check = [&](const std::string& what) {
        const std::vector<CaptionToPlace> captions = canvas.captions();
        const std::vector<PieceShape> shapes = canvas.shapes();
        const std::vector<QPointF> now = kept.place(captions, shapes, scale);
        const std::vector<QPointF> fresh = CaptionPlaces().place(captions, shapes, scale);
        ASSERT_EQ(now.size(), fresh.size()) << what;
        for (size_t i = 0; i < now.size(); ++i) {
            ASSERT_EQ(now[i].x(), fresh[i].x()) << what << ", caption " << i;
            ASSERT_EQ(now[i].y(), fresh[i].y()) << what << ", caption " << i;
        }
        othersMoved += int(std::count_if(now.begin() + 1, now.end(), [&](const QPointF& p) {
            const size_t i = size_t(&p - now.data());
            return p != last[i];
        }));
        last = now;
    };
    for (int step = 0; step < 80; ++step) {
        canvas.piece(100).x = 3.7 * step;
        canvas.piece(100).y = 2.9 * step;
        check("first drag, step " + std::to_string(step));
    }
    canvas.piece(100).r = 30;
    check("turned");
    canvas.silhouettes[114] = oval();
    check("cut out");
    canvas.sizes[121] = QSizeF(260, 50);
    check("a caption grown");
    for (int step = 0; step < 60; ++step) {
        canvas.piece(135).x = 230 - 4.1 * step;
        canvas.piece(135).y = 190 - 3.3 * step;
        check("second drag, step " + std::to_string(step));
    }
    canvas.pieces.erase(canvas.pieces.begin() + 7);
    check("a piece taken away");
    EXPECT_GT(othersMoved, 50) << "the drags pushed the captions of untouched pieces";
}
