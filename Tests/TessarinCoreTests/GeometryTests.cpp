/*
 * Checks the plane geometry: homographies as nine numbers in row order, the scale read from them,
 * and the measurements built on top. The free functions share no state, so each test stands alone
 * and passes its inputs in full. The matrices used for scales and measurements lead from picture
 * pixels to plane millimetres, so 0.1 on the diagonal means 10 px per mm. Refusals come as
 * exceptions: GeometryError for bad matrices, points or references, and MeasurementError for a bad
 * type, too few points or no scale.
 */
#include "TessarinCore/Geometry/Geometry.h"

#include "TessarinCore/Geometry/GeometryError.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessarin;

namespace {

const Homography kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// The last row is not 0, 0, 1, so the divisor changes with the point: at (120, 80) it is 0.048 −
// 0.016 + 1 = 1.032.
const Homography kPerspective = {0.9, 0.1, 5, -0.05, 1.1, -3, 0.0004, -0.0002, 1};

// Runs the call and hands back the kind of the GeometryError it throws. If nothing is thrown the
// failure is already recorded, so the value returned at the end cannot make a test pass, even one
// that expects degenerateScale. An exception of another type is not caught here and fails the test
// by itself.
template <typename Call> GeometryError::Case geometryFailure(Call call) {
    try {
        call();
    } catch (const GeometryError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "no GeometryError";
    return GeometryError::Case::degenerateScale;
}

} // namespace

TEST(Geometry, identityMapsInvertsAndScalesToItself) {
    EXPECT_EQ(Geometry::applyHomography(kIdentity, {3.5, -2}), (Point{3.5, -2}));
    EXPECT_EQ(Geometry::invertHomography(kIdentity), kIdentity);
    EXPECT_DOUBLE_EQ(Geometry::pxPerMmFromHomography(kIdentity, {40, 70}), 1);
    EXPECT_DOUBLE_EQ(Geometry::keystonePct(kIdentity, 600, 150), 0);
}

TEST(Geometry, homographiesOfWrongLengthAreSingular) {
    // Eight and ten lie on either side of the nine numbers a homography needs.
    for (const Homography& h : {Homography(8, 1.0), Homography(10, 1.0)}) {
        EXPECT_EQ(geometryFailure([&] {
                      Geometry::applyHomography(h, {1, 1});
                  }),
                  GeometryError::Case::singularHomography);
        EXPECT_EQ(geometryFailure([&] { Geometry::invertHomography(h); }),
                  GeometryError::Case::singularHomography);
        EXPECT_EQ(geometryFailure([&] {
                      Geometry::pxPerMmFromHomography(h, {1, 1});
                  }),
                  GeometryError::Case::singularHomography);
    }
    // The right length is not enough: the second row is twice the first, so the determinant is 0
    // and there is no inverse.
    EXPECT_EQ(geometryFailure([] {
                  Geometry::invertHomography({1, 2, 3, 2, 4, 6, 0, 0, 1});
              }),
              GeometryError::Case::singularHomography);
}

TEST(Geometry, pointsOnTheVanishingLineMapToInfinity) {
    const Homography h = {1, 0, 0, 0, 1, 0, 1, 0, -10}; // w = x − 10
    EXPECT_EQ(geometryFailure([&] {
                  Geometry::applyHomography(h, {10, 3});
              }),
              GeometryError::Case::mapsToInfinity);
    // One bad point refuses the whole batch, although the points before and after it can be
    // mapped.
    EXPECT_EQ(geometryFailure([&] {
                  Geometry::applyHomographyAll(h, {{1, 1}, {10, 0}, {2, 2}});
              }),
              GeometryError::Case::mapsToInfinity);
    // With no points the result is empty and even a matrix of three numbers raises no error.
    EXPECT_TRUE(Geometry::applyHomographyAll(Homography(3, 0.0), {}).empty());
}

TEST(Geometry, composeAndInvertAgree) {
    EXPECT_EQ(Geometry::composeHomographies(kPerspective, kIdentity), kPerspective);
    EXPECT_EQ(Geometry::composeHomographies(kIdentity, kPerspective), kPerspective);
    // A homography is fixed only up to a common factor, so the product is divided by its last
    // entry before it is held against the identity.
    const Homography product =
        Geometry::composeHomographies(kPerspective, Geometry::invertHomography(kPerspective));
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(product[i] / product[8], kIdentity[i], 1e-12);
    const Point p = Geometry::applyHomography(kPerspective, {120, 80});
    const Point back = Geometry::applyHomography(Geometry::invertHomography(kPerspective), p);
    EXPECT_NEAR(back.x, 120, 1e-9);
    EXPECT_NEAR(back.y, 80, 1e-9);
}

TEST(Geometry, scaleAtAPoint) {
    // One pixel covers 0.1 mm, so a millimetre holds 10 px.
    EXPECT_DOUBLE_EQ(Geometry::pxPerMmFromHomography({0.1, 0, 0, 0, 0.1, 0, 0, 0, 1}, {500, 20}), 10);
    // Where the axes differ, the scale comes from the area: a pixel covers 0.1 × 0.2 = 0.02 mm²,
    // its root is 0.1414 mm, which gives about 7.07 px per mm.
    EXPECT_NEAR(Geometry::pxPerMmFromHomography({0.1, 0, 0, 0, 0.2, 0, 0, 0, 1}, {3, 4}), 1 / std::sqrt(0.02),
                1e-12);
    // The x row is zero, so the plane collapses to a line and a pixel covers no area.
    EXPECT_EQ(geometryFailure([] {
                  Geometry::pxPerMmFromHomography({0, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 1});
              }),
              GeometryError::Case::degenerateScale);
}

TEST(Geometry, scaleFromAReferenceChecksTheRealLengthFirst) {
    EXPECT_DOUBLE_EQ(Geometry::pixelsPerMm(250, 25), 10);
    // Both lengths are zero here, so the text in the error shows which one is checked first.
    try {
        Geometry::pixelsPerMm(0, 0);
        FAIL();
    } catch (const GeometryError& error) {
        EXPECT_EQ(error, GeometryError(GeometryError::Case::nonPositiveReference, "real length"));
    }
    try {
        Geometry::pixelsPerMm(-1, 10);
        FAIL();
    } catch (const GeometryError& error) {
        EXPECT_EQ(error, GeometryError(GeometryError::Case::nonPositiveReference, "pixel length"));
    }
    // NaN compares false with everything, so a plain test for "not above zero" written as <= 0
    // would let it through.
    EXPECT_EQ(geometryFailure([] { Geometry::pixelsPerMm(NAN, 10); }),
              GeometryError::Case::nonPositiveReference);
}

TEST(Geometry, reprojectionErrorAndKeystone) {
    // No pairs means an error of 0, and the all-zero matrix, which has no inverse, raises nothing.
    EXPECT_EQ(Geometry::reprojectionRmsPx(Homography(9, 0.0), {}), 0);
    // Each pair holds the picture point, then the plane point. At 10 px per mm the plane point (0,
    // 1.3) belongs at (0, 13) in the picture, against the marked (0, 10).
    const std::vector<Correspondence> pairs = {{{0, 0}, {0, 0}}, {{10, 0}, {1, 0}}, {{0, 10}, {0, 1.3}}};
    // The third plane point lies 3 px off in the picture: sqrt(9 / 3).
    EXPECT_NEAR(Geometry::reprojectionRmsPx({0.1, 0, 0, 0, 0.1, 0, 0, 0, 1}, pairs), std::sqrt(3.0), 1e-12);
    // A width of zero gives the full 100 instead of a division by zero.
    EXPECT_EQ(Geometry::keystonePct(kIdentity, 0, 100), 100);
    // A trapezoid whose top side is 10 % longer than its bottom.
    const Homography toPicture = {1, 0, 0, 0, 1, 0, 0, 0.001, 1};
    // keystonePct takes the matrix from picture to plane, so the one built here is inverted first.
    // Its divisor is 1 at y = 0 and 1.1 at y = 100: the sides measure 100 and 90.9 px, a ratio of
    // 1.1.
    const double keystone = Geometry::keystonePct(Geometry::invertHomography(toPicture), 100, 100);
    EXPECT_NEAR(keystone, 10, 1e-9);
}

TEST(Geometry, lengthsAreasAndAngles) {
    const std::vector<Point> rectangle = {{0, 0}, {30, 0}, {30, 40}, {0, 40}};
    // The path stays open: 30 + 40 + 30 = 100 px, or 10 mm. The closing side of 40 px is not
    // counted.
    EXPECT_DOUBLE_EQ(Geometry::polylineMm(rectangle, 10), 10);
    // The longest chord is the diagonal, 50 px.
    EXPECT_DOUBLE_EQ(Geometry::maxChordMm(rectangle, 10), 5);
    EXPECT_DOUBLE_EQ(Geometry::polygonAreaPx2(rectangle), 1200);
    // Areas divide by the scale squared: 1200 / 100 = 12.
    EXPECT_DOUBLE_EQ(Geometry::areaMm2(rectangle, 10), 12);
    EXPECT_EQ(Geometry::polylineMm({{1, 1}}, 1), 0);
    EXPECT_EQ(Geometry::polygonAreaPx2({{0, 0}, {1, 1}}), 0);
    // The middle argument is the corner at which the angle is taken.
    EXPECT_DOUBLE_EQ(Geometry::angleDegrees({10, 0}, {0, 0}, {0, 10}), 90);
    EXPECT_DOUBLE_EQ(Geometry::angleDegrees({10, 0}, {0, 0}, {-10, 0}), 180);
    EXPECT_EQ(Geometry::diagonalIntersection({0, 0}, {10, 0}, {10, 10}, {0, 10}), (Point{5, 5}));
    // On a line the diagonals have no single crossing; the result is the mean of the four points,
    // (0 + 1 + 2 + 3) / 4 = 1.5.
    EXPECT_EQ(Geometry::diagonalIntersection({0, 0}, {1, 0}, {2, 0}, {3, 0}), (Point{1.5, 0}));
}

TEST(Geometry, closedSplineStartsEachSegmentAtItsPoint) {
    const std::vector<Point> triangle = {{0, 0}, {10, 0}, {5, 8}};
    const std::vector<Point> samples = Geometry::sampleClosedSpline(triangle, 16);
    // Three segments of 16 samples, with the start not repeated at the end, so point k sits at
    // index 16k.
    ASSERT_EQ(samples.size(), 48u);
    EXPECT_EQ(samples[0], triangle[0]);
    EXPECT_EQ(samples[16], triangle[1]);
    EXPECT_EQ(samples[32], triangle[2]);
    // Two points make no closed curve, and two points come back whatever the sample count.
    EXPECT_EQ(Geometry::sampleClosedSpline({{0, 0}, {1, 1}}, 16).size(), 2u);
    EXPECT_TRUE(Geometry::sampleClosedSpline(triangle, 0).empty());
}

TEST(Geometry, measurementsByType) {
    const std::vector<Point> rectangle = {{0, 0}, {30, 0}, {30, 40}, {0, 40}};
    struct Case {
        const char* type;
        double value;
        const char* unit;
    };
    // "linear" gives the open path and "polygon" the longest chord, not the way around. The angle
    // needs no particular corner, since all four are right.
    for (const Case& c : {Case{"linear", 10, "mm"}, Case{"area", 12, "mm²"}, Case{"polygon", 5, "mm"},
                          Case{"angle", 90, "°"}}) {
        SCOPED_TRACE(c.type);
        const MeasurementResult result =
            Geometry::computeMeasurement(QString::fromUtf8(c.type), rectangle, 10.0);
        EXPECT_NEAR(result.value, c.value, 1e-9);
        EXPECT_EQ(result.unit, QString::fromUtf8(c.unit));
    }
    // The curve passes through the corners, so its longest chord cannot be shorter than the 5 mm
    // diagonal.
    const MeasurementResult spline = Geometry::computeMeasurement("spline", rectangle, 10.0);
    EXPECT_GE(spline.value, 5);
    // An angle does not depend on the scale, so it is measured without one.
    EXPECT_EQ(Geometry::computeMeasurement("angle", {{10, 0}, {0, 0}, {0, 10}}, std::nullopt).value, 90);
}

TEST(Geometry, measurementRefusals) {
    // Returns the whole error so that case and text can both be compared. The text "none thrown"
    // sets the fallback apart from a real notMetric refusal.
    auto failure = [](const QString& type, const std::vector<Point>& points, std::optional<double> scale) {
        try {
            Geometry::computeMeasurement(type, points, scale);
        } catch (const MeasurementError& error) {
            return error;
        }
        return MeasurementError(MeasurementError::Case::notMetric, "none thrown");
    };
    EXPECT_EQ(failure("linear", {{0, 0}}, 5.0),
              MeasurementError(MeasurementError::Case::tooFewPoints, "Linear measurement needs two points"));
    EXPECT_EQ(failure("angle", {{0, 0}, {1, 1}}, 5.0),
              MeasurementError(MeasurementError::Case::tooFewPoints, "Angle measurement needs three points"));
    EXPECT_EQ(failure("area", {{0, 0}, {1, 0}, {1, 1}}, std::nullopt),
              MeasurementError(MeasurementError::Case::notMetric));
    // Type names are matched with their case, and the error carries the name as it was given.
    EXPECT_EQ(failure("Linear", {{0, 0}, {1, 1}}, 5.0),
              MeasurementError(MeasurementError::Case::unknownType, "Linear"));
}

TEST(Geometry, rectifiedMeasurementIsInPlaneMillimetres) {
    const Homography tenPxPerMm = {0.1, 0, 0, 0, 0.1, 0, 0, 0, 1};
    // The points are mapped into the plane before measuring: 300 × 400 px become 30 × 40 mm, so no
    // separate scale is passed.
    const MeasurementResult area =
        Geometry::computeMeasurementRectified("area", {{0, 0}, {300, 0}, {300, 400}, {0, 400}}, tenPxPerMm);
    EXPECT_NEAR(area.value, 1200, 1e-9);
    EXPECT_THROW(Geometry::computeMeasurementRectified("linear", {{0, 0}, {1, 1}}, Homography(8, 1.0)),
                 GeometryError);
}
