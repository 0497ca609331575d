/*
 * Traces white shapes in small hand-drawn images and checks the contours point by point, including
 * their order and starting point. Polygon simplification and the signed area are then checked on
 * contours written out directly.
 */
#include "TessarinCore/Geometry/Contours.h"

#include "TessarinCore/Geometry/GrayImage.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

// Points are (x, y) while the pixels are stored row by row: (2, 1) in an image of size 5 is pixel
// 1 × 5 + 2 = 7.
GrayImage drawn(int size, const std::vector<std::pair<int, int>>& white) {
    GrayImage image(size, size, std::vector<std::uint8_t>(size_t(size * size), 0));
    for (const auto& [x, y] : white)
        image.pixels[size_t(y * size + x)] = 255;
    return image;
}

// The ring is one pixel wide, has 16 white pixels and keeps a black margin all round.
GrayImage ring() {
    std::vector<std::pair<int, int>> white;
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 5; ++j)
            if (i == 1 || i == 5 || j == 1 || j == 5)
                white.emplace_back(i, j);
    return drawn(7, white);
}

} // namespace

TEST(Contours, singlePixelTracesToOnePoint) {
    const GrayImage dot = drawn(5, {{2, 2}});
    EXPECT_EQ(Contours::trace(dot, 1), (std::vector<Contours::Contour>{{{2, 2}}}));
    // The second argument is the least number of points a contour needs, so a single point is
    // dropped at 2.
    EXPECT_TRUE(Contours::trace(dot, 2).empty());
    EXPECT_TRUE(Contours::trace(GrayImage(), 1).empty());
}

TEST(Contours, filledSquareGivesALoopThenItsBorder) {
    std::vector<std::pair<int, int>> white;
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x)
            white.emplace_back(x, y);
    const std::vector<Contours::Contour> contours = Contours::trace(drawn(7, white), 1);
    ASSERT_EQ(contours.size(), 2u);
    EXPECT_EQ(contours[0], (Contours::Contour{{1, 1}, {1, 2}, {2, 2}, {2, 1}}));
    EXPECT_EQ(contours[1],
              (Contours::Contour{{1, 3}, {1, 2}, {1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}}));
}

TEST(Contours, ringIsWalkedToTheCapThenOnceMore) {
    const std::vector<Contours::Contour> contours = Contours::trace(ring(), 1);
    ASSERT_EQ(contours.size(), 2u);
    EXPECT_EQ(contours[0].size(), 112u);
    ASSERT_EQ(contours[1].size(), 16u);
    EXPECT_EQ(contours[1].front(), (Point{1, 5}));
    // The straight runs collapse, leaving the four corners from the same starting point.
    EXPECT_EQ(Contours::approximatePolygon(contours[1], 1),
              (Contours::Contour{{1, 5}, {1, 1}, {5, 1}, {5, 5}}));
}

TEST(Contours, shortContoursAndAreas) {
    const Contours::Contour three = {{0, 0}, {5, 0}, {5, 5}};
    EXPECT_EQ(Contours::approximatePolygon(three, 1), three);
    // The result is twice the area, which stays a whole number: a 10 × 10 square gives 200.
    // Reversing the direction flips the sign.
    EXPECT_EQ(Contours::signedArea2({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), 200);
    EXPECT_EQ(Contours::signedArea2({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), -200);
    EXPECT_EQ(Contours::signedArea2({}), 0);
}
