/*
 * Checks that the plane and the places of printed markers are recovered from their corners in a
 * picture. Known layouts are carried into the picture by seen() and handed to solve(), which must
 * give back their sizes, distances and turns. The solved frame is set by one of the markers and
 * not by the layout's own axes, so positions are compared between markers or against that
 * reference.
 */
#include "TessarinCore/Markers/MarkerPlane.h"

#include "Pictures/MarkerRendering.h"
#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Markers/ArucoDetector.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessarin;
using namespace tessarin::test;

namespace {

// A marker as the detector would report it when the plane is seen through toPlane.
DetectedMarker seen(const PrintedMarker& printed, const Homography& toPlane) {
    // toPlane leads from picture to plane, so its inverse is what carries the printed millimetre
    // corners into the picture.
    const Homography toPicture = Geometry::invertHomography(toPlane);
    DetectedMarker marker{printed.id, {}};
    for (int k = 0; k < 4; ++k)
        marker.corners[k] = Geometry::applyHomography(toPicture, printed.cornersMm()[k]);
    return marker;
}

} // namespace

TEST(MarkerPlane, rigidFit) {
    const std::vector<Point> b = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    std::vector<Point> turned, moved;
    const double a = M_PI / 6;
    // The square is centred on the origin, so turning it leaves its centre in place and the
    // expected shift is zero.
    for (const Point& p : b) {
        turned.push_back({std::cos(a) * p.x - std::sin(a) * p.y, std::sin(a) * p.x + std::cos(a) * p.y});
        moved.push_back({p.x + 5, p.y - 2});
    }
    const MarkerPlane::RigidPose t = MarkerPlane::rigidFit(turned, b);
    EXPECT_NEAR(t.angle, M_PI / 6, 1e-12);
    EXPECT_NEAR(t.x, 0, 1e-12);
    EXPECT_NEAR(t.y, 0, 1e-12);
    // The pose carries the second argument onto the first: swapping them would turn the expected
    // shift into (-5, 2).
    const MarkerPlane::RigidPose m = MarkerPlane::rigidFit(moved, b);
    EXPECT_NEAR(m.angle, 0, 1e-12);
    EXPECT_NEAR(m.x, 5, 1e-12);
    EXPECT_NEAR(m.y, -2, 1e-12);
}

TEST(MarkerPlane, twoTilesFromAboveKeepTheirDistanceSizesAndTurn) {
    const Homography toPlane = cameraToPlane({50, 0}, 5, 800, 600);
    const PrintedMarker a{12, {0, 0}, 25, 10};
    const PrintedMarker b{13, {100, 20}, 25, 55};
    const std::optional<MarkerPlane::Solution> solution =
        MarkerPlane::solve({seen(a, toPlane), seen(b, toPlane)}, 200);
    ASSERT_TRUE(solution);
    ASSERT_EQ(solution->placed.size(), 2u);
    // Each of the two markers gives its four corners.
    EXPECT_EQ(solution->correspondences.size(), 8u);
    const PlacedMarker& pa = solution->placed[0];
    const PlacedMarker& pb = solution->placed[1];
    // seen() passes on an id and corners but no size, so the 25 has to be found from the id.
    EXPECT_EQ(pa.sizeMm, 25);
    // The frame need not share the layout's axes, so the distance is compared, not x and y apart.
    // The turn between the tiles is 55 - 10 = 45 degrees.
    EXPECT_NEAR(std::hypot(pb.x - pa.x, pb.y - pa.y), std::hypot(100.0, 20.0), 1e-6);
    EXPECT_NEAR(pb.angleDeg - pa.angleDeg, 45, 1e-6);
}

TEST(MarkerPlane, eachSizeIsKeptAndTheLargestLookingMarkerIsTheReference) {
    const Homography toPlane = cameraToPlane({40, 0}, 4, 800, 600, 0, 0.0005, 0);
    const PrintedMarker small{20, {0, 0}, 18, 0};
    const PrintedMarker large{15, {90, 0}, 25, 0};
    // The small marker comes first, so the large one cannot become the reference by its order; the
    // results still follow the input order.
    const std::optional<MarkerPlane::Solution> solution =
        MarkerPlane::solve({seen(small, toPlane), seen(large, toPlane)}, 200);
    ASSERT_TRUE(solution);
    EXPECT_EQ(solution->placed[0].sizeMm, 18);
    EXPECT_EQ(solution->placed[1].sizeMm, 25);
    // The frame starts at the reference: the large tile sits at the origin, square to the axes.
    EXPECT_NEAR(solution->placed[1].x, 0, 1e-6);
    EXPECT_NEAR(solution->placed[1].angleDeg, 0, 1e-6);
    EXPECT_NEAR(solution->placed[0].x, -90, 1e-3);
}

TEST(MarkerPlane, needsTwoUsableMarkersAndRunsNoPassForZeroIterations) {
    const Homography toPlane = cameraToPlane({0, 0}, 4, 400, 400);
    const DetectedMarker tile = seen({12, {-20, 0}, 25, 0}, toPlane);
    // Only its id sets this marker apart: marker 13, with the same place and size, is accepted
    // below.
    const DetectedMarker stranger = seen({40, {20, 0}, 25, 0}, toPlane);
    EXPECT_FALSE(MarkerPlane::solve({tile, stranger}, 200));
    const std::optional<MarkerPlane::Solution> none =
        MarkerPlane::solve({tile, seen({13, {20, 0}, 25, 0}, toPlane)}, 0);
    ASSERT_TRUE(none);
    // With no iterations solve() still gives a solution, so having one does not mean that any
    // marker was placed.
    EXPECT_TRUE(none->placed.empty());
    EXPECT_TRUE(none->correspondences.empty());
    EXPECT_EQ(none->homography.size(), 9u);
}
