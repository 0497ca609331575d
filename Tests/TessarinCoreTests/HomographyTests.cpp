/*
 * Fits homographies with findHomography from point pairs whose answer is known beforehand and
 * checks the result through Geometry::applyHomography. Most pairs come from gridPairs, which
 * pushes a 3 by 3 grid through a given homography. Tests that pass kEvery as the tolerance let no
 * pair be dropped, which leaves the first fit as the one examined.
 */
#include "TessarinCore/Geometry/Homography.h"

#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Geometry/GeometryError.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tessarin;

namespace {

constexpr double kEvery = std::numeric_limits<double>::infinity();
const Homography kTruth = {1.2, 0.15, -30, -0.1, 0.95, 12, 0.0007, -0.0004, 1.1};

std::vector<Correspondence> gridPairs(const Homography& h) {
    std::vector<Correspondence> pairs;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            const Point p{100.0 * x, 100.0 * y};
            pairs.push_back({p, Geometry::applyHomography(h, p)});
        }
    return pairs;
}

} // namespace

TEST(Homography, fourPairsMapTheCellGridOntoASquare) {
    const Homography h = findHomography(
        {{{0, 0}, {50, 50}}, {{6, 0}, {149, 50}}, {{6, 6}, {149, 149}}, {{0, 6}, {50, 149}}}, kEvery);
    // The scale is (149 - 50) / 6 = 16.5 on both axes and the offset is 50; the closing 1 fixes
    // the free overall factor.
    const Homography expected = {16.5, 0, 50, 0, 16.5, 50, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(h[i], expected[i], 1e-9) << i;
}

TEST(Homography, reproducesAnExactPerspective) {
    const Homography h = findHomography(gridPairs(kTruth), kEvery);
    for (const Correspondence& pair : gridPairs(kTruth)) {
        const Point mapped = Geometry::applyHomography(h, pair.imagePx);
        EXPECT_LT(Geometry::pixelDistance(mapped, pair.sheetMm), 1e-9);
    }
}

TEST(Homography, refitsOnceOnTheInliers) {
    std::vector<Correspondence> pairs = gridPairs({1, 0, 0, 0, 1, 0, 0, 0, 1});
    // The last pair is the corner (200, 200), now said to lie at (205, 200).
    pairs.back().sheetMm.x += 5; // one wrong pair among nine
    // A tolerance that keeps every pair leaves the first fit as it is.
    EXPECT_EQ(findHomography(pairs, 100), findHomography(pairs, kEvery));
    // A tight one drops the wrong pair, and the rest fit exactly.
    const Homography refit = findHomography(pairs, 1);
    for (const Point& p : {Point{0, 0}, Point{100, 100}, Point{200, 100}})
        EXPECT_LT(Geometry::pixelDistance(Geometry::applyHomography(refit, p), p), 1e-9);
}

TEST(Homography, refusesTooFewOrDegeneratePairs) {
    EXPECT_THROW(findHomography({{{0, 0}, {0, 0}}, {{1, 0}, {1, 0}}, {{0, 1}, {0, 1}}}, kEvery),
                 HomographyError);
    // Four pairs are enough in number, but one image point cannot map to four different places.
    EXPECT_THROW(
        findHomography({{{1, 1}, {0, 0}}, {{1, 1}, {1, 0}}, {{1, 1}, {1, 1}}, {{1, 1}, {0, 1}}}, kEvery),
        GeometryError);
}
