/*
 * Checks the mathematics that turns 24 recorded chart squares into a colour correction, from the
 * small matrix type up to the fitted profile. Most fitting tests run a known camera forwards over
 * the reference colours and expect the fit to lead back to them. The correction is handled as
 * twelve numbers, nine of the matrix row by row and then three offsets, and least squares,
 * objective and minimizer share that layout. JSON tests hold the stored form to its exact shape.
 */
#include "TessarinCore/Chart/ChartProfile.h"
#include "TessarinCore/Chart/ColorAccuracy.h"
#include "TessarinCore/Chart/NelderMead.h"
#include "TessarinCore/Json/JsonReader.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tessarin;

namespace {

// The order of colorChecker2005 is kept, because a square is paired with its reference by index
// alone.
std::vector<Triple> referenceLinear() {
    std::vector<Triple> out;
    for (const Triple& lab : ColorAccuracy::colorChecker2005())
        out.push_back(ColorAccuracy::linearSRGB(lab));
    return out;
}

// A camera that mixes its channels and sees the light warm: what it records of each reference colour.
const Mat3 kCamera{{Triple{0.62, 0.25, 0.05}, Triple{0.12, 0.70, 0.10}, Triple{0.03, 0.18, 0.45}}};

// The offset is added after the channels are mixed, so undoing it takes the inverse matrix and an
// offset of its own. Without an offset, a white of (1, 1, 1) is recorded as (0.92, 0.92, 0.66).
std::vector<Triple> cameraSquares(const Mat3& camera, const Triple& offset = {}) {
    std::vector<Triple> out;
    for (const Triple& t : referenceLinear()) {
        Triple v = camera * t;
        for (int c = 0; c < 3; ++c)
            v[size_t(c)] += offset[size_t(c)];
        out.push_back(v);
    }
    return out;
}

TEST(Mat3Test, InverseProductAndColumns) {
    EXPECT_EQ(Mat3::identity().inverse(), Mat3::identity());
    // A row of zeros makes the determinant zero, and the inverse comes back empty.
    EXPECT_FALSE((Mat3{{Triple{1, 2, 3}, Triple{0, 0, 0}, Triple{4, 5, 6}}}.inverse()));
    const Mat3 product = kCamera * *kCamera.inverse();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(product.rows[r][c], r == c ? 1 : 0, 1e-12);
    EXPECT_EQ(kCamera.column(1), (Triple{0.25, 0.70, 0.18}));
}

TEST(Mat3Test, JsonRefusesAnyShapeButThreeByThree) {
    EXPECT_EQ(Mat3::fromJson(kCamera.toJson()), kCamera);
    const QJsonObject twoRows{{"rows", QJsonArray{QJsonArray{1, 0, 0}, QJsonArray{0, 1, 0}}}};
    EXPECT_THROW(Mat3::fromJson(twoRows), Json::DecodeError);
    // Three rows are not enough: the middle one has two numbers, so the length of the rows has to
    // be checked too.
    const QJsonObject shortRow{
        {"rows", QJsonArray{QJsonArray{1, 0, 0}, QJsonArray{0, 1}, QJsonArray{0, 0, 1}}}};
    EXPECT_THROW(Mat3::fromJson(shortRow), Json::DecodeError);
    EXPECT_THROW(Mat3::fromJson(QJsonObject{}), Json::DecodeError);
}

TEST(ChartProfileTest, Solve4FindsXOrNothingForASingularSystem) {
    // The first pivot is zero although the system can be solved, so the solver must exchange rows
    // before it divides.
    const ChartProfile::Matrix4 A = {{{0, 2, 0, 1}, {1, 0, 0, 0}, {0, 0, 3, 0}, {0, 1, 0, 4}}};
    const ChartProfile::Matrix4x3 B = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 1, 1}}};
    const auto X = ChartProfile::solve4(A, B);
    ASSERT_TRUE(X);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            // X is checked by multiplying back, A · X against B, which needs no solution worked
            // out by hand.
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += A[r][k] * (*X)[k][c];
            EXPECT_NEAR(sum, B[r][c], 1e-12);
        }
    ChartProfile::Matrix4 singular = A;
    // Two equal rows leave the system without a unique solution.
    singular[3] = singular[0];
    EXPECT_FALSE(ChartProfile::solve4(singular, B));
}

TEST(ChartProfileTest, LeastSquaresOfACameraThatIsAlreadySRGBIsTheIdentity) {
    const auto p = ChartProfile::leastSquares(referenceLinear(), referenceLinear());
    ASSERT_TRUE(p);
    const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR((*p)[size_t(i)], identity[i], 1e-9) << i;
    EXPECT_NEAR(ChartProfile::objective({p->begin(), p->end()}, referenceLinear()), 0, 1e-6);
}

TEST(ChartProfileTest, FitUndoesTheCameraWithinReproductionTolerance) {
    const std::vector<Triple> squares = cameraSquares(kCamera, {0.004, 0.002, 0.006});
    const auto profile = ChartProfile::fit(squares);
    ASSERT_TRUE(profile);
    // The profile keeps the squares it was fitted to; metrics() takes no argument and works from
    // them.
    EXPECT_EQ(profile->squares, squares);
    const auto metrics = profile->metrics();
    ASSERT_TRUE(metrics);
    EXPECT_LT(metrics->meanDE2000, 0.05);
    EXPECT_LT(metrics->maxDE2000, 0.5);
    // The matrix recovers the camera's inverse and the offset takes back its lift.
    const Mat3 expected = *kCamera.inverse();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(profile->matrix.rows[r][c], expected.rows[r][c], 0.02);
}

TEST(ChartProfileTest, FitNeeds24FiniteSquares) {
    std::vector<Triple> squares = cameraSquares(kCamera);
    EXPECT_FALSE(ChartProfile::fit({squares.begin(), squares.end() - 1}));
    // One bad channel in one square is enough to refuse the fit, even though the count of 24 is
    // right.
    squares[7][1] = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(ChartProfile::fit(squares));
    squares[7][1] = std::nan("");
    EXPECT_FALSE(ChartProfile::fit(squares));
}

// Twenty-four equal squares say nothing about how the channels mix, so no start can be derived
// from them. A start given by the caller takes that step's place, and the search then runs as
// usual.
TEST(ChartProfileTest, IdenticalSquaresFitOnlyFromAGivenStart) {
    const std::vector<Triple> squares(24, Triple{0.2, 0.2, 0.2});
    EXPECT_FALSE(ChartProfile::fit(squares));
    const ChartProfile::Start start{BalanceGains{1.1, 1.0, 0.9}, 0.01};
    const auto profile = ChartProfile::fit(squares, start);
    ASSERT_TRUE(profile);
    // The start written out as twelve numbers: the gains on the diagonal, zeros beside them, and
    // the single lift of 0.01 in all three offsets.
    const std::vector<double> from = {1.1, 0, 0, 0, 1.0, 0, 0, 0, 0.9, 0.01, 0.01, 0.01};
    const std::vector<double> found = NelderMead::minimize(
        [&](const std::vector<double>& p) { return ChartProfile::objective(p, squares); }, from, 8000);
    const std::vector<double> got = {
        profile->matrix.rows[0][0], profile->matrix.rows[0][1], profile->matrix.rows[0][2],
        profile->matrix.rows[1][0], profile->matrix.rows[1][1], profile->matrix.rows[1][2],
        profile->matrix.rows[2][0], profile->matrix.rows[2][1], profile->matrix.rows[2][2],
        profile->offset[0],         profile->offset[1],         profile->offset[2]};
    // The comparison is exact, so fit must use this same start layout, objective and limit of 8000
    // iterations; a change to one of them in fit has to be repeated here.
    EXPECT_EQ(got, found);
}

TEST(NelderMeadTest, NeverEndsAboveItsStartAndZeroIterationsGiveTheBestInitialVertex) {
    auto bowl = [](const std::vector<double>& p) {
        return (p[0] - 3) * (p[0] - 3) + 10 * (p[1] + 1) * (p[1] + 1);
    };
    const std::vector<double> found = NelderMead::minimize(bowl, {0, 0}, 400);
    EXPECT_NEAR(found[0], 3, 1e-6);
    EXPECT_NEAR(found[1], -1, 1e-6);
    // From (0, 0) the vertex stepped in x by 0.01 lies lower than the start itself.
    const std::vector<double> none = NelderMead::minimize(bowl, {0, 0}, 0);
    // The bowl is 19 at the start, 18.9401 after the step in x and 19.201 after the step in y, so
    // the x vertex is the best of the three.
    EXPECT_EQ(none, (std::vector<double>{0.01, 0}));
    // Stepping up from a minimum: the start stays best.
    EXPECT_EQ(NelderMead::minimize(bowl, {3, -1}, 50), (std::vector<double>{3, -1}));
}

TEST(ChartProfileTest, JsonRoundTripAndMissingKeys) {
    const ChartProfile profile{kCamera, Triple{0.01, -0.002, 0.5}, cameraSquares(kCamera)};
    EXPECT_EQ(ChartProfile::fromJson(profile.toJson()), profile);
    for (const char* key : {"matrix", "offset", "squares"}) {
        // A fresh copy for each key keeps exactly one key missing at a time.
        QJsonObject json = profile.toJson();
        json.remove(QLatin1String(key));
        // Caught by hand because the kind and the key of the error are checked, not just its type.
        try {
            ChartProfile::fromJson(json);
            ADD_FAILURE() << key;
        } catch (const Json::DecodeError& error) {
            EXPECT_EQ(error.kind(), Json::DecodeError::Kind::missingKey);
            EXPECT_EQ(error.key(), QLatin1String(key));
        }
    }
    QJsonObject bent = profile.toJson();
    bent["offset"] = QJsonArray{1, 2};
    EXPECT_THROW(ChartProfile::fromJson(bent), Json::DecodeError);
}

} // namespace
