#include "TessarinCore/ColorSpace/SRGB.h"
#include "TessarinCore/Corrections/Sharpen.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Matte.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace tessarin;

namespace {

// A dark disc on a light ground whose outline is a step blurred by a Gaussian of `sigma` pixels,
// drawn in 8-bit levels, with its matte.
struct BlurredDisc {
    LinearImage picture;
    Matte matte;
};

BlurredDisc blurredDisc(int side, double sigma) {
    BlurredDisc disc{{side, side, {}}, {side, side, {}}};
    const double centre = side / 2.0, radius = side * 0.3;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            const double onObject = sigma > 0 ? 0.5 * std::erfc((d - radius) / (sigma * std::sqrt(2.0)))
                                              : (d < radius ? 1.0 : 0.0);
            const double level = 200 - 150 * onObject;
            const float linear = float(SRGB::toLinear(std::round(level)));
            disc.picture.pixels.insert(disc.picture.pixels.end(), {linear, linear, linear});
            disc.matte.values.push_back(d < radius ? 1.0f : 0.0f);
        }
    return disc;
}

} // namespace

TEST(SharpenDistanceField, exactEuclideanDistancesToTheNearestTruePixel) {
    std::vector<bool> mask(7 * 5, false);
    mask[2 * 7 + 3] = true;
    const std::vector<double> d = Sharpen::distanceField(mask, 7, 5);
    EXPECT_EQ(d[2 * 7 + 3], 0);
    EXPECT_DOUBLE_EQ(d[2 * 7 + 6], 3);
    EXPECT_DOUBLE_EQ(d[0], std::sqrt(9.0 + 4.0));
    EXPECT_TRUE(std::isinf(Sharpen::distanceField(std::vector<bool>(6, false), 3, 2)[4]));
}

TEST(SharpenAutoAmount, risesToTheMaximumFromThreeRadii) {
    const std::pair<std::optional<double>, double> cases[] = {{std::nullopt, 0}, {3, 0},   {4, 0.4375},
                                                              {5.75, 1.2},       {6, 1.2}, {2, 0}};
    for (const auto& [rise, amount] : cases)
        EXPECT_NEAR(Sharpen::autoAmount(rise, 1), amount, 1e-9) << rise.value_or(-1);
    EXPECT_EQ(Sharpen::autoAmount(0.002, 0.0001), 0);
}

TEST(SharpenWorkingSize, bringsLargePicturesDownTo700) {
    const LinearImage wide{1400, 700, LinearPixels(1400 * 700 * 3, 0.5f)};
    const LinearImage working = Sharpen::workingSize(wide);
    EXPECT_EQ(working.width, 700);
    EXPECT_EQ(working.height, 350);
    const LinearImage small{600, 400, LinearPixels(600 * 400 * 3, 0.5f)};
    EXPECT_EQ(Sharpen::workingSize(small).width, 600);
}

// The working picture is resampled with a Lanczos filter, not averaged over areas: a sharp edge
// keeps its steepness and rings on both sides (an average never leaves the range of the two sides),
// while a flat picture stays flat.
TEST(SharpenWorkingSize, resamplesWithALanczosFilter) {
    LinearImage step{1400, 700, LinearPixels(1400 * 700 * 3)};
    for (int y = 0; y < step.height; ++y)
        for (int x = 0; x < step.width; ++x)
            for (int c = 0; c < 3; ++c)
                step.pixels[(std::size_t(y) * 1400 + std::size_t(x)) * 3 + std::size_t(c)] =
                    x < 701 ? 0.2f : 0.8f;
    const LinearImage working = Sharpen::workingSize(step);
    ASSERT_EQ(working.width, 700);
    const auto [low, high] = std::minmax_element(working.pixels.begin(), working.pixels.end());
    EXPECT_GT(*high, 0.84f);
    EXPECT_LT(*low, 0.16f);
    EXPECT_NEAR(working.pixels[(175 * 700 + 10) * 3], 0.2f, 1e-4);
    EXPECT_NEAR(working.pixels[(175 * 700 + 690) * 3], 0.8f, 1e-4);

    const LinearImage flat{1000, 999, LinearPixels(1000 * 999 * 3, 0.5f)};
    const LinearImage reduced = Sharpen::workingSize(flat);
    EXPECT_EQ(reduced.width, 700);
    EXPECT_EQ(reduced.height, 699);
    for (const float value : reduced.pixels)
        ASSERT_NEAR(value, 0.5f, 1e-5);
}

TEST(SharpenEdgeRise, measuresTheBlurOfTheOutline) {
    // A Gaussian step rises from 10 % to 90 % over 2.563 sigma; read on whole-pixel distances the
    // profile spreads by up to about a pixel, and the 6-pixel reach cuts the widest short.
    double previous = 0;
    for (const double sigma : {1.5, 2.0, 3.0}) {
        const BlurredDisc disc = blurredDisc(300, sigma);
        const std::optional<double> rise = Sharpen::edgeRise(disc.picture, disc.matte);
        ASSERT_TRUE(rise) << sigma;
        EXPECT_NEAR(*rise, 2.563 * sigma, 1.0) << sigma;
        EXPECT_GT(*rise, previous);
        previous = *rise;
    }
    const BlurredDisc sharp = blurredDisc(300, 0);
    EXPECT_EQ(Sharpen::automatic(sharp.picture, sharp.matte), 0);
    const BlurredDisc soft = blurredDisc(300, 2.5);
    EXPECT_GT(Sharpen::automatic(soft.picture, soft.matte), 0.5);
}

TEST(SharpenEdgeRise, unreadableOutlinesGiveNothing) {
    const BlurredDisc narrow = blurredDisc(16, 1);
    EXPECT_FALSE(Sharpen::edgeRise(narrow.picture, narrow.matte));
    BlurredDisc flat = blurredDisc(200, 1);
    for (float& v : flat.picture.pixels)
        v = 0.5f;
    EXPECT_FALSE(Sharpen::edgeRise(flat.picture, flat.matte));
}
