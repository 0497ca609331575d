#include "TessarinCore/Markers/SheetCalibration.h"

#include "Pictures/MarkerRendering.h"
#include "Pictures/SceneGenerator.h"
#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Markers/SheetGeometry.h"
#include "TessarinCore/Picture/JpegLuma.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace tessarin;
using namespace tessarin::test;

namespace {

constexpr int kWidth = 1100;
constexpr int kHeight = 900;

SheetCalibration::Outcome calibrateScene(const Scene& scene, const Homography& toPlane,
                                         std::optional<SheetModel> model = {},
                                         const Blemishes& blemishes = {}) {
    return SheetCalibration::calibrate(photograph(scene, toPlane, kWidth, kHeight, blemishes), model,
                                       QStringLiteral("TESSARIN-P40-000017"));
}

QStringList reasonsOf(const SheetCalibration::Outcome& outcome) {
    const auto* refused = std::get_if<SheetCalibration::Refused>(&outcome);
    return refused ? refused->reasons : QStringList{};
}

// The recipe's plane agrees with the truth up to where its origin lies: every distance between the
// probes, measured on its plane, is within `tolerance` (a fraction) of the true one.
void expectPlaneRecovered(const RectifyRecipe& recipe, const Homography& truth,
                          const std::vector<Point>& probesPx, double tolerance) {
    for (size_t i = 0; i < probesPx.size(); ++i) {
        for (size_t j = i + 1; j < probesPx.size(); ++j) {
            const std::vector<Point> pair = {probesPx[i], probesPx[j]};
            const double measured =
                Geometry::computeMeasurementRectified(QStringLiteral("linear"), pair, recipe.homography)
                    .value;
            const double truthMm =
                Geometry::computeMeasurementRectified(QStringLiteral("linear"), pair, truth).value;
            EXPECT_NEAR(measured, truthMm, tolerance * truthMm) << i << " to " << j;
        }
    }
}

// Paints the board's marker `id` over, as an object lying on it does.
void hideMarker(Scene& scene, const SheetGeometry& board, int id) {
    const Point hidden = board.markerCentresMm.at(id);
    const double side = 1.3 * board.markerSizeMm;
    scene.covers.push_back({hidden.x - side / 2, hidden.y - side / 2, side, side, 60});
}

// Picture points spread over the whole board, its centre among them.
std::vector<Point> acrossTheBoard(const SheetGeometry& board, const Homography& truth) {
    const Homography toPicture = Geometry::invertHomography(truth);
    std::vector<Point> probes;
    for (const Point mm : {Point{0.15, 0.15}, {0.85, 0.2}, {0.8, 0.85}, {0.2, 0.8}, {0.5, 0.5}})
        probes.push_back(
            Geometry::applyHomography(toPicture, {mm.x * board.boardMm.width, mm.y * board.boardMm.height}));
    return probes;
}

} // namespace

TEST(SheetCalibration, readsAWholeBoardAndRecoversItsPlane) {
    const Scene scene = Scene::board(SheetModel::P40);
    const Homography truth = cameraToPlane({200, 200}, 2.0, kWidth, kHeight, 8, 0.00006, 0.00003);
    const SheetCalibration::Outcome outcome = calibrateScene(scene, truth, {}, {0.8, 4, 3});
    ASSERT_TRUE(std::holds_alternative<RectifyRecipe>(outcome))
        << reasonsOf(outcome).join(" · ").toStdString();
    const RectifyRecipe& recipe = std::get<RectifyRecipe>(outcome);
    EXPECT_EQ(recipe.model, "P40");
    EXPECT_EQ(recipe.detectedIds, (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(recipe.serial, QStringLiteral("TESSARIN-P40-000017"));
    EXPECT_LE(recipe.reprojectionRmsPx, 0.5);
    expectPlaneRecovered(recipe, truth, {{100, 100}, {550, 450}, {1000, 800}, {200, 750}}, 0.005);
    // The scale near the board centre matches the truth within half a percent.
    const Point centrePx = Geometry::applyHomography(Geometry::invertHomography(truth), {200, 200});
    EXPECT_NEAR(recipe.pxPerMm, Geometry::pxPerMmFromHomography(truth, centrePx), 0.005 * recipe.pxPerMm);
    EXPECT_LE(recipe.keystonePct, 3);
}

TEST(SheetCalibration, refusesAStrongPerspectiveWithItsKeystone) {
    const Homography truth = cameraToPlane({200, 200}, 2.0, kWidth, kHeight, 0, 0.0005, 0);
    const QStringList reasons = reasonsOf(calibrateScene(Scene::board(SheetModel::P40), truth));
    const QString expected = QStringLiteral("residual perspective %1% exceeds 3%")
                                 .arg(Geometry::keystonePct(truth, 400, 400), 0, 'f', 1);
    EXPECT_EQ(reasons, QStringList{expected});
}

// A whole board whose own frame shows a little more perspective than the gate allows, while the span
// of its markers passes, under blur and noise: its markers are laid where the board prints them, so
// the plane is the printed layout's, never one built from the markers' blurred sides.
TEST(SheetCalibration, aWholeBoardJudgedOverItsMarkersKeepsItsPrintedLayout) {
    const Scene scene = Scene::board(SheetModel::P40);
    const Homography truth = cameraToPlane({200, 200}, 2.0, kWidth, kHeight, 12, 0.000078, 0.00002);
    const double boardKeystone = Geometry::keystonePct(truth, 400, 400);
    ASSERT_GT(boardKeystone, 3);
    ASSERT_LT(boardKeystone, 3.3);
    const SheetCalibration::Outcome outcome = calibrateScene(scene, truth, {}, {1.8, 6, 4});
    ASSERT_TRUE(std::holds_alternative<RectifyRecipe>(outcome))
        << reasonsOf(outcome).join(" · ").toStdString();
    const RectifyRecipe& recipe = std::get<RectifyRecipe>(outcome);
    EXPECT_EQ(recipe.geometrySource, "placed");
    EXPECT_EQ(recipe.model, "P40");
    EXPECT_LE(recipe.keystonePct, 3);
    ASSERT_TRUE(recipe.placedMarkers);
    const SheetGeometry& board = SheetGeometry::of(SheetModel::P40);
    for (const PlacedMarker& marker : *recipe.placedMarkers) {
        const Point printed = board.markerCentresMm.at(marker.id);
        EXPECT_EQ(marker.x, printed.x) << marker.id;
        EXPECT_EQ(marker.y, printed.y) << marker.id;
        EXPECT_EQ(marker.angleDeg, 0) << marker.id;
    }
    expectPlaneRecovered(recipe, truth, {{150, 150}, {550, 450}, {950, 750}, {250, 700}}, 0.0003);
}

TEST(SheetCalibration, threeBoardMarkersArePlacedReadingsOfThatBoard) {
    Scene scene = Scene::board(SheetModel::P40);
    scene.covers.push_back({345, 345, 45, 45, 128}); // hides marker 6
    const Homography truth = cameraToPlane({200, 200}, 2.0, kWidth, kHeight, -5, 0.00005, 0);
    const SheetCalibration::Outcome outcome = calibrateScene(scene, truth);
    ASSERT_TRUE(std::holds_alternative<RectifyRecipe>(outcome))
        << reasonsOf(outcome).join(" · ").toStdString();
    const RectifyRecipe& recipe = std::get<RectifyRecipe>(outcome);
    EXPECT_EQ(recipe.model, "P40");
    EXPECT_EQ(recipe.geometrySource, "placed");
    EXPECT_EQ(recipe.detectedIds, (std::vector<int>{4, 5, 7}));
    ASSERT_TRUE(recipe.placedMarkers);
    // Placed coordinates have their own origin: check the distances between marker centres.
    const auto& placed = *recipe.placedMarkers;
    ASSERT_EQ(placed.size(), 3u);
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i].sizeMm, 30);
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const Point a = SheetGeometry::of(SheetModel::P40).markerCentresMm.at(placed[i].id);
            const Point b = SheetGeometry::of(SheetModel::P40).markerCentresMm.at(placed[j].id);
            EXPECT_NEAR(std::hypot(placed[i].x - placed[j].x, placed[i].y - placed[j].y),
                        Geometry::pixelDistance(a, b), 1.0);
        }
    }
}

// A board with one marker hidden under an object, blurred and noisy: the three markers in view are
// laid where the board prints them, so the plane is the printed layout's across the whole board, not
// one built from the markers' own blurred sides.
TEST(SheetCalibration, aBoardWithAMarkerHiddenKeepsTheLayoutOfTheOthers) {
    struct Case {
        SheetModel model;
        int hidden;
        double pxPerMm;
        double rollDeg;
    };
    for (const Case& c : {Case{SheetModel::P60, 2, 1.35, 7}, Case{SheetModel::P40, 5, 2.0, -9}}) {
        const SheetGeometry& board = SheetGeometry::of(c.model);
        SCOPED_TRACE(board.displayName.toStdString());
        Scene scene = Scene::board(c.model);
        hideMarker(scene, board, c.hidden);
        const Point centre{board.boardMm.width / 2, board.boardMm.height / 2};
        const double tilt = 0.015 / (kWidth / c.pxPerMm);
        const Homography truth =
            cameraToPlane(centre, c.pxPerMm, kWidth, kHeight, c.rollDeg, 0.8 * tilt, 0.6 * tilt);
        const SheetCalibration::Outcome outcome = calibrateScene(scene, truth, {}, {1.9, 6, 11});
        ASSERT_TRUE(std::holds_alternative<RectifyRecipe>(outcome))
            << reasonsOf(outcome).join(" · ").toStdString();
        const RectifyRecipe& recipe = std::get<RectifyRecipe>(outcome);
        EXPECT_EQ(recipe.geometrySource, "placed");
        EXPECT_EQ(recipe.model, toString(c.model));
        EXPECT_EQ(recipe.detectedIds.size(), 3u);
        expectPlaneRecovered(recipe, truth, acrossTheBoard(board, truth), 0.0003);
    }
}

// A board beside loose tiles, blurred and noisy, read where its own reading cannot serve (a marker
// under the object, or its frame just past the perspective gate): the board's markers stay where it
// prints them and only the tiles are placed, so the plane is the layout's, not one built from every
// marker's blurred sides.
TEST(SheetCalibration, aBoardBesideTilesKeepsItsPrintedLayout) {
    struct Case {
        const char* name;
        SheetModel model;
        std::optional<int> hidden;
        std::vector<PrintedMarker> tiles;
        double pxPerMm, rollDeg, tiltX, tiltY;
    };
    const std::vector<Case> cases = {
        {"P60 with a marker hidden",
         SheetModel::P60,
         2,
         {{12, {300, 470}, 25, 20}},
         1.35,
         7,
         0.000012,
         0.000009},
        {"P40 with a marker hidden",
         SheetModel::P40,
         5,
         {{21, {120, 300}, 18, -35}, {13, {290, 120}, 25, 60}},
         2.0,
         -9,
         0.00003,
         0.00002},
        {"P40 past the gate", SheetModel::P40, {}, {{14, {200, 90}, 25, 15}}, 2.0, 12, 0.000078, 0.00002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SheetGeometry& board = SheetGeometry::of(c.model);
        Scene scene = Scene::board(c.model);
        scene.markers.insert(scene.markers.end(), c.tiles.begin(), c.tiles.end());
        if (c.hidden)
            hideMarker(scene, board, *c.hidden);
        const Point centre{board.boardMm.width / 2, board.boardMm.height / 2};
        const Homography truth =
            cameraToPlane(centre, c.pxPerMm, kWidth, kHeight, c.rollDeg, c.tiltX, c.tiltY);
        const SheetCalibration::Outcome outcome = calibrateScene(scene, truth, {}, {1.9, 6, 11});
        ASSERT_TRUE(std::holds_alternative<RectifyRecipe>(outcome))
            << reasonsOf(outcome).join(" · ").toStdString();
        const RectifyRecipe& recipe = std::get<RectifyRecipe>(outcome);
        EXPECT_EQ(recipe.geometrySource, "placed");
        EXPECT_EQ(recipe.model, "MARKERS");
        EXPECT_EQ(recipe.detectedIds.size(), board.idRange.size() - (c.hidden ? 1 : 0) + c.tiles.size());
        expectPlaneRecovered(recipe, truth, acrossTheBoard(board, truth), 0.0003);
    }
}

// Generated Panel 60 photographs, blurred and noisy as a soft lens in poor light leaves them, read from
// their JPEG: the board is read by its printed layout (as the board, or, where its own frame shows a
// little more perspective than the gate allows, as its markers laid where it prints them), and the
// true outlines measure through it within 0.05 % of their true size.
TEST(SheetCalibration, blurredNoisyPanelScenesAreReadByTheirLayout) {
    struct Case {
        unsigned seed;
        double blurPx;
    };
    QTemporaryDir folder;
    for (const Case& c : {Case{9001, 1.8}, Case{9004, 1.9}, Case{9007, 2.0}}) {
        const Scenes::Scene scene = Scenes::generate(c.seed, {.references = Scenes::References::board,
                                                              .board = SheetModel::P60,
                                                              .blurPx = c.blurPx,
                                                              .noise = 6});
        SCOPED_TRACE(scene.description.toStdString());
        const Scenes::Written written = Scenes::write(scene, folder.path());
        const std::optional<GrayImage> gray = jpegLuma(written.jpeg);
        ASSERT_TRUE(gray);
        const SheetCalibration::Outcome outcome = SheetCalibration::calibrate(*gray);
        ASSERT_TRUE(std::holds_alternative<RectifyRecipe>(outcome))
            << reasonsOf(outcome).join(" · ").toStdString();
        const RectifyRecipe& recipe = std::get<RectifyRecipe>(outcome);
        EXPECT_EQ(recipe.model, "P60");
        if (recipe.geometrySource == QLatin1String("placed")) {
            ASSERT_TRUE(recipe.placedMarkers);
            for (const PlacedMarker& marker : *recipe.placedMarkers) {
                const Point printed = SheetGeometry::of(SheetModel::P60).markerCentresMm.at(marker.id);
                EXPECT_EQ(Point(marker.x, marker.y), printed) << marker.id;
            }
        } else {
            EXPECT_EQ(recipe.geometrySource, "nominal");
        }
        const Synthetic::Photograph& photo = written.photograph;
        std::vector<Point> outlinesPx = Geometry::applyHomographyAll(photo.toPicture, photo.outlineMm);
        for (const std::vector<Point>& other : photo.othersMm) {
            const std::vector<Point> px = Geometry::applyHomographyAll(photo.toPicture, other);
            outlinesPx.insert(outlinesPx.end(), px.begin(), px.end());
        }
        const std::optional<Outline::Size> measured =
            Outline::size(Geometry::applyHomographyAll(recipe.homography, outlinesPx));
        ASSERT_TRUE(measured);
        EXPECT_NEAR(measured->length / Scenes::truthOf(photo).length, 1, 0.0005);
    }
}

TEST(SheetCalibration, looseTilesGiveTheMillimetreScale) {
    Scene scene;
    scene.markers = {
        {12, {0, 0}, 25, 0}, {13, {180, 10}, 25, 35}, {21, {20, 140}, 18, -60}, {14, {170, 150}, 25, 95}};
    const Homography truth = cameraToPlane({90, 75}, 3.0, kWidth, kHeight, 10, 0.0001, -0.00008);
    const SheetCalibration::Outcome outcome = calibrateScene(scene, truth);
    ASSERT_TRUE(std::holds_alternative<RectifyRecipe>(outcome))
        << reasonsOf(outcome).join(" · ").toStdString();
    const RectifyRecipe& recipe = std::get<RectifyRecipe>(outcome);
    EXPECT_EQ(recipe.model, "MARKERS");
    EXPECT_EQ(recipe.displayName(), "4 placed markers");
    EXPECT_EQ(recipe.detectedIds, (std::vector<int>{12, 13, 14, 21}));
    // A length drawn between two tile centres comes out in true millimetres.
    const Homography toPicture = Geometry::invertHomography(truth);
    const Point a = Geometry::applyHomography(toPicture, {0, 0});
    const Point b = Geometry::applyHomography(toPicture, {170, 150});
    const double trueMm = std::hypot(170.0, 150.0);
    const double measured =
        Geometry::computeMeasurementRectified(QStringLiteral("linear"), {a, b}, recipe.homography).value;
    EXPECT_NEAR(measured, trueMm, 0.005 * trueMm);
}

// A pattern in the ground that carries the code of a marker already read, far smaller than that
// marker is printed: the picture shows one id twice, and the reading keeps the one that lies on the
// plane with the others.
TEST(SheetCalibration, anIdReadTwiceKeepsTheMarkerThatAgreesWithTheOthers) {
    struct Case {
        const char* name;
        Scene scene;
        Homography truth;
        QString model, source;
        std::vector<int> ids;
    };
    Scene tiles;
    tiles.markers = {{12, {0, 0}, 25, 0}, {13, {180, 10}, 25, 35}, {12, {90, 110}, 10, 20}};
    Scene board = Scene::board(SheetModel::P40);
    board.markers.push_back({4, {200, 200}, 15, 30});
    const std::vector<Case> cases = {
        {"tiles",
         tiles,
         cameraToPlane({90, 60}, 3.0, kWidth, kHeight, 10, 0.0001, -0.00008),
         "MARKERS",
         "placed",
         {12, 13}},
        {"board",
         board,
         cameraToPlane({200, 200}, 2.0, kWidth, kHeight, 8, 0.00006, 0.00003),
         "P40",
         "nominal",
         {4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SheetCalibration::Outcome outcome = calibrateScene(c.scene, c.truth);
        ASSERT_TRUE(std::holds_alternative<RectifyRecipe>(outcome))
            << reasonsOf(outcome).join(" · ").toStdString();
        const RectifyRecipe& recipe = std::get<RectifyRecipe>(outcome);
        EXPECT_EQ(recipe.model, c.model);
        EXPECT_EQ(recipe.geometrySource, c.source);
        EXPECT_EQ(recipe.detectedIds, c.ids);
        expectPlaneRecovered(recipe, c.truth, {{100, 100}, {550, 450}, {1000, 800}, {200, 750}}, 0.005);
    }
}

TEST(SheetCalibration, userBoardChoiceWinsForPlacedReadingsOfOneBoard) {
    const Scene scene = Scene::board(SheetModel::P40);
    const Homography truth = cameraToPlane({200, 200}, 2.0, kWidth, kHeight);
    const SheetCalibration::Outcome outcome = calibrateScene(scene, truth, SheetModel::P60);
    ASSERT_TRUE(std::holds_alternative<RectifyRecipe>(outcome));
    EXPECT_EQ(std::get<RectifyRecipe>(outcome).model, "P60");
    EXPECT_EQ(std::get<RectifyRecipe>(outcome).geometrySource, "placed");
}

TEST(SheetCalibration, refusesPicturesItCannotRead) {
    const Homography view = cameraToPlane({100, 100}, 2.0, kWidth, kHeight);
    struct Case {
        const char* name;
        std::vector<PrintedMarker> markers;
        QString reason;
    };
    const std::vector<Case> cases = {
        {"none", {}, "no ArUco markers found in this image"},
        {"unknown ids",
         {{30, {40, 100}, 40, 0}, {28, {160, 100}, 40, 0}},
         "markers found (ids 28, 30) but none belong to a TESSARIN board or tile"},
        {"one usable",
         {{15, {40, 100}, 40, 0}, {40, {160, 100}, 40, 0}},
         "only one marker found (id 15) — at least two are needed to read the plane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.markers = c.markers;
        EXPECT_EQ(reasonsOf(calibrateScene(scene, view)), QStringList{c.reason});
    }
}

TEST(SheetCalibration, refusesTilesWhosePrintedSizesDisagree) {
    // An 18 mm tile printed at 30 mm cannot lie on one plane with a true 25 mm tile.
    Scene scene;
    scene.markers = {{12, {0, 0}, 25, 0}, {20, {120, 0}, 30, 0}, {13, {0, 120}, 25, 0}};
    const QStringList reasons =
        reasonsOf(calibrateScene(scene, cameraToPlane({60, 60}, 3.0, kWidth, kHeight)));
    ASSERT_FALSE(reasons.isEmpty());
    EXPECT_TRUE(reasons.front().startsWith("the markers do not agree with their printed sizes: "))
        << reasons.front().toStdString();
}

TEST(SheetCalibration, hullKeepsOnlyTheOutlineClockwiseFromTheLeft) {
    EXPECT_EQ(SheetCalibration::hull({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}}),
              (std::vector<Point>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    EXPECT_EQ(SheetCalibration::hull({{5, 5}, {0, 0}, {10, 10}}), (std::vector<Point>{{0, 0}, {10, 10}}));
}
