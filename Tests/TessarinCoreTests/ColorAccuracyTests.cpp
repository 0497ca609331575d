/*
 * Checks the colour arithmetic behind the chart measurements from the bottom up: the CIEDE2000
 * distance, the conversions between Lab and linear sRGB, the percentile, and the metrics that
 * combine them. The reference squares from colorChecker2005 serve as input to most of the later
 * tests, either unchanged or shifted by known amounts, so the expected metrics can be worked out
 * by hand. The last test runs the same colours through the 8-bit path and the linear path and
 * expects both to agree. The tests share constant data only and can run in any order.
 */
#include "TessarinCore/Chart/ChartCalibration.h"
#include "TessarinCore/Chart/ColorAccuracy.h"
#include "TessarinCore/ColorSpace/SRGB.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessarin;

namespace {

struct De2000Pair {
    Triple lab1;
    Triple lab2;
    double expected;
};

// G. Sharma, W. Wu and E. N. Dalal, "The CIEDE2000 color-difference formula: implementation notes,
// supplementary test data, and mathematical observations", Color Research and Application 30(1),
// 2005, pp. 21-30, Table 1: all 34 pairs, given there to four decimals.
const De2000Pair kSharmaTable[] = {
    {{50.0000, 2.6772, -79.7751}, {50.0000, 0.0000, -82.7485}, 2.0425},
    {{50.0000, 3.1571, -77.2803}, {50.0000, 0.0000, -82.7485}, 2.8615},
    {{50.0000, 2.8361, -74.0200}, {50.0000, 0.0000, -82.7485}, 3.4412},
    {{50.0000, -1.3802, -84.2814}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, -1.1848, -84.8006}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, -0.9009, -85.5211}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, 0.0000, 0.0000}, {50.0000, -1.0000, 2.0000}, 2.3669},
    {{50.0000, -1.0000, 2.0000}, {50.0000, 0.0000, 0.0000}, 2.3669},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0009}, 7.1792},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0010}, 7.1792},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0011}, 7.2195},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0012}, 7.2195},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0009, -2.4900}, 4.8045},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0010, -2.4900}, 4.8045},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0011, -2.4900}, 4.7461},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 0.0000, -2.5000}, 4.3065},
    {{50.0000, 2.5000, 0.0000}, {73.0000, 25.0000, -18.0000}, 27.1492},
    {{50.0000, 2.5000, 0.0000}, {61.0000, -5.0000, 29.0000}, 22.8977},
    {{50.0000, 2.5000, 0.0000}, {56.0000, -27.0000, -3.0000}, 31.9030},
    {{50.0000, 2.5000, 0.0000}, {58.0000, 24.0000, 15.0000}, 19.4535},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.1736, 0.5854}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.2972, 0.0000}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 1.8634, 0.5757}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.2592, 0.3350}, 1.0000},
    {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    {{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
    {{61.2901, 3.7196, -5.3901}, {61.4292, 2.2480, -4.9620}, 1.8731},
    {{35.0831, -44.1164, 3.7933}, {35.0232, -40.0716, 1.5901}, 1.8645},
    {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
    {{36.4612, 47.8580, 18.3852}, {36.2715, 50.5065, 21.2231}, 1.4146},
    {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
    {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
    {{6.7747, -0.2908, -2.4247}, {5.8714, -0.0985, -2.2286}, 0.6377},
    {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
};

// The formula is symmetric in its two colours, so each pair is also measured with the arguments
// swapped. An error in the sign of the hue difference can show in one direction alone.
TEST(ColorAccuracyTest, DeltaE2000MatchesThePublishedTableBothWays) {
    for (size_t i = 0; i < std::size(kSharmaTable); ++i) {
        const De2000Pair& pair = kSharmaTable[i];
        // The trace counts from 1, so a failure names the row as the published table numbers it.
        SCOPED_TRACE(i + 1);
        // The table is rounded to four decimals, so a correct result may differ from it by up to
        // half a unit of the last one, which is 5e-5.
        EXPECT_NEAR(ColorAccuracy::deltaE2000(pair.lab1, pair.lab2), pair.expected, 5e-5);
        EXPECT_NEAR(ColorAccuracy::deltaE2000(pair.lab2, pair.lab1), pair.expected, 5e-5);
    }
}

TEST(ColorAccuracyTest, DeltaE2000OfGreysDifferingInLightnessIsTheLightnessTermAlone) {
    // Identical colours must give exactly zero, with no rounding residue from the square roots and
    // angles.
    EXPECT_EQ(ColorAccuracy::deltaE2000({40, 10, -5}, {40, 10, -5}), 0);
    const double meanL = 55;
    // With lightness 50 and 60 the mean is 55, so sl is 1 + 0.015 × 25 / √45, about 1.0559, and
    // the distance is 10 / 1.0559, about 9.47. Both colours have a and b of zero, so the chroma
    // and hue terms drop out.
    const double sl = 1 + 0.015 * (meanL - 50) * (meanL - 50) / std::sqrt(20 + (meanL - 50) * (meanL - 50));
    EXPECT_NEAR(ColorAccuracy::deltaE2000({50, 0, 0}, {60, 0, 0}), 10 / sl, 1e-12);
}

TEST(ColorAccuracyTest, LabConversionsRoundTripWithoutClamping) {
    EXPECT_NEAR(ColorAccuracy::labD50({1, 1, 1})[0], 100, 1e-3);
    EXPECT_NEAR(ColorAccuracy::labD50({1, 1, 1})[1], 0, 1e-2);
    EXPECT_NEAR(ColorAccuracy::labD50({1, 1, 1})[2], 0, 1e-2);
    for (const Triple& lab : ColorAccuracy::colorChecker2005()) {
        // The tight tolerance below needs channels outside 0 to 1 to survive the trip: clamping
        // them in either direction would bring a different Lab colour back.
        const Triple back = ColorAccuracy::labD50(ColorAccuracy::linearSRGB(lab));
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(back[size_t(c)], lab[size_t(c)], 1e-9);
    }
    // The cyan square lies outside the sRGB gamut: its red comes out negative and stays so.
    EXPECT_LT(ColorAccuracy::linearSRGB(ColorAccuracy::colorChecker2005()[17])[0], 0);
    // The three coefficients of this row add up to 0.9642, the X of the D50 white point, which is
    // what linear white (1, 1, 1) must map to.
    EXPECT_NEAR(ColorMatrix::linearSRGBToXYZD50().rows[0][0], 0.4360746, 5e-7);
    EXPECT_NEAR(ColorMatrix::linearSRGBToXYZD50().rows[0][1], 0.3850649, 5e-7);
    EXPECT_NEAR(ColorMatrix::linearSRGBToXYZD50().rows[0][2], 0.1430804, 5e-7);
}

TEST(ColorAccuracyTest, PercentileInterpolatesBetweenOrderStatistics) {
    // An empty list gives 0 instead of failing, and a single value is returned for any fraction,
    // as there is no neighbour to interpolate with.
    EXPECT_EQ(ColorAccuracy::percentile({}, 0.9), 0);
    EXPECT_EQ(ColorAccuracy::percentile({4.5}, 0.1), 4.5);
    EXPECT_EQ(ColorAccuracy::percentile({4.5}, 0.9), 4.5);
    std::vector<double> values;
    for (int i = 0; i < 24; ++i)
        values.push_back(i * i);
    // With 24 sorted values the rank is 0.9 × 23 = 20.7, so the result lies 0.7 of the way from
    // 20² = 400 to 21² = 441, at 428.7.
    EXPECT_NEAR(ColorAccuracy::percentile(values, 0.9), 400 + 0.7 * (441 - 400), 1e-9);
}

TEST(ColorAccuracyTest, MetricsOfTheReferencesThemselvesAreZero) {
    const Standards::ColorMetrics m = ColorAccuracy::metrics(ColorAccuracy::colorChecker2005());
    // The comparison is exact, so one square with a tiny non-zero distance to itself would fail
    // it.
    EXPECT_EQ(m, Standards::ColorMetrics{});
}

TEST(ColorAccuracyTest, NeutralRowWithTheReferenceChromaButOtherLightnessHasNoWhiteBalanceError) {
    std::vector<Triple> lab = ColorAccuracy::colorChecker2005();
    // The neutral row is squares 18 to 23. The shifts change lightness alone and leave a and b as
    // in the reference. The largest one in size is negative, so toneDeltaL must compare absolute
    // values: a signed maximum would give 2.0 instead of 3.25.
    const double shifts[6] = {1.5, -0.5, 2.0, -3.25, 0.25, 1.0};
    for (int i = 0; i < 6; ++i)
        lab[size_t(18 + i)][0] += shifts[i];
    // Square 3 is off in hue: it sets the maximum, not the neutral metrics.
    lab[3][1] += 6;
    const Standards::ColorMetrics m = ColorAccuracy::metrics(lab);
    EXPECT_NEAR(m.whiteBalance, 0, 1e-12);
    EXPECT_NEAR(m.toneDeltaL, 3.25, 1e-9);
    EXPECT_NEAR(m.maxDE2000, ColorAccuracy::deltaE2000(lab[3], ColorAccuracy::colorChecker2005()[3]), 1e-12);
    // Seven of the 24 squares differ from the reference. The 90th percentile falls between the
    // sorted values 20 and 21, below the largest at index 23.
    EXPECT_GT(m.maxDE2000, m.p90DE2000);
    EXPECT_GT(m.meanDE2000, 0);
}

TEST(ColorAccuracyTest, MetricsNeedExactly24Squares) {
    std::vector<Triple> linear(23, Triple{0.2, 0.2, 0.2});
    EXPECT_FALSE(ColorAccuracy::metricsLinear(linear));
    // The resize keeps the 23 squares and appends two, so the counts on both sides of 24 are
    // covered.
    linear.resize(25, Triple{0.2, 0.2, 0.2});
    EXPECT_FALSE(ColorAccuracy::metricsLinear(linear));
    EXPECT_FALSE(
        ColorAccuracy::metrics(std::vector<Triple>(23, Triple{100, 100, 100}), BalanceGains{}, 1, 0));
}

TEST(ColorAccuracyTest, MetricsOfSquaresApplyBalanceThenTheToneLine) {
    // 8-bit squares whose red reads half as bright as it should: a red gain of 2 and the identity tone
    // line give the same metrics as the true linear colours.
    std::vector<Triple> levels;
    std::vector<Triple> linear;
    for (const Triple& lab : ColorAccuracy::colorChecker2005()) {
        Triple v = ColorAccuracy::linearSRGB(lab);
        for (double& c : v)
            c = std::clamp(c, 0.0, 1.0);
        linear.push_back(v);
        // Red is halved in linear light, before encoding, because the gain is applied there: a red
        // of 0.8 is stored as the level of 0.4 and doubled back to 0.8. The 1e-9 tolerances below
        // hold only while the levels keep their fractions, as rounding to whole levels would shift
        // the distances.
        levels.push_back({SRGB::toLevel(v[0] / 2), SRGB::toLevel(v[1]), SRGB::toLevel(v[2])});
    }
    const auto viaSquares = ColorAccuracy::metrics(levels, BalanceGains{2, 1, 1}, 1, 0);
    const auto direct = ColorAccuracy::metricsLinear(linear);
    // Both results are dereferenced below, so the test has to stop here if either is empty.
    ASSERT_TRUE(viaSquares && direct);
    EXPECT_NEAR(viaSquares->meanDE2000, direct->meanDE2000, 1e-9);
    EXPECT_NEAR(viaSquares->maxDE2000, direct->maxDE2000, 1e-9);
}

} // namespace
