/*
 * Checks the search for a neutral grey patch in a picture of four bytes per pixel, and the
 * exposure read from such a patch. The search tries square windows of the given sizes and returns
 * the centre, colour and score of the best one, where a lower score is better. Sizes or pictures
 * it cannot use give no hit. Pictures are built by filling one colour and painting squares over
 * it.
 */
#include "TessarinCore/Chart/GreyCard.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessarin;

namespace {

GreyCard::Image filled(int width, int height, int r, int g, int b) {
    GreyCard::Image image{width, height, QByteArray(4 * width * height, char(255))};
    for (int i = 0; i < width * height; ++i) {
        image.data[4 * i] = char(r);
        image.data[4 * i + 1] = char(g);
        image.data[4 * i + 2] = char(b);
    }
    return image;
}

void paint(GreyCard::Image& image, int x0, int y0, int side, int r, int g, int b) {
    for (int y = y0; y < y0 + side; ++y)
        for (int x = x0; x < x0 + side; ++x) {
            const int i = 4 * (y * image.width + x);
            image.data[i] = char(r);
            image.data[i + 1] = char(g);
            image.data[i + 2] = char(b);
        }
}

TEST(GreyCard, UnusableWindowSizesAreSkipped) {
    const GreyCard::Image grey = filled(40, 30, 118, 118, 118);
    // 7 is too small, 31 is taller than the 30 rows, and the last two are no sizes at all.
    EXPECT_FALSE(GreyCard::findGreyPatch(grey, {7, 31, NAN, INFINITY}));
    EXPECT_FALSE(GreyCard::findGreyPatch(grey, {}));
    GreyCard::Image shortData = grey;
    // One pixel is missing from the end, so the data no longer matches the width and height.
    shortData.data.chop(4);
    EXPECT_FALSE(GreyCard::findGreyPatch(shortData, {10}));
}

TEST(GreyCard, AUniformGreyGivesTheFirstWindowOfTheFirstUsableSize) {
    const std::optional<GreyCard::Hit> hit =
        GreyCard::findGreyPatch(filled(40, 30, 118, 118, 118), {4, 9, 20});
    ASSERT_TRUE(hit);
    // The size 4 is passed over; the 9 px window at the top left corner has its centre at 4.5.
    // Later windows score the same and do not replace it.
    EXPECT_EQ(hit->x, 4.5);
    EXPECT_EQ(hit->y, 4.5);
    EXPECT_EQ(hit->r, 118);
    EXPECT_NEAR(hit->score, 0, 1e-12);
}

TEST(GreyCard, TooDarkTooLightColouredAndNoisyPatchesAreNeverChosen) {
    // 39 and 216 luma (all channels equal) are outside the accepted levels.
    EXPECT_FALSE(GreyCard::findGreyPatch(filled(30, 30, 39, 39, 39), {10}));
    EXPECT_FALSE(GreyCard::findGreyPatch(filled(30, 30, 216, 216, 216), {10}));
    EXPECT_TRUE(GreyCard::findGreyPatch(filled(30, 30, 40, 40, 40), {10}));
    // The brightness lies within the accepted levels, so the colour is what rules this out.
    EXPECT_FALSE(GreyCard::findGreyPatch(filled(30, 30, 200, 60, 60), {10}));

    // A chequerboard of 120 and 60 is neutral with a mean of 90, which leaves the noise as the
    // reason for refusal.
    GreyCard::Image noisy = filled(30, 30, 120, 120, 120);
    for (int y = 0; y < 30; ++y)
        for (int x = (y % 2); x < 30; x += 2)
            paint(noisy, x, y, 1, 60, 60, 60);
    EXPECT_FALSE(GreyCard::findGreyPatch(noisy, {10}));
}

TEST(GreyCard, APatchOnAWhiteSurroundWinsByItsLift) {
    // The left half is plain grey and would score 0 by itself. The patch with the same grey, at 80
    // to 99 across and 20 to 39 down, wins through its white surround and its score of −0.3.
    GreyCard::Image picture = filled(120, 60, 118, 118, 118);
    paint(picture, 60, 0, 60, 250, 250, 250);
    paint(picture, 80, 20, 20, 118, 118, 118);
    const std::optional<GreyCard::Hit> hit = GreyCard::findGreyPatch(picture, {20});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->x, 90);
    EXPECT_EQ(hit->y, 30);
    EXPECT_NEAR(hit->score, -0.3, 1e-9);
}

TEST(GreyCard, ExposureStopsAgainstEighteenPercentGrey) {
    EXPECT_NEAR(*GreyCard::exposureStops(118, 118, 118), std::log2(0.46135612950044164 / (118.0 / 255)),
                1e-12);
    EXPECT_NEAR(*GreyCard::exposureStops(118, 118, 118), -0.004, 0.001);
    // The stops come from the encoded values without turning them into linear light: half of 118
    // is one stop under.
    EXPECT_NEAR(*GreyCard::exposureStops(59, 59, 59), 1, 0.01);
    // Values near black or white give no reading.
    EXPECT_FALSE(GreyCard::exposureStops(3, 3, 3));
    EXPECT_FALSE(GreyCard::exposureStops(253, 253, 253));
}

} // namespace
