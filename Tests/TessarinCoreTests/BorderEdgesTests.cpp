#include "TessarinCore/Markers/BorderEdges.h"

#include "TessarinCore/Geometry/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tessarin;

namespace {

// The marker's grid (cells from its top-left corner) → picture pixels.
Point inPicture(const Homography& grid, double x, double y) {
    return Geometry::applyHomography(grid, {x, y});
}

// Points every tenth of a cell along the grid's lines `lines` (0 and 6 the outer edges, 1 and 5 the
// inner ones) of both directions, each line from `from` to `to` across the other way.
std::vector<BorderEdges::EdgePoint> pointsOn(const Homography& grid, const std::vector<double>& lines,
                                             double from, double to) {
    std::vector<BorderEdges::EdgePoint> points;
    for (double at : lines)
        for (double s = from; s <= to + 1e-9; s += 0.1) {
            points.push_back({inPicture(grid, at, s), true, at});
            points.push_back({inPicture(grid, s, at), false, at});
        }
    return points;
}

std::array<Point, 4> cornersOf(const Homography& grid) {
    return {inPicture(grid, 0, 0), inPicture(grid, 6, 0), inPicture(grid, 6, 6), inPicture(grid, 0, 6)};
}

} // namespace

// Points lying exactly on the outer and inner edges give the corners exactly, however the marker is
// turned, seen in perspective or small; from an outline found a little off them.
TEST(MarkerBorderEdges, givesTheCornersOfTheSquareThroughThePoints) {
    struct Case {
        const char* name;
        Homography grid;
    };
    const double c = std::cos(0.5), s = std::sin(0.5);
    for (const Case& view :
         std::vector<Case>{{"upright", {7, 0, 100, 0, 7, 80, 0, 0, 1}},
                           {"turned", {12 * c, -12 * s, 300, 12 * s, 12 * c, 200, 0, 0, 1}},
                           {"in perspective", {9, 0.8, 150, -0.5, 8.6, 90, 2e-3, -1.5e-3, 1}},
                           {"small and turned", {3.4 * c, 3.4 * s, 40, -3.4 * s, 3.4 * c, 60, 0, 0, 1}}}) {
        SCOPED_TRACE(view.name);
        std::array<Point, 4> outline = cornersOf(view.grid);
        for (Point& corner : outline)
            corner = {corner.x + 0.2, corner.y - 0.15};
        const std::optional<std::array<Point, 4>> found =
            BorderEdges::corners(pointsOn(view.grid, {0, 1, 5, 6}, 1.2, 4.8), outline);
        ASSERT_TRUE(found);
        const std::array<Point, 4> truth = cornersOf(view.grid);
        for (size_t k = 0; k < 4; ++k)
            EXPECT_LT(Geometry::pixelDistance((*found)[k], truth[k]), 1e-6) << "corner " << k;
    }
}

// The square needs two lines of each direction; and a square half a pixel or more from the outline
// found from the outer edges is not the marker's.
TEST(MarkerBorderEdges, givesNothingFromTooFewLinesOrFarFromTheOutline) {
    const Homography grid = {7, 0, 100, 0, 7, 80, 0, 0, 1};
    const std::array<Point, 4> outline = cornersOf(grid);
    std::vector<BorderEdges::EdgePoint> oneLineAcross;
    for (const BorderEdges::EdgePoint& p : pointsOn(grid, {0, 6}, 0.5, 5.5))
        if (!p.acrossX || p.at == 0)
            oneLineAcross.push_back(p);
    EXPECT_FALSE(BorderEdges::corners(oneLineAcross, outline));

    std::array<Point, 4> shifted = outline;
    for (Point& corner : shifted)
        corner.x += 0.6;
    EXPECT_TRUE(BorderEdges::corners(pointsOn(grid, {0, 6}, 0.5, 5.5), outline));
    EXPECT_FALSE(BorderEdges::corners(pointsOn(grid, {0, 6}, 0.5, 5.5), shifted));
}
