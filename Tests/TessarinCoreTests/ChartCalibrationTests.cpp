/*
 * Checks the sRGB transfer curve and the two corrections built on measured chart squares.
 * ToneCalibration fits a gain and an offset in linear light, while its inputs, outputs and
 * residual are levels from 0 to 255. NeutralBalance finds one gain per channel. Input that allows
 * no answer gives an empty optional or NaN.
 */
#include "TessarinCore/Chart/ChartCalibration.h"
#include "TessarinCore/ColorSpace/SRGB.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessarin;

namespace {

TEST(SRGBTest, TransferCurveEndsAndSegments) {
    EXPECT_EQ(SRGB::toLinear(255), 1);
    EXPECT_EQ(SRGB::toLinear(300), 1);
    EXPECT_EQ(SRGB::toLinear(-5), 0);
    EXPECT_EQ(SRGB::toLinear(std::nan("")), 0);
    // 10 / 255 is about 0.039, on the straight part of the curve near black, which ends at
    // 0.04045. In the round trip below, 10.4 lies just past that point.
    EXPECT_DOUBLE_EQ(SRGB::toLinear(10), 10.0 / 255 / 12.92);
    EXPECT_DOUBLE_EQ(SRGB::toLevel(2), 255);
    EXPECT_EQ(SRGB::toLevel(-1), 0);
    EXPECT_EQ(SRGB::toLevel(std::nan("")), 0);
    EXPECT_NEAR(SRGB::toLevel(0.5), 187.5, 0.1);
    EXPECT_NE(SRGB::toLevel(0.5), std::round(SRGB::toLevel(0.5)));
    for (double level : {0.0, 3.0, 10.4, 127.0, 200.25, 255.0})
        EXPECT_NEAR(SRGB::toLevel(SRGB::toLinear(level)), level, 1e-9);
}

TEST(ToneCalibrationTest, FitNeedsTwoDistinctMeasuredLevels) {
    EXPECT_FALSE(ToneCalibration::fit({100}, {120}));
    EXPECT_FALSE(ToneCalibration::fit({100, 90}, {120}));
    // Three squares, but one measured level: no line can be fitted without a spread.
    EXPECT_FALSE(ToneCalibration::fit({100, 100, 100}, {240, 160, 52}));
}

TEST(ToneCalibrationTest, TwoSquaresGiveTheExactLineThroughThem) {
    const auto tone = ToneCalibration::fit({200, 100}, {243, 122});
    ASSERT_TRUE(tone);
    EXPECT_NEAR(tone->apply(200), 243, 1e-9);
    EXPECT_NEAR(tone->apply(100), 122, 1e-9);
    // The slope is taken between linear values. Between the levels it would be 121 / 100 = 1.21,
    // which is a different number.
    const double gain =
        (SRGB::toLinear(243) - SRGB::toLinear(122)) / (SRGB::toLinear(200) - SRGB::toLinear(100));
    EXPECT_NEAR(tone->gain, gain, 1e-12);
    EXPECT_NEAR(tone->residualRMS({200, 100}, {243, 122}), 0, 1e-9);
}

TEST(ToneCalibrationTest, ApplyClampsAndResidualOfUnusableListsIsNaN) {
    const ToneCalibration bright{3, 0.1};
    EXPECT_DOUBLE_EQ(bright.apply(250), 255);
    EXPECT_TRUE(std::isnan(bright.residualRMS({}, {})));
    EXPECT_TRUE(std::isnan(bright.residualRMS({1, 2}, {1})));
    const ToneCalibration identity{1, 0};
    // The errors are 3 and -4 levels, so the result is the root of 12.5, about 3.54.
    EXPECT_NEAR(identity.residualRMS({100, 50}, {103, 46}), std::sqrt((9.0 + 16.0) / 2), 1e-9);
}

TEST(NeutralBalanceTest, GainsKeepTheMeanLevel) {
    EXPECT_FALSE(NeutralBalance::gains(100, 100, 0));
    EXPECT_FALSE(NeutralBalance::gains(-1, 100, 100));
    // The mean is 100, so the gains are 100 / 50, 100 / 100 and 100 / 150.
    const auto gains = NeutralBalance::gains(50, 100, 150);
    ASSERT_TRUE(gains);
    EXPECT_DOUBLE_EQ(gains->r, 2);
    EXPECT_DOUBLE_EQ(gains->g, 1);
    EXPECT_DOUBLE_EQ(gains->b, 2.0 / 3);
}

} // namespace
