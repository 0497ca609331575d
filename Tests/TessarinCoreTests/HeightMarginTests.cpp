/*
 * Checks how an object's height widens the margin of a measured size, and the estimate of the
 * camera distance that such a calculation needs. compute picks a state from the plane, the depth,
 * the distance and the two flags, and sets the correction factor and the depth's uncertainty to
 * match. relative, expanded and margin then build on these and stay empty where a needed value is
 * missing.
 */
#include "TessarinCore/Scale/CameraDistance.h"
#include "TessarinCore/Scale/HeightMargin.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace tessarin;

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinite = std::numeric_limits<double>::infinity();
using Plane = HeightMargin::Plane;
using State = HeightMargin::State;
} // namespace

TEST(HeightMargin, surfaceCorrectsToHalfTheDepth) {
    // Half the depth over the distance is 20 / 400 = 0.05, hence the factor 0.95. The depth's
    // uncertainty is the full 40 / 400 = 0.1 divided by the root of 12. It joins the 0.006 of the
    // scale as the root of the summed squares, and expanded doubles the result.
    const auto m = HeightMargin::compute(Plane::surface, 0.006, 40, 400, false, true);
    EXPECT_EQ(m.state, State::corrected);
    EXPECT_DOUBLE_EQ(m.factor, 0.95);
    EXPECT_DOUBLE_EQ(m.depthUncertainty, 0.028867513459481287);
    EXPECT_DOUBLE_EQ(*m.relative(), 0.02948445918332798);
    EXPECT_DOUBLE_EQ(*m.expanded(), 0.05896891836665596);
    EXPECT_NEAR(*m.margin(100), 5.8969, 1e-4);
    // The margin depends on the magnitude of the size, not its sign.
    EXPECT_EQ(m.margin(-50), m.margin(50));
}

TEST(HeightMargin, outlinePlaneByWhereTheSizeLies) {
    const auto around = HeightMargin::compute(Plane::outline, 0.006, 40, 400, false, false);
    EXPECT_EQ(around.state, State::aroundOutline);
    EXPECT_DOUBLE_EQ(around.factor, 1);
    // Here the size may lie to either side of the outline, so nothing is corrected and the
    // uncertainty is larger: 0.1 divided by the root of 6.
    EXPECT_DOUBLE_EQ(around.depthUncertainty, 0.040824829046386304);
    EXPECT_NEAR(*around.expanded(), 0.082527, 1e-6);
    // A size in the outline's own plane needs neither depth nor distance; the scale's uncertainty
    // is all that remains.
    const auto on = HeightMargin::compute(Plane::outline, 0.006, std::nullopt, std::nullopt, false, true);
    EXPECT_EQ(on.state, State::outlinePlane);
    EXPECT_DOUBLE_EQ(*on.relative(), 0.006);
}

TEST(HeightMargin, statesWithoutEnoughToGoOn) {
    struct Case {
        Plane plane;
        std::optional<double> depth, distance;
        bool angle;
        State state;
    };
    // A depth that reaches the camera, equal to the distance or beyond it, puts the distance in
    // doubt. A depth that is zero, negative or not finite counts as none. An angle takes its own
    // state even with a good depth and distance.
    const Case cases[] = {
        {Plane::surface, 40, 40, false, State::needsDistance},
        {Plane::surface, 50, 40, false, State::needsDistance},
        {Plane::surface, 0, 400, false, State::needsDepth},
        {Plane::surface, -3, 400, false, State::needsDepth},
        {Plane::surface, infinite, 400, false, State::needsDepth},
        {Plane::outline, notANumber, 400, false, State::needsDepth},
        {Plane::surface, std::nullopt, std::nullopt, false, State::needsDepth},
        {Plane::surface, 40, 400, true, State::angle},
        {Plane::unknown, std::nullopt, std::nullopt, false, State::unknownPlane},
    };
    for (const Case& c : cases) {
        const auto m = HeightMargin::compute(c.plane, 0.01, c.depth, c.distance, c.angle, false);
        EXPECT_EQ(m.state, c.state);
        EXPECT_DOUBLE_EQ(m.factor, 1);
        if (c.state != State::unknownPlane) {
            EXPECT_FALSE(m.relative());
        }
    }
    // An unusable depth is dropped from the result as well, not carried along.
    EXPECT_FALSE(HeightMargin::compute(Plane::surface, 0.01, 0, 400, false, false).depthMm);
}

TEST(HeightMargin, unusableScaleUncertaintyGivesNoMarginButAStateAndZeroCounts) {
    for (double bad : {-0.1, notANumber}) {
        // The state rests on depth and distance, so it stays corrected while the margin goes
        // empty.
        const auto m = HeightMargin::compute(Plane::surface, bad, 40, 400, false, true);
        EXPECT_EQ(m.state, State::corrected);
        EXPECT_FALSE(m.scaleUncertainty);
        EXPECT_FALSE(m.expanded());
        EXPECT_FALSE(m.margin(10));
    }
    // Zero is a valid uncertainty and gives a margin of 0, not an empty one.
    EXPECT_DOUBLE_EQ(*HeightMargin::compute(Plane::outline, 0.0, {}, {}, false, true).margin(10), 0);
}

TEST(HeightMargin, planeTexts) {
    EXPECT_EQ(heightMarginPlaneFromString("outline"), Plane::outline);
    EXPECT_EQ(toString(Plane::surface), "surface");
    // The texts are matched with their case.
    EXPECT_FALSE(heightMarginPlaneFromString("Surface"));
}

TEST(CameraDistance, thinLensEstimate) {
    EXPECT_DOUBLE_EQ(CameraDistance::fullFrameDiagonalMm(), 43.266615305567875);
    // 75 / 50 is a crop of 1.5, so the sensor's diagonal is 28.84 mm over 3605.6 px, or 0.008 mm
    // per pixel. At 10 px per mm the magnification is 0.08, and 50 × (1 + 1 / 0.08) = 675 mm.
    EXPECT_NEAR(*CameraDistance::estimate(50, 75, 3000, 2000, 10), 675, 0.5);
    EXPECT_FALSE(CameraDistance::estimate(0, 75, 3000, 2000, 10));
    EXPECT_FALSE(CameraDistance::estimate(50, 0, 3000, 2000, 10));
    EXPECT_FALSE(CameraDistance::estimate(50, 75, 0, 2000, 10));
    EXPECT_FALSE(CameraDistance::estimate(50, 75, 3000, notANumber, 10));
    EXPECT_FALSE(CameraDistance::estimate(50, 75, 3000, 2000, 0));
}
