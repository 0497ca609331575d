/*
 * Pins the straightening maths with numbers that can be checked by hand: the angle that is
 * applied, the size and scale of a turned preview, and the carrying of points between two turns of
 * one base.
 */
#include "TessarinCore/Corrections/Straighten.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessarin;
using namespace tessarin::Straighten;

TEST(StraightenAngles, heldToTheRangeAndRoundedToTenths) {
    // Halves round away from zero, so 12.35 gives 12.4 and -12.35 gives -12.4. NaN compares false
    // with both limits, yet must still end inside the range, at -45.
    const std::pair<double, double> cases[] = {{50, 45},      {-60, -45}, {12.34, 12.3}, {12.35, 12.4},
                                               {-0.04, -0.0}, {90, 45},   {NAN, -45},    {-12.35, -12.4}};
    for (const auto& [asked, expected] : cases)
        EXPECT_DOUBLE_EQ(applied(asked), expected) << asked;
}

TEST(StraightenPreviewTurn, fortyFiveDegreesOfAWideBaseFillsTheLimit) {
    const PreviewTurn unturned{2000, 1000, 0};
    const PreviewTurn turned{2000, 1000, 45};
    // Each side of the box is (2000 + 1000) × 0.7071 = 2121.32, above the 2000 pixels given out,
    // so the scale falls to 2000 / 2121.32 = 0.943 of the unturned one.
    EXPECT_NEAR(turned.boxWidth(), 2121.32, 0.01);
    EXPECT_NEAR(turned.boxHeight(), 2121.32, 0.01);
    EXPECT_EQ(turned.pixelWidth(), 2000);
    EXPECT_EQ(turned.pixelHeight(), 2000);
    EXPECT_NEAR(turned.scale() / unturned.scale(), 0.943, 0.001);
}

TEST(StraightenCarry, pointsComeBackAndTheCentreStaysTheCentre) {
    const PreviewTurn a{1200, 800, 7.5};
    const PreviewTurn b{1200, 800, -20};
    for (const Point p : {Point{0, 0}, Point{100, 700}, Point{1234.5, 321}}) {
        const Point there = carry(p, a, b);
        const Point back = carry(there, b, a);
        EXPECT_NEAR(back.x, p.x, 1e-9);
        EXPECT_NEAR(back.y, p.y, 1e-9);
    }
    const Point centre = carry({a.width() / 2, a.height() / 2}, a, b);
    EXPECT_NEAR(centre.x, b.width() / 2, 1e-9);
    EXPECT_NEAR(centre.y, b.height() / 2, 1e-9);
    // A clockwise turn carries a point right of the centre downwards.
    const PreviewTurn flat{1000, 1000, 0}, clockwise{1000, 1000, 10};
    const Point right = carry({900, 500}, flat, clockwise);
    EXPECT_GT(right.y, clockwise.height() / 2);
}
