/*
 * Pins down the order, count and position of the points that Outline returns, using shapes small
 * enough to check by hand. Hulls and the plain box are compared exactly. Whatever goes through an
 * angle or a square root is compared within a small tolerance.
 */
#include "TessarinCore/Geometry/Outline.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessarin;

TEST(Outline, hull) {
    EXPECT_EQ(Outline::hull({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}}),
              (std::vector<Point>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    // The middle point lies on the line between the other two, so only the two ends remain.
    EXPECT_EQ(Outline::hull({{5, 5}, {0, 0}, {10, 10}}), (std::vector<Point>{{0, 0}, {10, 10}}));
    // The start goes by x before y: (1, 2) leads although (3, 1) is higher up.
    EXPECT_EQ(Outline::hull({{3, 1}, {1, 2}}), (std::vector<Point>{{1, 2}, {3, 1}}));
    // Negative zero compares equal to zero, so these are one point.
    EXPECT_EQ(Outline::hull({{0, 0}, {-0.0, 0}}), (std::vector<Point>{{0, 0}}));
    // Starts at the top-left and runs clockwise on screen.
    EXPECT_EQ(Outline::hull({{10, 10}, {0, 10}, {10, 0}, {0, 0}}),
              (std::vector<Point>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}

TEST(Outline, smallestRectangle) {
    const std::vector<Point> flat = {{0, 0}, {40, 0}, {40, 10}, {0, 10}};
    const std::optional<Outline::Size> s = Outline::size(flat);
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->length, 40, 1e-9);
    EXPECT_NEAR(s->width, 10, 1e-9);
    EXPECT_NEAR(s->angle, 0, 1e-12);
    // The angle follows the longer side, here the upright one of 40, hence a quarter turn.
    const std::optional<Outline::Size> upright = Outline::size({{0, 0}, {10, 0}, {10, 40}, {0, 40}});
    ASSERT_TRUE(upright);
    EXPECT_NEAR(upright->angle, M_PI / 2, 1e-12);
    const std::optional<Outline::Size> line = Outline::size({{0, 0}, {3, 4}});
    ASSERT_TRUE(line);
    EXPECT_NEAR(line->length, 5, 1e-9);
    EXPECT_NEAR(line->width, 0, 1e-9);
    // Coinciding points have no extent and give no size, whereas a line above still has one, of
    // width zero.
    EXPECT_FALSE(Outline::size({{2, 2}, {2, 2}}));
    EXPECT_FALSE(Outline::size({}));
}

TEST(Outline, boxAtAnAngle) {
    const std::vector<Point> points = {{3, 7}, {9, 2}, {5, 11}};
    const std::vector<Point> box = Outline::box(points, 0);
    EXPECT_EQ(box, (std::vector<Point>{{3, 2}, {9, 2}, {9, 11}, {3, 11}}));
    // Both points lie along the turned axis, so the box has no width, yet it keeps four corners.
    const std::vector<Point> turned = Outline::box({{0, 0}, {10, 10}}, M_PI / 4);
    ASSERT_EQ(turned.size(), 4u);
    EXPECT_NEAR(turned[0].x, 0, 1e-9);
    EXPECT_NEAR(turned[0].y, 0, 1e-9);
}

TEST(Outline, octagon) {
    std::vector<Point> circle;
    for (int i = 0; i < 360; ++i)
        circle.push_back({50 + 20 * std::cos(i * M_PI / 180), 50 + 20 * std::sin(i * M_PI / 180)});
    EXPECT_EQ(Outline::octagon(circle, 0).size(), 8u);
    const std::vector<Point> rectangle = {{0, 0}, {40, 0}, {40, 10}, {0, 10}};
    // The slanting sides only touch the rectangle's corners, so they have no length and four
    // points are left.
    const std::vector<Point> cut = Outline::octagon(rectangle, 0);
    ASSERT_EQ(cut.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(cut[i].x, rectangle[i].x, 1e-9);
        EXPECT_NEAR(cut[i].y, rectangle[i].y, 1e-9);
    }
}
