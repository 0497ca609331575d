#include "TessarinUI/Kit/TallFills.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace tessarin;

namespace {

QImage filled(double ratio, const QRectF& rect, bool inPieces) {
    QImage image(QSize(64, 700), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(40, 90, 160));
    QPainter painter(&image);
    // Translucent, so that a row filled twice or left out shows.
    const QColor color(250, 240, 10, 90);
    if (inPieces)
        fillTall(painter, rect, color);
    else
        painter.fillRect(rect, color);
    painter.end();
    return image;
}

// A tall fill made in pieces covers each pixel exactly as one fill does, whatever the rectangle's
// fractions and the screen's scale.
TEST(TallFills, ATallFillInPiecesCoversWhatOneFillCovers) {
    const std::vector<QRectF> rects = {QRectF(3, 0, 1, 700),       QRectF(0, 0, 20, 600),
                                       QRectF(5.4, 2.6, 1, 433.3), QRectF(10, 17.5, 30, 90),
                                       QRectF(1, 1, 2, 0.4),       QRectF(0, 650, 64, 40)};
    for (const double ratio : {1.0, 1.25, 2.0, 3.0})
        for (const QRectF& rect : rects) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", rect " << rect.x() << " " << rect.y()
                                            << " " << rect.width() << " " << rect.height());
            EXPECT_EQ(filled(ratio, rect, true), filled(ratio, rect, false));
        }
}

} // namespace
