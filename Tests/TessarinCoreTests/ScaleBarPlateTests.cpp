/*
 * Checks how scaleBarLayout turns a picture's width, height and pixels per millimetre into a bar
 * length and plate measures, and when it gives no layout at all.
 */
#include "TessarinCore/Scale/ScaleBarPlate.h"

#include <gtest/gtest.h>

using namespace tessarin;

TEST(ScaleBarLayout, LengthIsTheLongestRoundOneWithinAFifthOfTheWidth) {
    struct Case {
        int width;
        double pxPerMm;
        int lengthMm, barPixels;
    };
    // A fifth of 4000 px is 800 px, or 400 mm at 2 px per mm; the round length below that is 200
    // mm, drawn 400 px long.
    const Case cases[] = {
        {1000, 10, 20, 200}, {1000, 0.3, 500, 150}, {1000, 1.0, 200, 200},
        {4000, 2, 200, 400}, {100, 10, 2, 20},
    };
    for (const Case& c : cases) {
        const auto layout = scaleBarLayout(c.width, 500, c.pxPerMm);
        ASSERT_TRUE(layout) << c.width << " " << c.pxPerMm;
        EXPECT_EQ(layout->lengthMm, c.lengthMm) << c.width << " " << c.pxPerMm;
        EXPECT_EQ(layout->barPixels, c.barPixels) << c.width << " " << c.pxPerMm;
    }
}

TEST(ScaleBarLayout, NoBarWhenNothingFits) {
    // A fifth of 30 px is 6 px, so a 4 px bar would fit; it is refused for being too short to
    // read.
    EXPECT_FALSE(scaleBarLayout(30, 30, 4)) << "1 mm is 4 px, under 8";
    EXPECT_FALSE(scaleBarLayout(0, 100, 10));
    EXPECT_FALSE(scaleBarLayout(100, 0, 10));
    EXPECT_FALSE(scaleBarLayout(1000, 100, 0));
    EXPECT_FALSE(scaleBarLayout(1000, 100, -3));
}

TEST(ScaleBarLayout, PlateMeasuresFollowTheFontSize) {
    const auto wide = scaleBarLayout(4000, 3000, 10);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->fontSize, 56);
    EXPECT_EQ(wide->margin, 45);
    EXPECT_EQ(wide->thickness, 20);
    // The 90 is the 45 px margin counted on both sides of the bar.
    EXPECT_EQ(wide->plateWidth, wide->barPixels + 90);
    EXPECT_EQ(wide->plateHeight, 45 + 40 + 78 + 31) << "0.7 × 45 is just under 31.5 in doubles";
    EXPECT_EQ(wide->cornerRadius, 22);
    EXPECT_EQ(wide->offset, 80);

    const auto narrow = scaleBarLayout(500, 400, 10);
    ASSERT_TRUE(narrow);
    EXPECT_EQ(narrow->fontSize, 12) << "the smallest font";
    EXPECT_EQ(narrow->thickness, 4) << "the thinnest bar";
}
