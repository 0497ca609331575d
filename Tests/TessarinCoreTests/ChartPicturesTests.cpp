#include "TessarinCore/Chart/ChartPictures.h"
#include "TessarinCore/Picture/Picture.h"

#include "Pictures/PictureFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

class ChartPictures : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // 300 × 200 stored, shown upright as 200 × 300.
    QString onItsSide() {
        const QString path = dir.filePath(QStringLiteral("side.jpg"));
        test::save(test::drawMarked(300, 200), path);
        test::setExif(path, {{"Exif.Image.Orientation", "6"}});
        return path;
    }
};

TEST_F(ChartPictures, APhotographOnItsSideReportsAndDecodesUpright) {
    const QString path = onItsSide();
    EXPECT_EQ(ChartReader::uprightSize(path), QSize(200, 300));
    const Picture full = ChartReader::decoded(path);
    EXPECT_EQ(full.width(), 200);
    EXPECT_EQ(full.height(), 300);
    const Picture developed = ChartReader::develop(path, 1);
    EXPECT_EQ(developed.width(), 200);
    EXPECT_EQ(developed.height(), 300);
}

TEST_F(ChartPictures, ReducedDecodingAsksForTheScaledLongSideAndAtLeastOnePixel) {
    const QString path = onItsSide();
    const Picture half = ChartReader::develop(path, 0.5);
    EXPECT_EQ(half.width(), 100);
    EXPECT_EQ(half.height(), 150);
    const Picture tiny = ChartReader::decoded(path, 0.0001);
    EXPECT_EQ(std::max(tiny.width(), tiny.height()), 1);
}

TEST_F(ChartPictures, FilesThatAreNoPicturesOrNoRaws) {
    const QString fake = dir.filePath(QStringLiteral("fake.dng"));
    QFile file(fake);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a raw");
    file.close();
    EXPECT_FALSE(ChartReader::isRaw(fake));
    EXPECT_FALSE(ChartReader::isRaw(onItsSide()));
    EXPECT_FALSE(ChartReader::uprightSize(fake));
    EXPECT_TRUE(ChartReader::develop(fake, 0.5).isNull());
    EXPECT_TRUE(ChartReader::decoded(dir.filePath(QStringLiteral("missing.jpg"))).isNull());
}

} // namespace
