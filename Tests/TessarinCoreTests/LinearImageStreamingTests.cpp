/*
 * Holds the reading of a photograph in a stream to the same result as reading it whole. The tests
 * write small pictures into a temporary directory, read them back through LinearImage and compare
 * without tolerance, as file bytes or as floats. A picture that cannot be streamed must be
 * declined openly: srgbOfFile() then gives a null picture, and bandsOfFile() returns false without
 * having handed over a band.
 */
#include "Pictures/PictureFixtures.h"
#include "TessarinCore/Chart/ChartPictures.h"
#include "TessarinCore/Picture/ExportPictureWriting.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Picture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

using namespace tessarin;

namespace {

// Reads the file unparsed, so a comparison covers its headers and metadata as well as its picture
// data.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The streamed picture gives the JPEG the full development through floats gives, byte for byte: for
// a plain camera JPEG, one in a colour profile and one stored turned.
TEST(LinearImageStreaming, AStreamedPhotographWritesTheSameJpegAsItsFullDevelopment) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        vips::VImage image;
        int orientation;
    };
    const std::vector<Case> cases = {
        {"plain.jpg", test::levelNoise(300, 200), 1},
        {"adobe.jpg", test::inAdobeRgb(test::levelNoise(300, 200)), 1},
        {"turned.jpg", test::levelNoise(200, 300), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString original = dir.filePath(c.name);
        test::savePicture(c.image, original, c.orientation);
        const Picture streamed = LinearImage::srgbOfFile(original);
        // A null picture means the file was not streamed, and there would be nothing to compare
        // with the full development.
        ASSERT_FALSE(streamed.isNull());
        // The turned case is stored 200 by 300 and its orientation 6 is a quarter turn, so it too
        // must come out 300 by 200.
        EXPECT_EQ(streamed.width(), 300);
        EXPECT_EQ(streamed.height(), 200);
        const QString fromStream = dir.filePath(QStringLiteral("streamed-") + c.name);
        const QString fromFloats = dir.filePath(QStringLiteral("floats-") + c.name);
        // Both files get the same metadata text and the same last argument, so a differing byte
        // can only come from the two pictures.
        writeSrgbJpeg(streamed, fromStream, QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>"), 300.0);
        writeSrgbJpeg(LinearImage::of(ChartReader::decoded(original)), fromFloats,
                      QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>"), 300.0);
        EXPECT_EQ(bytesOf(fromStream), bytesOf(fromFloats));
    }
}

TEST(LinearImageStreaming, PicturesThatDoNotStreamAreLeftToTheFullDevelopment) {
    QTemporaryDir dir;
    const QString withAlpha = dir.filePath("alpha.png");
    // The added band is 255 throughout: having an alpha band is enough to be declined, even with
    // no see-through pixel.
    test::save(test::levelNoise(40, 30).bandjoin_const({255}), withAlpha);
    const QString missing = dir.filePath("missing.jpg");
    const QString raw = dir.filePath("camera.dng");
    test::writeDng(raw, 64, 48);
    for (const QString& path : {withAlpha, missing, raw})
        EXPECT_TRUE(LinearImage::srgbOfFile(path).isNull()) << path.toStdString();
}

// The bands, joined in the rows they were handed at, are the picture ofFile() reads whole, float for
// float, handed from the top down.
TEST(LinearImageStreaming, BandsOfAPhotographJoinToItsWholeReading) {
    QTemporaryDir dir;
    // The heights are odd, so bands of an even number of rows cannot divide them evenly, and a
    // last band of another height must land in place too. The picture with alpha, which
    // srgbOfFile() declines, is read in bands here.
    const std::vector<std::pair<const char*, vips::VImage>> cases = {
        {"plain.jpg", test::levelNoise(701, 523)},
        {"adobe.jpg", test::inAdobeRgb(test::levelNoise(301, 203))},
        {"alpha.png", test::levelNoise(97, 61).bandjoin_const({128})},
    };
    for (const auto& [name, image] : cases) {
        SCOPED_TRACE(name);
        const QString original = dir.filePath(name);
        if (QString(name).endsWith(".png"))
            test::save(image, original);
        else
            test::savePicture(image, original, 1);
        const LinearImage whole = LinearImage::ofFile(original);
        ASSERT_FALSE(whole.isEmpty());
        LinearImage joined;
        std::vector<int> tops;
        const bool read = LinearImage::bandsOfFile(
            original,
            [&](int width, int height) {
                // The size has to arrive before the first band, because the band callback copies
                // into the buffer laid out here.
                joined.width = width;
                joined.height = height;
                // The fill of -1 makes a row that no band covers show up as a difference from the
                // whole reading.
                joined.pixels.assign(std::size_t(width) * std::size_t(height) * 3, -1.0f);
            },
            [&](const LinearImage& band, int top) {
                // Inside a lambda ASSERT_EQ leaves only the lambda: a band of the wrong width is
                // not copied, and the reading goes on.
                ASSERT_EQ(band.width, joined.width);
                tops.push_back(top);
                // Pixels are three floats each, row after row: in the picture 701 wide, a band
                // with top 10 starts at float 10 * 701 * 3 = 21030.
                std::copy(band.pixels.begin(), band.pixels.end(),
                          joined.pixels.begin() +
                              std::ptrdiff_t(std::size_t(top) * std::size_t(band.width) * 3));
            });
        ASSERT_TRUE(read);
        EXPECT_EQ(joined.width, whole.width);
        EXPECT_EQ(joined.height, whole.height);
        EXPECT_TRUE(
            std::equal(joined.pixels.begin(), joined.pixels.end(), whole.pixels.begin(), whole.pixels.end()));
        EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end()));
    }
}

TEST(LinearImageStreaming, APhotographThatCannotBeReadTopToBottomHandsNoBand) {
    QTemporaryDir dir;
    const QString turned = dir.filePath("turned.jpg");
    // Upright, the top row of this picture is a stored column, spread over all 300 stored rows, so
    // the file's own row order cannot supply bands from the top down.
    test::savePicture(test::levelNoise(200, 300), turned, 6);
    const QString missing = dir.filePath("missing.jpg");
    for (const QString& path : {turned, missing}) {
        int bands = 0;
        EXPECT_FALSE(LinearImage::bandsOfFile(
            path, [](int, int) {}, [&](const LinearImage&, int) { ++bands; }))
            << path.toStdString();
        // The count is checked besides the result, since a caller would already have used a band
        // handed over before the refusal.
        EXPECT_EQ(bands, 0);
    }
}

} // namespace
