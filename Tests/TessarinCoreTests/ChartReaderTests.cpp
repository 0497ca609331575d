/*
 * Draws charts whose corners, camera matrix and light are known, reads them back and compares each
 * square with the value worked out from the scene. A reading starts either from a search of the
 * picture or from points given as fractions of its size, and both ways must yield the same squares
 * in the same order. Readings then go through linearSquares into ChartProfile::fit, which covers
 * the path from picture to correction. The closing tests need no chart picture: they check the
 * search copy's arithmetic, tone and balance on hand-made squares, and the stored names.
 */
#include "TessarinCore/Chart/ChartCalibration.h"
#include "TessarinCore/Chart/ChartGrid.h"
#include "TessarinCore/Chart/ChartProfile.h"
#include "TessarinCore/Chart/ChartReader.h"
#include "TessarinCore/Chart/GreyStrip.h"
#include "TessarinCore/Picture/JpegWriting.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Picture.h"

#include "Pictures/ChartRendering.h"
#include "TessarinCore/ColorSpace/SRGB.h"
#include "TestPaths.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace tessarin;
using test::ChartScene;

namespace {

// The scenes are drawn once for the whole suite: drawing is the slow part.
class ChartReaderTest : public ::testing::Test {
protected:
    // Perspective, a mixing camera and light falling by a third from left to right.
    static ChartScene unevenScene() {
        ChartScene scene;
        scene.camera = Mat3{{Triple{0.80, 0.15, 0.03}, Triple{0.08, 0.85, 0.07}, Triple{0.02, 0.12, 0.70}}};
        scene.lightLeft = 1.15;
        scene.lightRight = 0.8;
        return scene;
    }

    static const LinearImage& uneven() {
        // Rendered on the first call and then shared by the tests, so it is handed out const; a
        // test that needs another scene renders its own.
        static const LinearImage image = test::render(unevenScene());
        return image;
    }

    static void save(const LinearImage& image, const QString& name) {
        const std::vector<unsigned char> rgb = image.srgb8();
        // QImage only borrows the bytes, so rgb must live until save returns. The row length is
        // passed because the rows are packed without padding, while QImage would otherwise expect
        // each to start on a multiple of four bytes.
        QImage(rgb.data(), image.width, image.height, image.width * 3, QImage::Format_RGB888)
            .save(test::outputDir(QStringLiteral("chart")) + "/" + name);
    }

    // What each square should read: the camera's colour under the light at the square's centre.
    static void expectSquaresOf(const ChartReading& reading, const ChartScene& scene, double tolerance) {
        // A scene without patches of its own stands for the classic chart.
        const std::vector<Triple> patches = scene.patches.empty() ? test::classicPatches() : scene.patches;
        // Stops the helper before the loop indexes past a shorter reading.
        ASSERT_EQ(reading.squares.size(), patches.size());
        for (int i = 0; i < int(patches.size()); ++i) {
            // Squares run row by row: with six columns, square 18 is column 0 of row 3.
            const Point centre = test::patchCentre(scene, i % scene.columns, i / scene.columns);
            EXPECT_NEAR(reading.centres[size_t(i)].x, centre.x / scene.width, 0.004) << i;
            EXPECT_NEAR(reading.centres[size_t(i)].y, centre.y / scene.height, 0.004) << i;
            // The camera mixes first and the light scales the result, both in linear light; only
            // then is the value turned into a level. Scaling the level itself would give another
            // number, since the sRGB curve is not linear.
            const Triple recorded = scene.camera * patches[size_t(i)];
            const double light = test::lightAt(scene, centre);
            const ChartReading::RGB& got = reading.squares[size_t(i)];
            EXPECT_NEAR(got.r, SRGB::toLevel(recorded[0] * light), tolerance) << i;
            EXPECT_NEAR(got.g, SRGB::toLevel(recorded[1] * light), tolerance) << i;
            EXPECT_NEAR(got.b, SRGB::toLevel(recorded[2] * light), tolerance) << i;
        }
    }

    static std::vector<Point> cornerFractions(const ChartScene& scene) {
        std::vector<Point> out;
        // The corners come out of order, lower right first and upper right last in the chart's own
        // terms, so every reading from them also checks that the reader sorts them itself.
        for (const auto& [c, r] : {std::pair{5, 3}, std::pair{0, 0}, std::pair{0, 3}, std::pair{5, 0}}) {
            const Point p = test::patchCentre(scene, c, r);
            out.push_back({p.x / scene.width, p.y / scene.height});
        }
        return out;
    }
};

TEST_F(ChartReaderTest, FindsAChartInPerspectiveUnderUnevenLight) {
    save(uneven(), QStringLiteral("uneven-chart.png"));
    const std::vector<Point> centres = ChartReader::squares(uneven());
    // The search may miss up to six of the 24 squares. The check of the reading below still asks
    // for all of them, so read has to place any that were missed.
    EXPECT_GE(centres.size(), 18u);
    const auto reading = ChartReader::read(uneven());
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->found, ChartReading::Found::vision);
    EXPECT_EQ(reading->target, ChartReading::Target::classic);
    expectSquaresOf(*reading, unevenScene(), 2.5);
    ASSERT_TRUE(reading->tone());
    ASSERT_TRUE(reading->balance());
}

TEST_F(ChartReaderTest, PointedCornersReadTheSquaresTheSearchFinds) {
    const auto looked = ChartReader::read(uneven());
    const auto pointed = ChartReader::read(uneven(), cornerFractions(unevenScene()));
    ASSERT_TRUE(looked && pointed);
    EXPECT_EQ(pointed->found, ChartReading::Found::pointed);
    expectSquaresOf(*pointed, unevenScene(), 2.5);
    // Pointed and found centres need not coincide to the pixel, so the squares are allowed to
    // differ by one level.
    for (size_t i = 0; i < 24; ++i) {
        EXPECT_NEAR(pointed->squares[i].r, looked->squares[i].r, 1) << i;
        EXPECT_NEAR(pointed->squares[i].b, looked->squares[i].b, 1) << i;
    }
    // Strip ends of the wrong count are ignored: the corners are used.
    const auto withOneEnd =
        ChartReader::read(uneven(), cornerFractions(unevenScene()), std::vector<Point>{{0.5, 0.5}});
    ASSERT_TRUE(withOneEnd);
    EXPECT_EQ(withOneEnd->target, ChartReading::Target::classic);
}

TEST_F(ChartReaderTest, EmptyCornersGiveNoReadingAndNoSearch) {
    // An empty list is not the same as no list: corners were given but cannot be used, so the
    // reader must not fall back to searching. Passing std::nullopt is what leaves the search open.
    EXPECT_FALSE(ChartReader::read(uneven(), std::vector<Point>{}));
}

TEST_F(ChartReaderTest, AChartUpsideDownReadsInTheSameSquareOrder) {
    ChartScene scene;
    // The chart's first corner is placed at the lower right and the others follow round, which
    // turns the chart by half a turn.
    scene.corners = {Point{1250, 950}, Point{330, 900}, Point{300, 250}, Point{1300, 300}};
    const LinearImage image = test::render(scene);
    save(image, QStringLiteral("upside-down-chart.png"));
    const auto reading = ChartReader::read(image);
    ASSERT_TRUE(reading);
    expectSquaresOf(*reading, scene, 1.5);
    // Square 0 lies at the picture's lower right, the white square at its upper right.
    EXPECT_GT(reading->centres[0].y, 0.6);
    // Square 18 opens the chart's last row, which now lies at the top.
    EXPECT_LT(reading->centres[18].y, 0.4);
}

TEST_F(ChartReaderTest, AChartAtThePicturesEdgeIsNotRead) {
    ChartScene scene;
    scene.width = 900;
    scene.height = 620;
    // The chart fills the 900 × 620 picture from edge to edge and starts two pixels outside it.
    scene.corners = {Point{-2, 0}, Point{898, 0}, Point{898, 618}, Point{-2, 618}};
    const LinearImage image = test::render(scene);
    // The corner squares' sample squares reach outside the picture.
    std::vector<Point> corners = cornerFractions(scene);
    // In a picture 900 wide, 0.004 lies 3.6 pixels from the left edge and 0.996 as far from the
    // right; the heights stay as they were.
    for (Point& p : corners)
        p.x = p.x < 0.5 ? 0.004 : 0.996;
    // A sample that is partly outside refuses the whole reading; it is not cut down to the part
    // that can be seen.
    EXPECT_FALSE(ChartReader::read(image, corners));
}

TEST_F(ChartReaderTest, AGreyCardIsNoClassicChart) {
    ChartScene scene;
    scene.patches.assign(24, Triple{0.18, 0.18, 0.18});
    const std::vector<Triple> neutral = test::classicPatches();
    // The last six squares keep their true greys while the 18 colours are one flat grey. A check
    // of the neutral row alone would accept this card, so the colours have to count as well.
    std::copy(neutral.begin() + 18, neutral.end(), scene.patches.begin() + 18);
    const LinearImage image = test::render(scene);
    // Pointing at the corners does not get round the check: the card is refused with them and
    // without them.
    EXPECT_FALSE(ChartReader::read(image, cornerFractions(scene)));
    EXPECT_FALSE(ChartReader::read(image));
}

TEST_F(ChartReaderTest, AStripReadsTheSameFromEitherEndAndIsFoundAlone) {
    ChartScene scene;
    scene.columns = 8;
    scene.rows = 1;
    scene.patches = test::stripPatches();
    // Seen square on, turned a little: steps evenly spaced in the picture, as a strip read from its
    // two ends assumes.
    scene.corners = {Point{260, 520}, Point{1380, 470}, Point{1375, 640}, Point{255, 690}};
    scene.lightLeft = 0.95;
    scene.lightRight = 1.05;
    const LinearImage image = test::render(scene);
    save(image, QStringLiteral("grey-strip.png"));
    // Turns a step's centre into the fractions of width and height that read expects.
    auto fraction = [&scene](int step) {
        const Point p = test::patchCentre(scene, step, 0);
        return Point{p.x / scene.width, p.y / scene.height};
    };
    const auto fromLight =
        ChartReader::read(image, std::nullopt, std::vector<Point>{fraction(0), fraction(7)});
    const auto fromDark =
        ChartReader::read(image, std::nullopt, std::vector<Point>{fraction(7), fraction(0)});
    ASSERT_TRUE(fromLight && fromDark);
    // The squares come out in the strip's own order whichever end is named first, and equal to the
    // last bit. The centres below get a tiny tolerance, as a position worked out from the other
    // end may round differently.
    EXPECT_EQ(fromLight->squares, fromDark->squares);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(fromLight->centres[i].x, fromDark->centres[i].x, 1e-12);
        EXPECT_NEAR(fromLight->centres[i].y, fromDark->centres[i].y, 1e-12);
    }
    EXPECT_EQ(fromLight->target, ChartReading::Target::enhancement);
    EXPECT_EQ(fromLight->found, ChartReading::Found::pointed);
    expectSquaresOf(*fromLight, scene, 1.5);
    // Tone is given for the classic target only, so a strip that was read well still has none.
    EXPECT_FALSE(fromLight->tone());

    // Without corners or ends the search has to find the strip and tell it from a classic chart by
    // itself.
    const auto looked = ChartReader::read(image);
    ASSERT_TRUE(looked);
    EXPECT_EQ(looked->found, ChartReading::Found::vision);
    EXPECT_EQ(looked->target, ChartReading::Target::enhancement);
    expectSquaresOf(*looked, scene, 1.5);
}

TEST_F(ChartReaderTest, ProfileFittedToARenderedChartBringsItWithinReproductionTolerance) {
    ChartScene scene = unevenScene();
    // The light is made even because one matrix and one offset serve the whole chart; a fall of
    // light from left to right would be left over as an error.
    scene.lightLeft = scene.lightRight = 0.9;
    const LinearImage image = test::render(scene);
    const auto reading = ChartReader::read(image);
    ASSERT_TRUE(reading);
    // The fit needs linear values, which are taken from the image at the squares of the reading;
    // the reading's own squares are sRGB levels.
    const auto linear = ChartReader::linearSquares(image, *reading);
    ASSERT_TRUE(linear);
    ASSERT_EQ(linear->size(), 24u);
    const auto profile = ChartProfile::fit(*linear);
    ASSERT_TRUE(profile);
    const auto metrics = profile->metrics();
    ASSERT_TRUE(metrics);
    // The reproduction level's limits: mean ΔE2000 at most 3, 90th percentile at most 6.
    EXPECT_LE(metrics->meanDE2000, 3);
    EXPECT_LE(metrics->p90DE2000, 6);
    EXPECT_LT(metrics->meanDE2000, 1) << "a linear camera is undone almost exactly";
}

// Warm light lowers the blue a camera records, cool light the red.
struct ColoredLight {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores; hence deepCool in one word.
    const char* name;
    double redGain;
    double blueGain;
};

class ChartUnderColoredLight : public ::testing::TestWithParam<ColoredLight> {
protected:
    static ChartScene scene(const ColoredLight& light) {
        ChartScene scene;
        // Only the diagonal is set, so the light scales red and blue against a fixed green and no
        // channel leaks into another.
        scene.camera = Mat3{{Triple{light.redGain, 0, 0}, Triple{0, 1, 0}, Triple{0, 0, light.blueGain}}};
        scene.lightLeft = scene.lightRight = 0.9;
        return scene;
    }
};

TEST_P(ChartUnderColoredLight, IsFoundAndItsProfileTakesOutTheCast) {
    const LinearImage image = test::render(scene(GetParam()));
    const auto reading = ChartReader::read(image);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->target, ChartReading::Target::classic);
    const auto linear = ChartReader::linearSquares(image, *reading);
    ASSERT_TRUE(linear);
    const auto profile = ChartProfile::fit(*linear);
    ASSERT_TRUE(profile);
    // Holds the same squares with no fit applied, so metrics() gives the error before correction
    // on the same footing as the one after it.
    ChartProfile uncorrected;
    uncorrected.squares = *linear;
    const auto before = uncorrected.metrics();
    const auto after = profile->metrics();
    ASSERT_TRUE(before && after);
    // Even the neutral light leaves an error to take out, because the scene is lit at 0.9. Were
    // the first error zero, this strict comparison could not hold.
    EXPECT_LT(after->meanDE2000, before->meanDE2000 / 3);
}

TEST_P(ChartUnderColoredLight, AGreyCardIsStillNoChart) {
    // A cast tints the card but leaves its 18 squares alike: under the tungsten gains each records
    // (0.162, 0.162, 0.081), that is 0.18 × 0.9 with blue halved. Colour against neutral grey must
    // therefore not be taken as the mark of a chart.
    ChartScene grey = scene(GetParam());
    grey.patches.assign(24, Triple{0.18, 0.18, 0.18});
    const std::vector<Triple> neutral = test::classicPatches();
    std::copy(neutral.begin() + 18, neutral.end(), grey.patches.begin() + 18);
    const LinearImage image = test::render(grey);
    EXPECT_FALSE(ChartReader::read(image));
}

// Each of the five lights runs both tests above, which makes ten; the function at the end names
// them after the light.
INSTANTIATE_TEST_SUITE_P(Gains, ChartUnderColoredLight,
                         ::testing::Values(ColoredLight{"neutral", 1, 1}, ColoredLight{"warm", 1, 0.75},
                                           ColoredLight{"tungsten", 1, 0.5}, ColoredLight{"cool", 0.75, 1},
                                           ColoredLight{"deepCool", 0.5, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChartReaderTest, ReadsAChartPhotographFromItsFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.jpg"));
    writeJpeg(uneven().toPicture(), path, 0.92);
    const auto reading = ChartReader::read(path);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->found, ChartReading::Found::vision);
    // The tolerance is wider than the 2.5 levels used for the same scene in memory, as JPEG
    // compression shifts the values a little.
    expectSquaresOf(*reading, unevenScene(), 4);
    EXPECT_FALSE(ChartReader::read(dir.filePath(QStringLiteral("missing.jpg"))));
}

// The search copy is brightened after it is brought down: float for float the copy of the picture
// brightened whole, from the darkest shadows to highlights past white and over uneven reductions.
TEST(ChartSearchCopy, BrightenedWhenBroughtDownIsThePictureBrightenedWhole) {
    // Sizes and factors are chosen so that the reduction does not come out even: 33 × 17 at a half
    // would be 16.5 × 8.5, and 2000 / 4001 takes the long side to 2000.
    for (const auto& [width, height, factor] :
         {std::tuple{4001, 2667, 2000.0 / 4001}, std::tuple{1237, 1901, 0.37}, std::tuple{33, 17, 0.5}}) {
        SCOPED_TRACE(width);
        LinearImage picture{width, height, LinearPixels(std::size_t(width) * std::size_t(height) * 3)};
        // A fixed seed for each width gives the same pixels on every run, so a failure can be
        // repeated.
        std::uint32_t state = 12345u + std::uint32_t(width);
        for (float& v : picture.pixels) {
            // Unsigned arithmetic wraps at 32 bits, which this generator relies on. The shift
            // below drops the low eight bits, the least random ones, and leaves a fraction from 0
            // to just under 1, so the exponent runs from -14 to just under 1.
            state = state * 1664525u + 1013904223u;
            // Levels spread over many stops, as a photograph's linear light is.
            v = float(std::exp2(-14.0 + 15.0 * double(state >> 8) / double(1u << 24)));
        }
        const LinearImage whole = picture.exposureAdjusted(2).reduced(factor);
        // The orders agree only if brightening does not cut values at white. Brightened values of
        // 0.5 and 2 average 1.25, but cut at 1 beforehand they would average 0.75.
        const LinearImage brought = picture.reduced(factor).exposureAdjusted(2);
        ASSERT_EQ(brought.width, whole.width);
        ASSERT_EQ(brought.height, whole.height);
        EXPECT_TRUE(std::equal(brought.pixels.begin(), brought.pixels.end(), whole.pixels.begin(),
                               whole.pixels.end()));
    }
}

TEST(ChartReadingTest, ToneSkipsClippedSquaresAndBalanceNeedsLightGreys) {
    ChartReading reading;
    // The first 18 squares only fill the places of the colours, so that the greys land at 18 to
    // 23, where the neutral row is read.
    reading.squares.assign(18, ChartReading::RGB{120, 60, 60});
    // From light to dark; 254 and 2 are too near the ends of the scale to be trusted and would
    // pull the line off the other four.
    for (double level : {254.0, 200.0, 160.0, 122.0, 85.0, 2.0})
        reading.squares.push_back({level, level, level});
    const auto tone = reading.tone();
    ASSERT_TRUE(tone);
    // Only the four unclipped squares, which lie on the nominal levels: the identity line.
    EXPECT_NEAR(tone->gain, 1, 1e-9);
    EXPECT_NEAR(tone->lift, 0, 1e-9);
    const auto balance = reading.balance();
    ASSERT_TRUE(balance);
    EXPECT_EQ(*balance, (BalanceGains{1, 1, 1}));
    // Takes the blue from the greys at 200 and 160. The darker ones at 122 and 85 are untouched,
    // yet they do not stand in for them, so no balance is given.
    reading.squares[19].b = 0;
    reading.squares[20].b = 0;
    EXPECT_FALSE(reading.balance());
    // The squares stay as they are; the target alone now withholds the tone.
    reading.target = ChartReading::Target::enhancement;
    EXPECT_FALSE(reading.tone());
}

TEST(ChartReadingTest, RawValuesOfFoundAndTarget) {
    EXPECT_EQ(toString(ChartReading::Found::vision), QStringLiteral("vision"));
    EXPECT_EQ(foundFromString(QStringLiteral("pointed")), ChartReading::Found::pointed);
    EXPECT_EQ(targetFromString(QStringLiteral("enhancement")), ChartReading::Target::enhancement);
    EXPECT_EQ(toString(ChartReading::Target::classic), QStringLiteral("classic"));
    // Names are matched with their case, and unknown text gives an empty result instead of a
    // default.
    EXPECT_FALSE(foundFromString(QStringLiteral("Vision")));
    EXPECT_FALSE(targetFromString(QString()));
}

} // namespace
