/*
 * Checks how a grid of four rows by six columns is laid over a colour chart, from four corners or
 * from detected squares, and how its direction is then settled. Positions are generated from a
 * known pitch and turn and compared with the grid's centres. Geometry alone cannot tell a chart
 * from the same chart turned by half, so the grid tests accept either order. The tests at the end
 * resolve that from colour, by finding the row of greys.
 */
#include "NeutralGreys.h"
#include "TessarinCore/Chart/ChartGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace tessarin;
using tessarin::test::greys;

namespace {

// The centres of a chart of pitch `pitch`, turned by `degrees` about `origin` (square 0 there).
std::vector<Point> chartCentres(double pitch, double degrees, Point origin = {400, 300}) {
    // Squares are stored row by row, so square r * 6 + c lies in row r and column c, and the
    // corners are 0, 5, 18 and 23. At 90 degrees the columns advance down the picture, as y grows
    // downwards.
    const double a = degrees * std::numbers::pi / 180;
    std::vector<Point> centres;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c)
            centres.push_back({origin.x + pitch * (c * std::cos(a) - r * std::sin(a)),
                               origin.y + pitch * (c * std::sin(a) + r * std::cos(a))});
    return centres;
}

void expectSamePoints(const std::vector<Point>& actual, const std::vector<Point>& expected,
                      double tolerance) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << "point " << i;
    }
}

// Whether the grid runs along the chart's order or against it.
bool matchesInOrderOrReversed(const ChartGrid& grid, const std::vector<Point>& truth) {
    // A half turn sends square i to 23 - i, which is the list read backwards. The sizes are
    // compared first because std::equal reads as many points from truth as there are centres.
    const std::vector<Point> centres = grid.centres();
    if (centres.size() != truth.size())
        return false;
    auto near = [](Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y) < 1e-6; };
    return std::equal(centres.begin(), centres.end(), truth.begin(), near) ||
           std::equal(centres.begin(), centres.end(), truth.rbegin(), near);
}

TEST(ChartGridTest, FourCornersGiveTheSameGridInAnyOrder) {
    const std::vector<Point> truth = chartCentres(50, 12);
    std::vector<Point> corners = {truth[0], truth[5], truth[23], truth[18]};
    // next_permutation visits every order only when it starts from the sorted one. The turn of 12
    // degrees gives the four corners different x values, so there are 24 orders.
    std::sort(corners.begin(), corners.end(), [](Point a, Point b) { return a.x < b.x; });
    std::optional<std::vector<Point>> first;
    do {
        const auto grid = ChartGrid::fromCorners(corners);
        ASSERT_TRUE(grid);
        EXPECT_TRUE(matchesInOrderOrReversed(*grid, truth));
        // Later orders must match the first grid point by point, so the direction may not depend
        // on the order of the corners either.
        if (!first)
            first = grid->centres();
        expectSamePoints(grid->centres(), *first, 1e-6);
        EXPECT_NEAR(grid->pitch(), 50, 1e-6);
    } while (
        std::next_permutation(corners.begin(), corners.end(), [](Point a, Point b) { return a.x < b.x; }));
}

TEST(ChartGridTest, ChartInPortraitStartsOnItsLongSide) {
    // Turned by a quarter: the chart's long side runs down the picture.
    const std::vector<Point> truth = chartCentres(40, 90);
    const auto grid = ChartGrid::fromCorners({truth[0], truth[5], truth[23], truth[18]});
    ASSERT_TRUE(grid);
    EXPECT_TRUE(matchesInOrderOrReversed(*grid, truth));
}

TEST(ChartGridTest, FromCornersNeedsExactlyFourPoints) {
    const std::vector<Point> truth = chartCentres(40, 0);
    EXPECT_FALSE(ChartGrid::fromCorners({truth[0], truth[5], truth[23]}));
    // The fifth point is a true centre of the chart, and the call is refused all the same: the
    // number of points decides.
    EXPECT_FALSE(ChartGrid::fromCorners({truth[0], truth[5], truth[23], truth[18], truth[7]}));
}

TEST(ChartGridTest, DetectedCentresOfAWholeChartGiveItsGridWhateverItsTurn) {
    for (double degrees : {0.0, 17.0, 90.0, 160.0, 200.0, 290.0}) {
        SCOPED_TRACE(degrees);
        const std::vector<Point> truth = chartCentres(60, degrees, {600, 500});
        std::vector<Point> shuffled = truth;
        // The list now starts at square 7, so the grid has to come from the positions and not from
        // the order of the list.
        std::rotate(shuffled.begin(), shuffled.begin() + 7, shuffled.end());
        const auto grid = ChartGrid::fromSquares(shuffled);
        ASSERT_TRUE(grid);
        EXPECT_TRUE(matchesInOrderOrReversed(*grid, truth));
    }
}

TEST(ChartGridTest, MissingAndExtraSquaresAreToleratedAndAnOutlierDoesNotBendTheGrid) {
    const std::vector<Point> truth = chartCentres(50, 8);
    std::vector<Point> found;
    for (size_t i = 0; i < truth.size(); ++i)
        if (i != 23 && i != 22 && i != 9)
            found.push_back(truth[i]);
    // Shapes elsewhere in the picture, and one square found a little off its place.
    found.push_back({50, 40});
    found.push_back({900, 800});
    // Square 4 moves by 17, about a third of the pitch. The grid must still match to within 1e-6,
    // so this square may not pull on the fit even slightly. With three squares left out and two
    // strays added, 20 exact ones remain.
    found[4].x += 17;
    const auto grid = ChartGrid::fromSquares(found);
    ASSERT_TRUE(grid);
    EXPECT_TRUE(matchesInOrderOrReversed(*grid, truth));
}

TEST(ChartGridTest, TheBestWindowNeedsTwelveSquaresCoveringEveryRowAndColumn) {
    const std::vector<Point> truth = chartCentres(50, 0);
    // Row 0, column 0 down, then along row 3 and up once: every row and column, all connected.
    const std::vector<size_t> twelve = {0, 1, 2, 3, 4, 5, 6, 12, 18, 19, 20, 13};
    std::vector<Point> found;
    for (size_t i : twelve)
        found.push_back(truth[i]);
    EXPECT_TRUE(ChartGrid::fromSquares(found));
    // Takes away square 13, in row 2 and column 1. The eleven left still touch every row and
    // column, so it is their number that fails.
    found.pop_back();
    EXPECT_FALSE(ChartGrid::fromSquares(found));
}

TEST(ChartGridTest, FewerThanEightOrCoincidentPointsGiveNothing) {
    const std::vector<Point> truth = chartCentres(50, 0);
    EXPECT_FALSE(ChartGrid::fromSquares({truth.begin(), truth.begin() + 7}));
    // Ten points are enough by count, but they all coincide and leave no distance to use as a
    // pitch.
    EXPECT_FALSE(ChartGrid::fromSquares(std::vector<Point>(10, Point{5, 5})));
}

TEST(ChartGridTest, DuplicateCentresAreIgnoredForThePitch) {
    std::vector<Point> found = chartCentres(50, 5);
    const std::vector<Point> truth = found;
    // Doubles the twelve even squares. A doubled centre has a neighbour at distance 0, which must
    // not be mistaken for the pitch.
    for (size_t i = 0; i < 24; i += 2)
        found.push_back(found[i]);
    const auto grid = ChartGrid::fromSquares(found);
    ASSERT_TRUE(grid);
    EXPECT_TRUE(matchesInOrderOrReversed(*grid, truth));
}

TEST(ChartGridTest, ASquareSentToInfinityIsLeftOutOfTheCentres) {
    // w = x − 2 vanishes for column 2.
    const ChartGrid grid{{1, 0, 0, 0, 1, 0, 1, 0, -2}};
    EXPECT_EQ(grid.centres().size(), 20u);
    // The column comes first: (2, 1) is column 2, where w is 0. Read as row 2, column 1, w would
    // be -1 and there would be a point.
    EXPECT_FALSE(grid.centre(2, 1));
    EXPECT_EQ(grid.pitch(), 0);
    // Three numbers instead of nine give no centre.
    EXPECT_FALSE((ChartGrid{{1, 0, 0}}.centre(0, 0)));
}

TEST(ChartGridTest, NeutralRowTest) {
    EXPECT_TRUE(ChartGrid::isNeutralRow(greys({243, 200, 160, 122, 85, 52})));
    EXPECT_FALSE(ChartGrid::isNeutralRow(greys({243, 200, 160, 122, 85})));
    // Lumas must fall strictly.
    EXPECT_FALSE(ChartGrid::isNeutralRow(greys({243, 200, 200, 122, 85, 52})));
    // White exactly three times black is not enough.
    EXPECT_FALSE(ChartGrid::isNeutralRow(greys({150, 120, 100, 80, 60, 50})));
    EXPECT_TRUE(ChartGrid::isNeutralRow(greys({150.5, 120, 100, 80, 60, 50})));
    // A dark grey is judged against a luma of 20: chroma 2.3 passes, 2.4 fails.
    std::vector<Triple> row = greys({243, 200, 160, 122, 85, 15});
    // The chroma of this square is 2.3, and 2.3 / 20 = 0.115 passes where 2.4 / 20 = 0.12 does
    // not. Measured against the square's own luma, which is far below 20, both would fail.
    row[5] = {2.3, 0, 0};
    EXPECT_TRUE(ChartGrid::isNeutralRow(row));
    row[5] = {2.4, 0, 0};
    EXPECT_FALSE(ChartGrid::isNeutralRow(row));
}

TEST(ChartGridTest, HalfTurnIsReadFromWhereTheNeutralRowLies) {
    // Eighteen coloured squares followed by six greys: the neutral row is last, which is how an
    // upright chart reads.
    std::vector<Triple> upright(18, Triple{200, 40, 40});
    const std::vector<Triple> neutral = greys({243, 200, 160, 122, 85, 52});
    upright.insert(upright.end(), neutral.begin(), neutral.end());
    // Makes the first square different from the other coloured ones, so that a wrong order among
    // them would show.
    upright[0] = {10, 200, 30};
    EXPECT_EQ(ChartGrid::halfTurned(upright), false);
    // Reading the list backwards is the half turn: the greys come first and run from dark to
    // light.
    const std::vector<Triple> turned(upright.rbegin(), upright.rend());
    EXPECT_EQ(ChartGrid::halfTurned(turned), true);
    EXPECT_EQ(ChartGrid::orient(turned), upright);
    EXPECT_EQ(ChartGrid::orient(upright), upright);
    // An empty optional is expected here, meaning no answer, unlike the value false above, which
    // means upright. Without a neutral row at either end neither direction can be chosen.
    EXPECT_FALSE(ChartGrid::halfTurned(std::vector<Triple>(24, Triple{200, 40, 40})));
    EXPECT_FALSE(ChartGrid::orient(std::vector<Triple>(24, Triple{200, 40, 40})));
    // One square short of 24 gives no answer either, even though most of the greys are in place.
    EXPECT_FALSE(ChartGrid::halfTurned({upright.begin(), upright.end() - 1}));
}

} // namespace
