#include "TessarinCore/Markers/ArucoDetector.h"

#include "Pictures/MarkerRendering.h"
#include "TessarinCore/Geometry/Geometry.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tessarin;
using namespace tessarin::test;

namespace {

// Every printed marker of the scene that lies wholly inside the picture must be found once, with
// its corners within `tolerancePx` of where the homography puts them.
void expectFound(const Scene& scene, const Homography& toPlane, const GrayImage& picture,
                 const std::vector<DetectedMarker>& found, double tolerancePx = 1.0) {
    const Homography toPicture = Geometry::invertHomography(toPlane);
    size_t visible = 0;
    for (const PrintedMarker& printed : scene.markers) {
        std::array<Point, 4> truth;
        for (int k = 0; k < 4; ++k)
            truth[k] = Geometry::applyHomography(toPicture, printed.cornersMm()[k]);
        const bool inside = std::all_of(truth.begin(), truth.end(), [&](const Point& p) {
            return p.x >= 4 && p.y >= 4 && p.x <= picture.width - 4 && p.y <= picture.height - 4;
        });
        if (!inside)
            continue;
        SCOPED_TRACE(printed.id);
        const auto match = std::find_if(found.begin(), found.end(),
                                        [&](const DetectedMarker& m) { return m.id == printed.id; });
        ASSERT_NE(match, found.end());
        ++visible;
        for (int k = 0; k < 4; ++k)
            EXPECT_LT(Geometry::pixelDistance(match->corners[k], truth[k]), tolerancePx) << "corner " << k;
    }
    EXPECT_EQ(found.size(), visible);
}

} // namespace

struct ViewCase {
    const char* name;
    double rollDeg;
    double tiltX;
    double tiltY;
    Blemishes blemishes;
};

void PrintTo(const ViewCase& view, std::ostream* out) {
    *out << view.name;
}

class DetectorViews : public ::testing::TestWithParam<ViewCase> {};

TEST_P(DetectorViews, findsEveryBoardMarkerWithCornersWithinAPixel) {
    const ViewCase& view = GetParam();
    const Scene scene = Scene::board(SheetModel::P40);
    const Homography toPlane =
        cameraToPlane({200, 200}, 1.7, 1000, 900, view.rollDeg, view.tiltX, view.tiltY);
    const GrayImage picture = photograph(scene, toPlane, 1000, 900, view.blemishes);
    const std::vector<DetectedMarker> found = ArucoDetector::detect(picture);
    EXPECT_EQ(found.size(), 4u);
    expectFound(scene, toPlane, picture, found);
}

INSTANTIATE_TEST_SUITE_P(
    Views, DetectorViews,
    ::testing::Values(ViewCase{"straight", 0, 0, 0, {}}, ViewCase{"turned30", 30, 0, 0, {}},
                      ViewCase{"turned90", 90, 0, 0, {}}, ViewCase{"turned180", 180, 0, 0, {}},
                      ViewCase{"turned270", 270, 0, 0, {}}, ViewCase{"perspective", 12, 0.0006, -0.0004, {}},
                      ViewCase{"blurred", 5, 0.0003, 0, {1.5, 0, 1}},
                      ViewCase{"noisy", -20, 0, 0.0005, {0.7, 8, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

constexpr int kSide = 400;

GrayImage straightView(const Scene& scene, double pxPerMm = 4, const Blemishes& blemishes = {}) {
    return photograph(scene, cameraToPlane({0, 0}, pxPerMm, kSide, kSide), kSide, kSide, blemishes);
}

std::vector<int> idsOf(const std::vector<DetectedMarker>& markers) {
    std::vector<int> ids;
    for (const DetectedMarker& m : markers)
        ids.push_back(m.id);
    return ids;
}

} // namespace

TEST(ArucoDetector, findsNothingWithoutMarkers) {
    Scene scene;
    scene.covers.push_back({-20, -20, 40, 40, 128}); // a plain grey square
    EXPECT_TRUE(ArucoDetector::detect(straightView(scene)).empty());
    EXPECT_TRUE(ArucoDetector::detect(straightView(Scene{}, 4, {0, 10, 3})).empty());
}

TEST(ArucoDetector, keepsTwoCopiesFarApartAndDropsCloseRepeats) {
    Scene scene;
    scene.markers = {{5, {-30, 0}, 25, 0}, {5, {30, 0}, 25, 0}};
    const std::vector<DetectedMarker> found = ArucoDetector::detect(straightView(scene));
    EXPECT_EQ(idsOf(found), (std::vector<int>{5, 5}));
}

TEST(ArucoDetector, reportsEachTurnWithItsPrintedTopLeftFirst) {
    for (double angle : {0.0, 90.0, 180.0, 270.0, 45.0}) {
        SCOPED_TRACE(angle);
        Scene scene;
        scene.markers = {{17, {0, 0}, 40, angle}};
        const Homography toPlane = cameraToPlane({0, 0}, 4, kSide, kSide);
        const GrayImage picture = photograph(scene, toPlane, kSide, kSide);
        expectFound(scene, toPlane, picture, ArucoDetector::detect(picture));
    }
}

TEST(ArucoDetector, ignoresMarkersCutByThePictureEdge) {
    Scene scene;
    scene.markers = {{3, {-20, 0}, 20, 0}, {9, {45, 0}, 20, 0}}; // the second runs out of the picture
    EXPECT_EQ(idsOf(ArucoDetector::detect(straightView(scene))), std::vector<int>{3});
}

TEST(ArucoDetector, readsAMarkerWithOneWrongCellButNotTwo) {
    // Word 0 of marker 0 begins 1011 0101: grid cell (column 2, row 1) and (column 1, row 2) are black.
    const double cell = 60.0 / 6;
    const std::array<double, 5> whitened[] = {{-30 + 2 * cell, -30 + cell, cell, cell, 235},
                                              {-30 + cell, -30 + 2 * cell, cell, cell, 235}};
    for (const auto& [cells, expected] : std::vector<std::pair<int, std::vector<int>>>{{1, {0}}, {2, {}}}) {
        SCOPED_TRACE(cells);
        Scene scene;
        scene.markers = {{0, {0, 0}, 60, 0}};
        scene.covers.assign(whitened, whitened + cells);
        EXPECT_EQ(idsOf(ArucoDetector::detect(straightView(scene, 5))), expected);
    }
}

TEST(ArucoDetector, rejectsAFrameWithTooMuchWhiteInItsBorder) {
    // One white border cell of 20 (a glint) still reads; two do not, nor do seven.
    const double cell = 60.0 / 6;
    for (const auto& [white, expected] :
         std::vector<std::pair<int, std::vector<int>>>{{1, {0}}, {2, {}}, {7, {}}}) {
        SCOPED_TRACE(white);
        Scene scene;
        scene.markers = {{0, {0, 0}, 60, 0}};
        // Whiten the middle of cells of the top row from column 1 on, then of the bottom row, leaving
        // a thin black outline so the square is still traced.
        for (int i = 0; i < white; ++i) {
            const int column = 1 + i % 4;
            const int row = i < 4 ? 0 : 5;
            scene.covers.push_back(
                {-30 + (column + 0.1) * cell, -30 + (row + 0.1) * cell, 0.8 * cell, 0.8 * cell, 235});
        }
        EXPECT_EQ(idsOf(ArucoDetector::detect(straightView(scene, 5))), expected);
    }
}

TEST(ArucoDetector, readsPrintedContrastButNotACodeInNearlyOneGrey) {
    // The marker's ink and paper brought to the given levels, as a dim or a glaring photograph shows
    // them, or as earth and stones of nearly one grey might trace them.
    struct Levels {
        int ink, paper;
        std::vector<int> expected;
    };
    for (const Levels& levels :
         std::vector<Levels>{{30, 230, {17}}, {8, 80, {17}}, {110, 250, {17}}, {38, 56, {}}, {60, 100, {}}}) {
        SCOPED_TRACE(testing::Message() << levels.ink << " to " << levels.paper);
        Scene scene;
        scene.markers = {{17, {0, 0}, 50, 10}};
        GrayImage picture = straightView(scene, 5);
        const auto [darkest, lightest] = std::minmax_element(picture.pixels.begin(), picture.pixels.end());
        const double low = *darkest, span = std::max(1, *lightest - *darkest);
        for (std::uint8_t& p : picture.pixels)
            p = std::uint8_t(std::lround(levels.ink + (levels.paper - levels.ink) * (p - low) / span));
        EXPECT_EQ(idsOf(ArucoDetector::detect(picture)), levels.expected);
    }
}

TEST(ArucoDetector, rejectsAGlintInTheBorderWithAWrongCodeCell) {
    // Word 0 of marker 0 has grid cell (column 2, row 1) black; the glint lies on the top border.
    const double cell = 60.0 / 6;
    const std::array<double, 5> wrongCode{-30 + 2 * cell, -30 + cell, cell, cell, 235};
    const std::array<double, 5> glint{-30 + 3.1 * cell, -30 + 0.1 * cell, 0.8 * cell, 0.8 * cell, 235};
    for (const auto& [covers, expected] :
         std::vector<std::pair<std::vector<std::array<double, 5>>, std::vector<int>>>{
             {{wrongCode}, {0}}, {{glint}, {0}}, {{wrongCode, glint}, {}}}) {
        SCOPED_TRACE(covers.size());
        Scene scene;
        scene.markers = {{0, {0, 0}, 60, 0}};
        scene.covers = covers;
        EXPECT_EQ(idsOf(ArucoDetector::detect(straightView(scene, 5))), expected);
    }
}

TEST(ArucoDetector, blurredEdgesKeepThePolygonCorners) {
    // Heavy blur leaves no edge profile steep enough to fit, so the corners stay on the traced
    // polygon: the marker is still read and placed to within a cell.
    Scene scene;
    scene.markers = {{8, {0, 0}, 50, 10}};
    const Homography toPlane = cameraToPlane({0, 0}, 4, kSide, kSide);
    const GrayImage picture = photograph(scene, toPlane, kSide, kSide, {3.5, 0, 1});
    const std::vector<DetectedMarker> found = ArucoDetector::detect(picture);
    ASSERT_EQ(idsOf(found), std::vector<int>{8});
    expectFound(scene, toPlane, picture, found, 50.0 / 6 * 4);
}

TEST(ArucoDetector, nestedOutlinesOfOneMarkerGiveItsOuterEdge) {
    // Border cells far wider than the threshold windows leave a ring at the marker's outer edge and
    // another at the inner edge of its border; both outlines decode, and only the outer one is the
    // marker's edge.
    for (const auto& [size, pxPerMm, blur] :
         std::vector<std::tuple<double, double, double>>{{30, 10, 0.8}, {36, 9, 1.5}, {24, 14, 1.0}}) {
        SCOPED_TRACE(size * pxPerMm);
        Scene scene;
        scene.markers = {{11, {0, 0}, size, 7}};
        const Homography toPlane = cameraToPlane({0, 0}, pxPerMm, 480, 480, 0, 0.0004, 0.0002);
        const GrayImage picture = photograph(scene, toPlane, 480, 480, {blur, 2, 5});
        expectFound(scene, toPlane, picture, ArucoDetector::detect(picture));
    }
}

// The lens spreads the light of a printed edge evenly to both sides: a blurred marker of either tile
// size is found at its printed size, to two hundredths of a pixel on its mean side.
TEST(ArucoDetector, aBlurredMarkerKeepsItsPrintedSize) {
    for (const double size : {18.0, 25.0})
        for (const double blur : {0.0, 0.8, 1.4}) {
            SCOPED_TRACE(testing::Message() << size << " mm, blur " << blur << " px");
            Scene scene;
            scene.markers = {{20, {0, 0}, size, 3}};
            const Homography toPlane = cameraToPlane({0, 0}, 5, 400, 400);
            const GrayImage picture = photograph(scene, toPlane, 400, 400, {blur, 2, 1});
            const std::vector<DetectedMarker> found = ArucoDetector::detect(picture);
            ASSERT_EQ(found.size(), 1u);
            const Homography toPicture = Geometry::invertHomography(toPlane);
            const std::array<Point, 4> printed = scene.markers[0].cornersMm();
            double side = 0, truth = 0;
            for (size_t k = 0; k < 4; ++k) {
                side += Geometry::pixelDistance(found[0].corners[k], found[0].corners[(k + 1) % 4]) / 4;
                truth += Geometry::pixelDistance(Geometry::applyHomography(toPicture, printed[k]),
                                                 Geometry::applyHomography(toPicture, printed[(k + 1) % 4])) /
                         4;
            }
            EXPECT_NEAR(side, truth, 0.02) << "the mean side";
        }
}

// A small marker's border is a few pixels wide, and a soft lens spreads the light of the white cells
// inside across it: the corners must still lie on the printed outline, not further out. Each row is a
// marker side in pixels, the blur, and the bound on the mean error of its sides over six markers at
// several turns and places, with noise.
TEST(ArucoDetector, aSmallBlurredMarkerIsNotReadLarger) {
    for (const auto& [sidePx, blur, boundPx] :
         std::vector<std::tuple<double, double, double>>{{20, 0.8, 0.05},
                                                         {26, 0.8, 0.02},
                                                         {26, 1.4, 0.04},
                                                         {34, 0.8, 0.02},
                                                         {34, 1.4, 0.03},
                                                         {45, 1.4, 0.01},
                                                         {45, 2.0, 0.01},
                                                         {60, 1.4, 0.01},
                                                         {60, 2.0, 0.01},
                                                         {120, 1.4, 0.01}}) {
        SCOPED_TRACE(testing::Message() << sidePx << " px, blur " << blur << " px");
        double error = 0;
        int sides = 0;
        for (int turn = 0; turn < 6; ++turn) {
            Scene scene;
            scene.markers = {{20 + turn, {0.3 * turn, -0.2 * turn}, 18, 7.0 * turn + 3}};
            const Homography toPlane = cameraToPlane({0, 0}, sidePx / 18, 300, 300);
            const GrayImage picture = photograph(scene, toPlane, 300, 300, {blur, 5, unsigned(turn + 1)});
            const std::vector<DetectedMarker> found = ArucoDetector::detect(picture);
            ASSERT_EQ(found.size(), 1u) << "turn " << turn;
            const Homography toPicture = Geometry::invertHomography(toPlane);
            const std::array<Point, 4> printed = scene.markers[0].cornersMm();
            for (size_t k = 0; k < 4; ++k, ++sides)
                error += Geometry::pixelDistance(found[0].corners[k], found[0].corners[(k + 1) % 4]) -
                         Geometry::pixelDistance(Geometry::applyHomography(toPicture, printed[k]),
                                                 Geometry::applyHomography(toPicture, printed[(k + 1) % 4]));
        }
        EXPECT_LT(std::abs(error / sides), boundPx);
    }
}
