// Camera raw photographs developed as the sensor saw them: linear light, no brightening by the
// picture's own histogram, turned upright once, and read the ordinary way when LibRaw cannot.

#include "Pictures/PictureFixtures.h"
#include "Pictures/SyntheticPhotographs.h"
#include "TessarinCore/Chart/ChartPictures.h"
#include "TessarinCore/Chart/ChartProfile.h"
#include "TessarinCore/Chart/ChartReader.h"
#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>

using namespace tessarin;
using namespace tessarin::test;

namespace {

// A chart beside a sherd on grey card, photographed upright as a portrait.
Synthetic::Shot portraitWithChart() {
    Synthetic::Shot shot{.name = QStringLiteral("portrait, chart"),
                         .kind = Synthetic::Kind::sherd,
                         .lengthMm = 50,
                         .breadthMm = 38,
                         .angleDeg = 10,
                         .centreMm = {0, 45}};
    shot.chartAtMm = Point{-43, -60};
    shot.pxPerMm = 6, shot.tiltPct = 2, shot.width = 640, shot.height = 960, shot.seed = 21;
    shot.keepLinear = true;
    return shot;
}

// The light stored on its side: the upright picture turned a quarter anticlockwise, to be shown
// through orientation 6 (turned a quarter clockwise).
std::vector<float> onItsSide(const std::vector<float>& upright, int width, int height) {
    std::vector<float> stored(upright.size());
    for (int y = 0; y < width; ++y)
        for (int x = 0; x < height; ++x)
            for (int c = 0; c < 3; ++c)
                stored[3 * (size_t(y) * size_t(height) + size_t(x)) + size_t(c)] =
                    upright[3 * (size_t(x) * size_t(width) + size_t(width - 1 - y)) + size_t(c)];
    return stored;
}

// The chart read and profiled from the developed file, as a reference card is made.
std::optional<Standards::ColorMetrics> chartFit(const QString& path, const std::vector<Point>& cornersPx,
                                                int width, int height) {
    const LinearImage picture = ChartReader::developLinear(path, 1);
    if (picture.width != width || picture.height != height)
        return std::nullopt;
    std::vector<Point> fractions;
    for (const Point& p : cornersPx)
        fractions.push_back({p.x / width, p.y / height});
    const std::optional<ChartReading> reading = ChartReader::read(picture, fractions);
    if (!reading)
        return std::nullopt;
    const std::optional<std::vector<Triple>> squares = ChartReader::linearSquares(picture, *reading);
    if (!squares)
        return std::nullopt;
    const ToneCalibration tone = reading->tone().value_or(ToneCalibration{1, 0});
    const BalanceGains balance = reading->balance().value_or(BalanceGains{1, 1, 1});
    const std::optional<ChartProfile> profile = ChartProfile::fit(
        *squares, ChartProfile::Start{{tone.gain * balance.r, tone.gain * balance.g, tone.gain * balance.b},
                                      tone.lift});
    return profile ? profile->metrics() : std::nullopt;
}

} // namespace

// Grey steps from deep shadow to near the sensor's white come out at the light that fell on the
// sensor: a development that brightens by the histogram or takes another curve moves them all.
TEST(RawDevelopment, greyStepsDevelopToTheirOwnLinearLight) {
    QTemporaryDir dir;
    const std::vector<double> steps{0.01, 0.05, 0.18, 0.45, 0.7, 0.92};
    const int stepWidth = 40, width = stepWidth * int(steps.size()), height = 60;
    std::vector<float> light(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                light[3 * (size_t(y) * size_t(width) + size_t(x)) + size_t(c)] =
                    float(steps[size_t(x / stepWidth)]);
    const QString path = dir.filePath("steps.dng");
    writeDng(path, width, height, light, 1);

    const LinearImage developed = ChartReader::developLinear(path, 1);
    ASSERT_EQ(developed.width, width);
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i]);
        const auto mean = developed.areaAverage(int(i) * stepWidth + 10, 15, stepWidth - 20, 30);
        ASSERT_TRUE(mean);
        for (const double v : *mean)
            EXPECT_NEAR(v, steps[i], 0.02 * steps[i] + 0.0005);
    }
}

// A portrait raw, stored on its side: its upright size is a portrait's, reduced decoding takes the
// scale of that size, and the chart on it fits at least as well as on the same scene's JPEG.
TEST(RawDevelopment, aPortraitRawWithAChartIsUprightAndFitsAsWellAsItsJpeg) {
    QTemporaryDir dir;
    const Synthetic::Shot shot = portraitWithChart();
    const Synthetic::Photograph photo = Synthetic::take(shot);
    const QString raw = dir.filePath("portrait.dng"), jpeg = dir.filePath("portrait.jpg");
    writeDng(raw, shot.height, shot.width, onItsSide(photo.linear, shot.width, shot.height), 6);
    photo.image.save(jpeg, "JPEG", 95);

    const ImageSource source(raw);
    ASSERT_TRUE(source.isRaw());
    EXPECT_EQ(source.properties().pixelWidth, shot.height) << "as stored";
    EXPECT_EQ(source.properties().orientation, 6);
    EXPECT_EQ(ChartReader::uprightSize(raw), QSize(shot.width, shot.height));
    const Picture half = ChartReader::decoded(raw, 0.5);
    EXPECT_EQ(QSize(half.width(), half.height()), QSize(shot.width / 2, shot.height / 2));

    const std::vector<Point> corners = Synthetic::chartCornerSquaresPx(shot, photo);
    const std::optional<Standards::ColorMetrics> fromRaw = chartFit(raw, corners, shot.width, shot.height);
    const std::optional<Standards::ColorMetrics> fromJpeg = chartFit(jpeg, corners, shot.width, shot.height);
    ASSERT_TRUE(fromRaw && fromJpeg);
    std::printf("chart fit, mean / max ΔE2000: raw %.2f / %.2f, JPEG %.2f / %.2f\n", fromRaw->meanDE2000,
                fromRaw->maxDE2000, fromJpeg->meanDE2000, fromJpeg->maxDE2000);
    EXPECT_LE(fromRaw->meanDE2000, fromJpeg->meanDE2000);
    EXPECT_LT(fromRaw->maxDE2000, 3);
}

// A raw-named file that LibRaw does not take is developed as the picture it holds.
TEST(RawDevelopment, aRawLibRawCannotOpenIsDevelopedTheOrdinaryWay) {
    QTemporaryDir dir;
    const QString tiff = dir.filePath("not-a-mosaic.tif"), path = dir.filePath("not-a-mosaic.dng");
    save(drawMarked(120, 80), tiff);
    ASSERT_TRUE(QFile::rename(tiff, path));
    ASSERT_FALSE(ImageSource(path).isValid()) << "LibRaw took the file: it shows nothing here";

    const Picture full = ChartReader::develop(path, 1), half = ChartReader::develop(path, 0.5);
    ASSERT_FALSE(full.isNull());
    ASSERT_FALSE(half.isNull());
    EXPECT_EQ(QSize(full.width(), full.height()), QSize(120, 80));
    EXPECT_EQ(QSize(half.width(), half.height()), QSize(60, 40));
    EXPECT_EQ(ChartReader::developLinear(path, 1).width, 120);
    // What an export of an object with no card, look or dust decodes.
    const Picture decoded = ChartReader::decoded(path);
    EXPECT_EQ(QSize(decoded.width(), decoded.height()), QSize(120, 80));
    const std::vector<std::uint8_t> corner = render(full, 4, 4).srgb8Pixels();
    EXPECT_GT(corner[0], 180) << "the red top-left quarter";
    EXPECT_LT(corner[2], 90);
}
