/*
 * Photographs synthetic scenes through a known camera view and checks what the live judgement says
 * about each frame. Two entry points are covered: SheetCalibration::live, which also accepts loose
 * tiles and gives outlines as fractions of the frame, and SheetLive::evaluate, which accepts only
 * boards and gives outlines in pixels. SheetReading brings both results to fractions. The last
 * tests cover the ends of the path, reducing a camera frame to gray and drawing a board.
 */
#include "TessarinCore/Markers/SheetLive.h"

#include "Pictures/MarkerRendering.h"
#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Markers/ArucoDetector.h"
#include "TessarinCore/Markers/RectifyRecipe.h"
#include "TessarinCore/Markers/SheetCalibration.h"
#include "TessarinCore/Markers/SheetFrame.h"
#include "TessarinCore/Markers/SheetGeometry.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace tessarin;
using namespace tessarin::test;

namespace {

constexpr int kFrameWidth = 1000;
constexpr int kFrameHeight = 750;

// The homography runs from frame pixels to the plane in millimetres, so code that needs the
// picture position of a board point must invert it first.
GrayImage frameOf(const Scene& scene, const Homography& toPlane) {
    return photograph(scene, toPlane, kFrameWidth, kFrameHeight);
}

GrayImage squareP40() {
    return frameOf(Scene::board(SheetModel::P40),
                   cameraToPlane({200, 200}, 1.6, kFrameWidth, kFrameHeight, 4));
}

// Holds only for outlines given as fractions of the frame. An outline from SheetLive::evaluate is
// in pixels and would fail here.
void expectWithinFrame(const std::vector<Point>& points) {
    for (const Point& p : points) {
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, 1);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y, 1);
    }
}

} // namespace

TEST(LiveVerdict, judgesFramesWithoutAReading) {
    const Homography view = cameraToPlane({100, 100}, 2.0, kFrameWidth, kFrameHeight);
    struct Case {
        const char* name;
        std::vector<PrintedMarker> markers;
        SheetLevel level;
        QString text;
    };
    // Red means nothing usable was recognised, amber that the user can improve the view. Ids 28
    // and 30 lie above 27, the last id with a known size, so they are detected but belong to
    // nothing.
    const std::vector<Case> cases = {
        {"blank", {}, SheetLevel::red, "No board in view"},
        {"unknown ids",
         {{30, {40, 100}, 40, 0}, {28, {160, 100}, 40, 0}},
         SheetLevel::red,
         "Markers found, but not a TESSARIN board"},
        {"one marker of P60",
         {{0, {100, 100}, 70, 0}},
         SheetLevel::amber,
         "Only one marker in view — bring a second into the frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.markers = c.markers;
        const SheetCalibration::LiveVerdict verdict = SheetCalibration::live(frameOf(scene, view));
        EXPECT_EQ(verdict.level, c.level);
        EXPECT_EQ(verdict.text, c.text);
        // Without a reading the optional fields stay empty, so a caller must test them before
        // drawing anything.
        EXPECT_FALSE(verdict.detail);
        EXPECT_FALSE(verdict.outline);
        EXPECT_FALSE(verdict.centre);
    }
}

TEST(LiveVerdict, aSquareBoardIsGreenWithItsOutlineAndCentre) {
    const SheetCalibration::LiveVerdict verdict = SheetCalibration::live(squareP40());
    EXPECT_EQ(verdict.level, SheetLevel::green);
    EXPECT_EQ(verdict.text, "Board rectified — ready");
    // ASSERT stops the test here, because the lines below dereference the optional, which is
    // undefined when it is empty.
    ASSERT_TRUE(verdict.detail);
    EXPECT_TRUE(verdict.detail->startsWith("Panel 40 · ")) << verdict.detail->toStdString();
    EXPECT_TRUE(verdict.detail->endsWith("% keystone"));
    EXPECT_TRUE(verdict.detail->contains(" px RMS · "));
    ASSERT_TRUE(verdict.outline);
    ASSERT_EQ(verdict.outline->size(), 4u);
    expectWithinFrame(*verdict.outline);
    ASSERT_TRUE(verdict.centre);
    // Adds a quarter of each corner, which relies on a default Point being zero and on the four
    // corners asserted above. The mean of the corners matches the projected centre only while the
    // view has little perspective; in a steep view the two drift apart.
    Point mean;
    for (const Point& p : *verdict.outline)
        mean = {mean.x + p.x / 4, mean.y + p.y / 4};
    EXPECT_NEAR(verdict.centre->x, mean.x, 0.01);
    EXPECT_NEAR(verdict.centre->y, mean.y, 0.01);
    // The board's centre is photographed at the middle of the frame.
    EXPECT_NEAR(verdict.centre->x, 0.5, 0.01);
    EXPECT_NEAR(verdict.centre->y, 0.5, 0.01);
}

TEST(LiveVerdict, aSteepBoardIsAmberWithItsKeystoneReasonCapitalised) {
    // The non-zero perspective term is what tilts this view; the centre and scale are those of
    // squareP40.
    const Homography steep = cameraToPlane({200, 200}, 1.6, kFrameWidth, kFrameHeight, 0, 0.0006, 0);
    const SheetCalibration::LiveVerdict verdict =
        SheetCalibration::live(frameOf(Scene::board(SheetModel::P40), steep));
    EXPECT_EQ(verdict.level, SheetLevel::amber);
    // The text is the gate's own reason with its first letter raised. A failed gate still leaves
    // the detail and outline in place, so the user can see what was measured.
    EXPECT_TRUE(verdict.text.startsWith("Residual perspective ")) << verdict.text.toStdString();
    EXPECT_TRUE(verdict.text.endsWith("% exceeds 3%"));
    EXPECT_TRUE(verdict.detail);
    EXPECT_TRUE(verdict.outline);
}

TEST(LiveVerdict, looseTilesGetAnOutlineButNoCentre) {
    Scene scene;
    scene.markers = {{12, {0, 0}, 25, 0}, {13, {150, 10}, 25, 20}, {21, {20, 120}, 18, -40}};
    const SheetCalibration::LiveVerdict verdict =
        SheetCalibration::live(frameOf(scene, cameraToPlane({75, 60}, 3.0, kFrameWidth, kFrameHeight)));
    EXPECT_EQ(verdict.level, SheetLevel::green) << verdict.text.toStdString();
    ASSERT_TRUE(verdict.outline);
    // Loose tiles have no fixed shape, so the outline may have any number of corners from three
    // up, unlike the four of a board.
    EXPECT_GE(verdict.outline->size(), 3u);
    expectWithinFrame(*verdict.outline);
    EXPECT_FALSE(verdict.centre);
}

TEST(SheetLive, evaluatesOnlyTheThreeBoards) {
    EXPECT_EQ(SheetLive::evaluate(GrayImage(64, 48, std::vector<std::uint8_t>(64 * 48, 200))),
              SheetStatus::noBoard());

    // Tiles alone are red here, while SheetCalibration::live turns green for a set of loose tiles.
    Scene tiles;
    tiles.markers = {{12, {0, 0}, 25, 0}, {13, {150, 10}, 25, 0}};
    const SheetStatus loose =
        SheetLive::evaluate(frameOf(tiles, cameraToPlane({75, 5}, 3.0, kFrameWidth, kFrameHeight)));
    EXPECT_EQ(loose.level, SheetLevel::red);
    EXPECT_EQ(loose.text, "Markers found, but not a TESSARIN board");
    EXPECT_FALSE(loose.outline);

    const SheetStatus board = SheetLive::evaluate(squareP40());
    EXPECT_EQ(board.level, SheetLevel::green);
    EXPECT_EQ(board.text, "Board rectified — ready");
    ASSERT_TRUE(board.outline);
    // Clockwise from the board's top-left corner, in frame pixels.
    const Homography toPicture =
        Geometry::invertHomography(cameraToPlane({200, 200}, 1.6, kFrameWidth, kFrameHeight, 4));
    // The truth comes from the same view that squareP40 uses, so a change to the numbers there
    // must be repeated here. Corners are compared index by index, which makes their order part of
    // the contract.
    const std::vector<Point> truth =
        Geometry::applyHomographyAll(toPicture, {{0, 0}, {400, 0}, {400, 400}, {0, 400}});
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR((*board.outline)[i].x, truth[i].x, 1.0);
        EXPECT_NEAR((*board.outline)[i].y, truth[i].y, 1.0);
    }
}

// One marker has four corners, just enough to fix a homography, so evaluate can fit it and return
// an outline. SheetCalibration::live instead asks for a second marker and gives none.
TEST(SheetLive, oneBoardMarkerIsFittedAndJudgedByTheGate) {
    Scene scene;
    scene.markers = {{0, {60, 60}, 70, 0}};
    const SheetStatus status =
        SheetLive::evaluate(frameOf(scene, cameraToPlane({60, 60}, 3.0, kFrameWidth, kFrameHeight)));
    EXPECT_EQ(status.level, SheetLevel::amber);
    EXPECT_TRUE(status.outline);
    EXPECT_FALSE(status.text.isEmpty());
}

TEST(SheetReading, carriesTheOutlineAsFractionsOfTheFrame) {
    const SheetStatus status{SheetLevel::amber, "x", std::vector<Point>{{2000, 1500}, {0, 0}}};
    const SheetReading reading = SheetReading::of(status, 4000, 3000);
    EXPECT_NEAR(reading.frameAspect, 4.0 / 3, 1e-12);
    ASSERT_TRUE(reading.outline);
    EXPECT_EQ((*reading.outline)[0], (Point{0.5, 0.5}));
    // A zero height counts as 1, giving 640 / 1, so the aspect stays finite.
    EXPECT_EQ(SheetReading::of(status, 640, 0).frameAspect, 640);

    const SheetCalibration::LiveVerdict verdict{SheetLevel::green, "ok", "detail",
                                                std::vector<Point>{{0.25, 0.75}}, Point{0.5, 0.5}};
    const SheetReading fromVerdict = SheetReading::of(verdict, 800, 600);
    // A verdict's outline is already in fractions and must pass through unchanged; dividing it by
    // 800 and 600 again would shrink it into the corner.
    EXPECT_EQ(fromVerdict.outline, verdict.outline);
    EXPECT_EQ(fromVerdict.level, SheetLevel::green);
}

TEST(SheetFrame, reducesFramesToTheDetectionWidth) {
    QImage frame(4000, 3000, QImage::Format_RGB32);
    frame.fill(QColor(200, 100, 50));
    const std::optional<GrayImage> gray = SheetFrame::gray(frame, SheetFrame::detectionWidth);
    ASSERT_TRUE(gray);
    EXPECT_EQ(gray->width, 800);
    EXPECT_EQ(gray->height, 600);
    // The weighted sum is 59.8 + 58.7 + 5.7 = 124.2, which rounds to 124.
    EXPECT_EQ(gray->at(10, 10), std::lround(0.299 * 200 + 0.587 * 100 + 0.114 * 50));
    EXPECT_FALSE(SheetFrame::gray(QImage(1, 300, QImage::Format_RGB32), 800));
}

TEST(SheetArt, drawsABoardAsTheCameraSeesIt) {
    // With the identity, one pixel is one millimetre, so the 600 mm board exactly fills 600 pixels
    // and no background value 118 may appear. At 700 pixels a strip of 100 is left at the right
    // and bottom.
    const Homography oneToOne = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const std::optional<GrayImage> filled = SheetArt::render(SheetModel::P60, 600, 600, oneToOne);
    ASSERT_TRUE(filled);
    EXPECT_EQ(std::count(filled->pixels.begin(), filled->pixels.end(), 118), 0);
    EXPECT_EQ(filled->at(300, 300), 255); // paper between the markers
    EXPECT_EQ(filled->at(35, 35), 0);     // the border of marker 0
    const std::optional<GrayImage> wider = SheetArt::render(SheetModel::P60, 700, 700, oneToOne);
    ASSERT_TRUE(wider);
    EXPECT_EQ(wider->at(650, 100), 118);
    EXPECT_EQ(wider->at(100, 650), 118);
    // An all-zero matrix is singular and maps no pixel to the plane, so nothing is drawn.
    EXPECT_FALSE(SheetArt::render(SheetModel::P60, 10, 10, {0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The rendered board reads back as that board.
    const std::vector<DetectedMarker> found = ArucoDetector::detect(*filled);
    EXPECT_EQ(found.size(), 4u);
}
