#include "TessarinCore/Picture/JpegLuma.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdlib>

using namespace tessarin;

namespace {

// Coloured bands and a dark square: every channel differs, so a wrong weighing shows.
QImage scene() {
    QImage picture(240, 160, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixelColor(x, y, QColor::fromHsv((x * 3) % 360, 40 + y, 60 + y));
    QPainter(&picture).fillRect(100, 60, 40, 40, QColor(20, 30, 25));
    return picture;
}

} // namespace

// The luma read from the file is the file's colours decoded and weighed 0.299/0.587/0.114, up to
// the rounding of the colours, at the size the file stores.
TEST(JpegLuma, aColourFileReadsAsItsColoursWeighedToGrey) {
    QTemporaryDir folder;
    const QString path = folder.filePath("scene.jpg");
    ASSERT_TRUE(scene().save(path, "JPEG", 92));
    const QImage colours = QImage(path).convertToFormat(QImage::Format_RGB32);
    const std::optional<GrayImage> grey = jpegLuma(path);
    ASSERT_TRUE(grey);
    ASSERT_EQ(grey->width, 240);
    ASSERT_EQ(grey->height, 160);
    int worst = 0;
    for (int y = 0; y < grey->height; ++y)
        for (int x = 0; x < grey->width; ++x) {
            const QRgb c = colours.pixel(x, y);
            const int weighed = int(std::lround(0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c)));
            worst = std::max(worst, std::abs(weighed - int(grey->at(x, y))));
        }
    EXPECT_LE(worst, 2);
}

// Anything but a whole JPEG gives no picture, so the caller decodes it its own way.
TEST(JpegLuma, whatIsNotAWholeJpegReadsAsNone) {
    QTemporaryDir folder;
    const QString jpeg = folder.filePath("scene.jpg"), png = folder.filePath("scene.png"),
                  cut = folder.filePath("cut.jpg"), grey = folder.filePath("grey.jpg");
    ASSERT_TRUE(scene().save(jpeg, "JPEG", 92));
    ASSERT_TRUE(scene().save(png, "PNG"));
    ASSERT_TRUE(scene().convertToFormat(QImage::Format_Grayscale8).save(grey, "JPEG", 92));
    QFile whole(jpeg);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile half(cut);
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    half.write(whole.read(whole.size() / 2));
    half.close();

    EXPECT_TRUE(jpegLuma(grey)) << "a grey JPEG is read too";
    for (const QString& path : {png, cut, folder.filePath("missing.jpg")})
        EXPECT_FALSE(jpegLuma(path)) << path.toStdString();
}
