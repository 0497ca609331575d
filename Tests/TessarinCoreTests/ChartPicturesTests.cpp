/*
 * Decodes small pictures made on the spot and compares their size and pixels with known values or
 * with libvips. Each test writes its files into the fixture's temporary directory, then asks
 * ChartReader for the upright size, the decoded picture or the developed one. Orientation has to
 * be applied before sizes are compared, so the expected sizes are those of the upright picture,
 * not of the stored one. The last test holds the failure side: unreadable input comes back as an
 * empty result, not as an exception.
 */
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
    // GoogleTest builds a new fixture for each test, so tests can reuse file names; the directory
    // goes when the test ends.
    QTemporaryDir dir;

    // 300 × 200 stored, shown upright as 200 × 300.
    QString onItsSide() {
        const QString path = dir.filePath(QStringLiteral("side.jpg"));
        test::save(test::drawMarked(300, 200), path);
        // Orientation 6 asks the viewer for a quarter turn. It is written into the saved file, so
        // the stored pixels stay 300 × 200 and only a reader that honours the tag reports 200 ×
        // 300.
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
    // The long side of 300 times 0.0001 is 0.03, which would round to no pixels at all; the size
    // must stop at one.
    const Picture tiny = ChartReader::decoded(path, 0.0001);
    EXPECT_EQ(std::max(tiny.width(), tiny.height()), 1);
}

// A JPEG brought down to a half, a quarter or an eighth of sides that divide by it is decoded at that
// size, which gives a picture within a level of the one decoded whole and reduced; other scales and
// sides give the reduced full picture itself.
TEST_F(ChartPictures, AReducedJpegDecodesWithinALevelOfTheWholeOneReduced) {
    struct Case {
        const char* name;
        QSize stored;
        int orientation;
        double scale;
        QSize upright;
        bool exact;
        bool adobeRgb = false;
    };
    // Upright sizes are the scaled sides rounded: 800 / 3 = 266.67 gives 267, and 801 × 0.5 =
    // 400.5 gives 401.
    const std::vector<Case> cases = {
        {"half", {800, 600}, 1, 0.5, {400, 300}, false},
        {"quarter, on its side", {800, 600}, 6, 0.25, {150, 200}, false},
        {"an eighth", {800, 600}, 1, 0.125, {100, 75}, false},
        {"a third", {800, 600}, 1, 1.0 / 3, {267, 200}, true},
        {"half, odd sides", {801, 601}, 1, 0.5, {401, 301}, true},
        {"half, an odd short side", {800, 601}, 1, 0.5, {400, 301}, true},
        {"half, in Adobe RGB", {800, 600}, 1, 0.5, {400, 300}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("%1.jpg").arg(c.name));
        const vips::VImage scene = test::drawScene(4, c.stored.width(), c.stored.height());
        test::savePicture(c.adobeRgb ? test::inAdobeRgb(scene) : scene, path, c.orientation);
        const int longSide = std::max(c.upright.width(), c.upright.height());
        // The thumbnail is fitted into a square box of the long side, so the same call serves
        // upright and turned pictures: 150 × 200 goes into 200 × 200.
        vips::VImage reference = vips::VImage::thumbnail(
            path.toUtf8().constData(), longSide,
            vips::VImage::option()->set("height", longSide)->set("size", VIPS_SIZE_DOWN));
        // Decoded pixels are compared as sRGB bytes, so a reference that still carries a profile
        // is converted first; otherwise the Adobe RGB case would compare numbers from two colour
        // spaces.
        if (reference.get_typeof(VIPS_META_ICC_NAME) != 0)
            reference = reference.icc_transform("srgb", vips::VImage::option()
                                                            ->set("embedded", true)
                                                            ->set("intent", VIPS_INTENT_RELATIVE)
                                                            ->set("depth", 8));
        const Picture reduced = ChartReader::decoded(path, c.scale);
        ASSERT_EQ(QSize(reduced.width(), reduced.height()), c.upright);
        ASSERT_EQ(QSize(reference.width(), reference.height()), c.upright);
        const std::vector<std::uint8_t> pixels = reduced.srgb8Pixels();
        std::size_t size = 0;
        auto* expected = static_cast<std::uint8_t*>(reference.write_to_memory(&size));
        ASSERT_EQ(size, pixels.size());
        double difference = 0;
        int largest = 0;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const int d = std::abs(int(pixels[i]) - int(expected[i]));
            difference += d;
            largest = std::max(largest, d);
        }
        // libvips hands over a buffer allocated by GLib, so it is released with g_free and not
        // with delete.
        g_free(expected);
        // Inexact cases bound the mean over all samples, so a single sample may differ by more
        // than a level.
        if (c.exact)
            EXPECT_EQ(largest, 0);
        else
            EXPECT_LT(difference / double(pixels.size()), 1.0);
    }
}

TEST_F(ChartPictures, FilesThatAreNoPicturesOrNoRaws) {
    const QString fake = dir.filePath(QStringLiteral("fake.dng"));
    QFile file(fake);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a raw");
    // Closing writes out the buffered text before the reader opens the same path.
    file.close();
    EXPECT_FALSE(ChartReader::isRaw(fake));
    EXPECT_FALSE(ChartReader::isRaw(onItsSide()));
    EXPECT_FALSE(ChartReader::uprightSize(fake));
    EXPECT_TRUE(ChartReader::develop(fake, 0.5).isNull());
    EXPECT_TRUE(ChartReader::decoded(dir.filePath(QStringLiteral("missing.jpg"))).isNull());
}

} // namespace
