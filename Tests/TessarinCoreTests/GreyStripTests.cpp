/*
 * Checks how a strip of eight grey steps is found among loose points and how its colours are
 * judged. Points in an even row are joined into a chain, and the chain is laid onto the eight
 * steps in every position it fits, from both ends. Since the geometry cannot tell which end is
 * light, orient then decides from the colours, returning them light end first or refusing them.
 */
#include "NeutralGreys.h"
#include "TessarinCore/Chart/GreyStrip.h"

#include <gtest/gtest.h>

using namespace tessarin;
using tessarin::test::greys;

namespace {

// The default step slants a little, so rows are not tied to the picture's axes.
std::vector<Point> row(int count, Point start = {100, 80}, Point step = {30, 4}) {
    std::vector<Point> points;
    for (int k = 0; k < count; ++k)
        points.push_back({start.x + k * step.x, start.y + k * step.y});
    return points;
}

TEST(GreyStripTest, FromEndsSpacesEightSteps) {
    const GreyStrip strip = GreyStrip::fromEnds({0, 0}, {70, 14});
    ASSERT_EQ(strip.centres.size(), 8u);
    // Eight centres leave seven gaps: 70 / 7 = 10 and 14 / 7 = 2 for each step.
    EXPECT_EQ(strip.centres[3], (Point{30, 6}));
    EXPECT_EQ(strip.centres[7], (Point{70, 14}));
    // Ends that coincide and a strip without centres both have a pitch of 0.
    const GreyStrip same = GreyStrip::fromEnds({5, 5}, {5, 5});
    EXPECT_EQ(same.centres, std::vector<Point>(8, Point{5, 5}));
    EXPECT_EQ(same.pitch(), 0);
    EXPECT_EQ(GreyStrip{}.pitch(), 0);
}

TEST(GreyStripTest, EightPointsInARowGiveTheStripFromEachEnd) {
    const std::vector<Point> points = row(8);
    const std::vector<GreyStrip> strips = GreyStrip::candidates(points);
    ASSERT_EQ(strips.size(), 2u);
    const std::vector<Point> reversed(points.rbegin(), points.rend());
    for (size_t k = 0; k < 8; ++k) {
        EXPECT_NEAR(strips[0].centres[k].x, points[k].x, 1e-9);
        EXPECT_NEAR(strips[1].centres[k].y, reversed[k].y, 1e-9);
    }
}

TEST(GreyStripTest, FivePointsGiveEveryPlacementFromBothEnds) {
    const std::vector<Point> points = row(5);
    const std::vector<GreyStrip> strips = GreyStrip::candidates(points);
    // Five points fit onto eight steps in 8 − 5 + 1 = 4 positions, and each direction has its own
    // four.
    ASSERT_EQ(strips.size(), 8u);
    // The first placement starts at the chain's first point; the next ones reach back a step each.
    EXPECT_EQ(strips[0].centres[0], points[0]);
    EXPECT_NEAR(strips[1].centres[1].x, points[0].x, 1e-9);
    EXPECT_NEAR(strips[3].centres[3].x, points[0].x, 1e-9);
    // The second half of the list starts from the chain's other end.
    EXPECT_EQ(strips[4].centres[0], points[4]);
}

TEST(GreyStripTest, TooFewPointsOrAChainOfThreeGiveNoCandidates) {
    EXPECT_TRUE(GreyStrip::candidates(row(3)).empty());
    std::vector<Point> points = row(3);
    // Four points are enough in number, but the far one cannot join, and a chain of three is too
    // short.
    points.push_back({700, 700});
    EXPECT_TRUE(GreyStrip::candidates(points).empty());
}

TEST(GreyStripTest, AChainStopsWhereTheNextPointLiesAtTheTolerance) {
    // Steps of exactly 10: the fifth point lies 3 from where the chain expects it, its tolerance.
    std::vector<Point> points = {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 3}};
    const std::vector<GreyStrip> strips = GreyStrip::candidates(points);
    ASSERT_FALSE(strips.empty());
    // The chain from the left holds four points, so it yields five placements.
    EXPECT_EQ(strips[0].centres[3], (Point{30, 0}));
    // The step after the chain is extended from its spacing, so it lies at (40, 0) and not at the
    // stray point (40, 3).
    EXPECT_EQ(strips[0].centres[4], (Point{40, 0}));
}

TEST(GreyStripTest, OrientPutsTheLightEndFirst) {
    const std::vector<Triple> light = greys({240, 200, 160, 120, 90, 60, 40, 20});
    // Colours already in order come back unchanged; those from dark to light come back reversed.
    EXPECT_EQ(GreyStrip::orient(light), light);
    const std::vector<Triple> dark(light.rbegin(), light.rend());
    EXPECT_EQ(GreyStrip::orient(dark), light);
    // Seven colours are refused, however well they fall.
    EXPECT_FALSE(GreyStrip::orient({light.begin(), light.end() - 1}));
}

TEST(GreyStripTest, OrientRejectsWhatIsNoGreyStrip) {
    // A rise of 2 between neighbours.
    EXPECT_FALSE(GreyStrip::orient(greys({240, 200, 160, 120, 90, 92, 40, 20})));
    // The first steps must each fall by at least 3.
    EXPECT_FALSE(GreyStrip::orient(greys({240, 238, 160, 120, 90, 60, 40, 20})));
    // A coloured light step.
    std::vector<Triple> tinted = greys({240, 200, 160, 120, 90, 60, 40, 20});
    // The brightness still falls from step to step, but red and blue lie 25 apart.
    tinted[1] = {200 + 20, 200, 200 - 5};
    EXPECT_FALSE(GreyStrip::orient(tinted));
}

TEST(GreyStripTest, RangeTestAgainstTheDarkestStep) {
    // With a darkest step of 1, a lightest step of 41 passes and 40 does not. With a darkest step
    // of 15, exactly three times as much, 45, is refused and 45.5 passes. The lower steps may fall
    // by as little as 1.
    EXPECT_TRUE(GreyStrip::orient(greys({41, 37, 33, 29, 20, 10, 5, 1})));
    EXPECT_FALSE(GreyStrip::orient(greys({40, 36, 32, 28, 20, 10, 5, 1})));
    EXPECT_FALSE(GreyStrip::orient(greys({45, 40, 35, 30, 25, 20, 16, 15})));
    EXPECT_TRUE(GreyStrip::orient(greys({45.5, 40, 35, 30, 25, 20, 16, 15})));
}

} // namespace
