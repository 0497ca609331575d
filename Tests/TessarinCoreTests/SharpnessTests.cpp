/*
 * Tests the measuring of local blur in a picture and the FocusMap that holds the result tile by
 * tile. Synthetic checkerboards with a known edge blur go through Sharpness::measure together with
 * an object mask, and the resulting states, blur values and shares are compared with what was
 * drawn. Smaller tests cover the tile size, kernels and mask erosion used on the way. The rest
 * check the map's stored JSON form, which is coarser than the values in memory, and the grade an
 * assessment derives from a map.
 */
#include "TessarinCore/Assessment/AssessmentLevels.h"
#include "TessarinCore/Assessment/Sharpness.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>

using namespace tessarin;
using State = FocusMap::State;

namespace {

Sharpness::Mask fullMask(int width, int height, std::uint8_t alpha = 255) {
    return {std::vector<std::uint8_t>(std::size_t(width) * height, alpha), width, height};
}

// A checkerboard of 16-pixel squares whose edges are blurred by a Gaussian of the given width, drawn
// analytically so the edge profile is exact.
std::vector<std::uint8_t> blurredChecker(int width, int height, double sigma) {
    std::vector<std::uint8_t> pixels(std::size_t(width) * height);
    // Gives the share of light at a signed distance from an edge: 0.5 on the edge, towards 1 on
    // the positive side. A width of zero is handled as a plain step, since the formula would
    // divide by it.
    auto edge = [sigma](double distance) {
        return sigma <= 0 ? (distance >= 0 ? 1.0 : 0.0)
                          : 0.5 * (1 + std::erf(distance / (sigma * std::sqrt(2.0))));
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Distances to the nearest vertical and horizontal square boundary, signed by the square.
            const double px = x + 0.5, py = y + 0.5;
            // The pattern repeats every 32 pixels, two squares, with boundaries at 0, 16 and 32.
            // For px = 20.5 the distances are 20.5, 4.5 and 11.5, so sx is 4.5, and vx becomes
            // -4.5 because the point lies in the second square.
            const double fx = std::fmod(px, 32.0), fy = std::fmod(py, 32.0);
            const double sx = std::min({fx, std::abs(fx - 16), 32 - fx});
            const double sy = std::min({fy, std::abs(fy - 16), 32 - fy});
            const double vx = (fx < 16 ? 1 : -1) * sx, vy = (fy < 16 ? 1 : -1) * sy;
            const double tx = edge(vx), ty = edge(vy);
            // Gives 1 where both directions have the same sign and 0 where they differ, with a
            // smooth passage between.
            const double value = tx * ty + (1 - tx) * (1 - ty); // XOR of the two half-planes
            // Levels run from 40 to 220, which stays inside the 8-bit range, so the blurred edges
            // are not clipped.
            pixels[std::size_t(y) * width + x] = std::uint8_t(std::lround(40 + 180 * value));
        }
    return pixels;
}

} // namespace

TEST(SharpnessTest, TileSides) {
    // The cases fit a hundredth of the longer side, held between 32 and 160: 6000 gives 60, 1000
    // would give 10 and 20000 would give 200.
    EXPECT_EQ(Sharpness::tileSide(6000, 4000), 60);
    EXPECT_EQ(Sharpness::tileSide(1000, 800), 32);
    EXPECT_EQ(Sharpness::tileSide(20000, 100), 160);
    EXPECT_EQ(Sharpness::tileSide(9, 9), 32);
}

TEST(SharpnessTest, KernelsHaveDiscreteVariances) {
    const auto fine = Sharpness::gaussian(0.5);
    const auto coarse = Sharpness::gaussian(1.5);
    EXPECT_EQ(fine.taps.size(), 5u);
    EXPECT_EQ(coarse.taps.size(), 11u);
    // The variance is that of the sampled, cut-off taps and so falls below sigma squared: 0.2150
    // against 0.25, and 2.2435 against 2.25.
    EXPECT_NEAR(fine.variance, 0.2150, 1e-4);
    EXPECT_NEAR(coarse.variance, 2.2435, 1e-4);
    EXPECT_EQ(Sharpness::gaussian(0).taps, std::vector<float>{1.0f});
}

TEST(SharpnessTest, ErosionClearsBordersAndNearOffPixels) {
    Sharpness::Mask mask = fullMask(10, 5);
    mask.alpha[2 * 10 + 5] = 0;
    const auto kept = Sharpness::eroded(mask, 1, 0);
    const std::vector<bool> middle(kept.begin() + 20, kept.begin() + 30);
    // With a horizontal reach of 1 and a vertical reach of 0, the hole at column 5 also clears
    // columns 4 and 6, and columns 0 and 9 go because outside the mask counts as off.
    EXPECT_EQ(middle, (std::vector<bool>{false, true, true, true, false, false, false, true, true, false}));
    const auto down = Sharpness::eroded(fullMask(3, 5), 0, 2);
    EXPECT_EQ(std::count(down.begin(), down.end(), true), 3); // only the middle row stays
    EXPECT_EQ(fullMask(4, 4).takenIn(1).alpha[5], 255);
    EXPECT_EQ(fullMask(4, 4).takenIn(1).alpha[0], 0);
}

TEST(SharpnessTest, GuardsAndEmptyMasks) {
    const std::vector<std::uint8_t> small(9 * 9, 128);
    EXPECT_TRUE(Sharpness::measure(small, 9, 9, fullMask(9, 9)));
    EXPECT_FALSE(Sharpness::measure(small, 8, 9, fullMask(8, 9)));
    // Alpha 127 throughout leaves no object to measure, and the next call passes 50 pixels where
    // 81 are needed.
    EXPECT_FALSE(Sharpness::measure(small, 9, 9, fullMask(9, 9, 127)));
    EXPECT_FALSE(Sharpness::measure(std::span(small).first(50), 9, 9, fullMask(9, 9)));
}

TEST(SharpnessTest, UniformPictureIsNotJudgeable) {
    const std::vector<std::uint8_t> flat(256 * 256, 128);
    // The mask is 64 by 64 against a 256 by 256 picture, so the two need not have the same size.
    const auto map = Sharpness::measure(flat, 256, 256, fullMask(64, 64));
    ASSERT_TRUE(map);
    for (State state : map->states)
        EXPECT_EQ(state, State::notJudgeable);
    // With nothing judged the share is empty, not 0, which would read as wholly out of focus.
    EXPECT_FALSE(map->inFocusShare());
    EXPECT_DOUBLE_EQ(map->judgeableShare(), 0);
    EXPECT_DOUBLE_EQ(map->notJudgeableShare(), 1);
}

TEST(SharpnessTest, KnownBlurIsMeasured) {
    const int side = 320;
    const auto sharp = Sharpness::measure(blurredChecker(side, side, 0.6), side, side, fullMask(side, side));
    const auto soft = Sharpness::measure(blurredChecker(side, side, 3.0), side, side, fullMask(side, side));
    ASSERT_TRUE(sharp && soft);
    ASSERT_TRUE(sharp->inFocusShare() && soft->inFocusShare());
    EXPECT_GT(*sharp->inFocusShare(), 0.9);
    EXPECT_LT(*soft->inFocusShare(), 0.1);
    // An interior tile reads close to the drawn blur.
    const std::size_t middle = std::size_t(sharp->rows / 2) * sharp->columns + sharp->columns / 2;
    EXPECT_NEAR(soft->blur[middle], 3.0, 0.5);
    EXPECT_LT(sharp->blur[middle], 1.0);
}

TEST(SharpnessTest, OffObjectTilesAreSkipped) {
    const int side = 320;
    Sharpness::Mask left = fullMask(side, side, 0);
    // The object ends at x = 160, a multiple of the 32-pixel tile side, so no tile is split and
    // the last one lies wholly off the object.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side / 2; ++x)
            left.alpha[std::size_t(y) * side + x] = 255;
    const auto map = Sharpness::measure(blurredChecker(side, side, 0.6), side, side, left);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->states.back(), State::offObject);
    EXPECT_EQ(map->coverage.back(), 0);
    EXPECT_NEAR(map->objectArea(), side * side / 2.0, 1);
}

TEST(FocusMapTest, ShareNeedsTenthJudged) {
    // Ten equal tiles with one judged sit exactly at the limit of a tenth, which is still enough.
    // The share is 1 because it is taken over the judged area alone.
    FocusMap map{100, 10, 10, 10, 1, {}, {}, {}};
    for (int i = 0; i < 10; ++i) {
        map.states.push_back(i == 0 ? State::inFocus : State::notJudgeable);
        map.blur.push_back(i == 0 ? 1.0 : std::nan(""));
        map.coverage.push_back(1);
    }
    ASSERT_TRUE(map.inFocusShare());
    EXPECT_DOUBLE_EQ(*map.inFocusShare(), 1);
    // The object area shrinks along with it: 0.099 of 9.099 tiles is about 0.011.
    map.coverage[0] = 0.99 * 0.1; // judged area falls below a tenth of the object
    EXPECT_FALSE(map.inFocusShare());
}

TEST(FocusMapTest, StoredFormRoundTrips) {
    FocusMap map{64, 32, 32, 2, 1, {State::inFocus, State::offObject}, {1.43, std::nan("")}, {0.5, 0}};
    const QJsonObject json = map.toJson();
    EXPECT_EQ(json["states"].toString(), "20");
    const FocusMap back = FocusMap::fromJson(QJsonDocument::fromJson(QJsonDocument(json).toJson()).object());
    EXPECT_EQ(back.states, map.states);
    // Stored blur is rounded to steps of 0.05, so 1.43 returns as 1.45, and coverage to 255ths, so
    // 0.5 returns as 128 / 255.
    EXPECT_DOUBLE_EQ(back.blur[0], 1.45);
    EXPECT_TRUE(std::isnan(back.blur[1]));
    EXPECT_DOUBLE_EQ(back.coverage[0], 128 / 255.0);
    // Values already rounded survive another trip unchanged. The map holds a NaN, so its
    // comparison has to treat two NaN entries as equal.
    EXPECT_EQ(FocusMap::fromJson(back.toJson()), back);
    map.blur[0] = 40;
    // Larger blur is capped at 12.7, which is 254 steps of 0.05.
    EXPECT_DOUBLE_EQ(FocusMap::fromJson(map.toJson()).blur[0], 12.7);
}

TEST(FocusMapTest, RefusesOtherVersionsAndSizes) {
    const FocusMap map{320,
                       320,
                       32,
                       10,
                       10,
                       std::vector<State>(100),
                       std::vector<double>(100, 1),
                       std::vector<double>(100, 1)};
    QJsonObject json = map.toJson();
    json["version"] = 2;
    try {
        FocusMap::fromJson(json);
        // Reached only if nothing was thrown; without it an accepted map would pass unnoticed.
        FAIL();
    } catch (const FocusMapError& error) {
        EXPECT_EQ(error.kind(), FocusMapError::Case::earlierMeasure);
        EXPECT_EQ(error.key(), "version");
        EXPECT_EQ(error.message(), "an earlier measure");
    }
    // Starts from a fresh copy with the right version, so that the 99 states for 100 tiles are the
    // only fault.
    json = map.toJson();
    json["states"] = QString(99, '2');
    try {
        FocusMap::fromJson(json);
        FAIL();
    } catch (const FocusMapError& error) {
        EXPECT_EQ(error.key(), "states");
        EXPECT_EQ(error.message(), "a map of the wrong size");
    }
}

TEST(SharpnessTest, BlurOfKnownWidthGradesSharpnessRow) {
    const int side = 320;
    const std::vector<std::pair<double, Assessment::Level>> cases = {{0.6, Assessment::Level::reproduction},
                                                                     {3.0, Assessment::Level::recordShot}};
    for (const auto& [sigma, level] : cases) {
        const auto map =
            Sharpness::measure(blurredChecker(side, side, sigma), side, side, fullMask(side, side));
        ASSERT_TRUE(map);
        Assessment::Input input;
        // Only the focus reading is filled in, so the grade follows from the measured map alone.
        input.focus = Assessment::Reading<Assessment::Focus>::measured(Assessment::Focus::from(*map));
        EXPECT_EQ(Assessment::sharpness(input).allows, level) << sigma;
    }
}
