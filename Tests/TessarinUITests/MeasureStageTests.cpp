/*
 * Drives a MeasureStage with hand-built mouse, wheel and key events and checks what they leave in
 * the model, the catalog and the undo steps. The fixture imports a picture, opens it in the
 * measure tab and waits for the object finding to end before it builds the stage. Tests give
 * positions in preview pixels and turn them into stage points with toStage, so they hold at
 * whatever size the preview has. Gestures reach MeasureModel through the stage, while some tests
 * set the model directly to reach a state sooner. Drawing is checked by grabbing a stage and
 * reading grey values from the image.
 */
#include "MeasureTestSupport.h"
#include "ModelFixture.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/Measurements.h"
#include "TessarinUI/Kit/IconToggle.h"
#include "TessarinUI/Measure/MeasureStage.h"
#include "TessarinUI/Measure/MeasureStageControls.h"
#include "TessarinUI/Measure/MeasureTab.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TestPaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

#include <QThreadPool>

using namespace tessarin;
using namespace tessarin::test;

namespace {

// The stage of an imported photograph, 848 × 648 points: the picture fits with 24 points round it.
class MeasureStageTest : public ModelTest {
protected:
    // Stays 0 until the import has succeeded, and 0 is what the import check takes for failure.
    qint64 id = 0;
    std::unique_ptr<MeasureStage> stage;

    // A fatal failure in here keeps the test body from running, but TearDown still runs, so it has
    // to cope with a stage or model that was never made.
    void SetUp() override {
        id = importPicture(*library, folder.path(), "sherd.png",
                           objectOnGround(600, 400, QRect(200, 125, 180, 110)));
        ASSERT_NE(id, 0);
        makeModel();
        model->part<EditModel>().setEditTab(EditTab::measure);
        model->part<SortModel>().setOpenObject(id);
        // Tests read the found box and the preview's size without waiting again, and a finding
        // that ended later could change the box in the middle of a drag.
        ASSERT_TRUE(eventually([&] { return !measure().measure().detecting; }, objectFindingWaitMs));
        stage = std::make_unique<MeasureStage>(*model, id, ViewEnv{&Theme::light(), true});
        // Less the margin of 24 on both sides this leaves 800 × 600 points. A 3:2 picture is held
        // by the width there and comes out 800 × 533.3.
        stage->resize(848, 648);
        // The stage has to be shown, because isVisible() on a child such as the zoom badge is
        // false while its window is hidden.
        stage->show();
        settle();
    }

    // Background finding and development end before the library's folder goes.
    void TearDown() override {
        // The stage holds on to the model it was built with, so it goes first. The wait comes
        // last, when neither is left to start further work in the pool.
        stage.reset();
        model.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    MeasureModel& measure() { return model->part<MeasureModel>(); }
    // Gives a reference to the live state, so a test that compares before and after an event must
    // copy the old value first.
    const MeasureStepState& state() { return measure().measure(); }
    size_t undoSteps() const { return model->part<UndoModel>().undoState().undoSteps.size(); }

    // Three passes, since handling one batch of events can post another, as when a new layout asks
    // for a repaint. It does not wait for work in other threads; that takes eventually().
    static void settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // The event goes straight to the stage, without a search for a child widget under the point.
    // Qt reports the buttons still down after the event, hence none on a release.
    void mouse(QEvent::Type type, QPointF at) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, stage->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(stage.get(), &event);
        settle();
    }
    // The gesture passes through its middle before it reaches the end, so code that adds up moves
    // and code that measures from the press both get tested. From (0, 0) to (50, 30) the moves
    // come at (25, 15) and (50, 30).
    void drag(QPointF from, QPointF to) {
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, (from + to) / 2);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
    }
    // Press, both moves and release fall on one point, so the stage has to take a drag of no
    // length as a click.
    void click(QPointF at) { drag(at, at); }
    // The angle is in eighths of a degree, so 120 is one notch of a common wheel. The pixel delta
    // stays empty, as with a mouse that reports notches only.
    void wheel(QPointF at, QPoint angle, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(at, stage->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(stage.get(), &event);
        settle();
    }
    void key(int code, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, code, modifiers, text);
        QApplication::sendEvent(stage.get(), &event);
        settle();
    }
    // In preview pixels when both points come from the model.
    static double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
    // With `tool` chosen, how much the drawing changes the ground across a preview pixel, `reach`
    // points above and below it, against the ground 12 points above; the stage is saved as `shot`.
    int inkAcross(MeasureTool tool, const QString& shot, Point at, int reach) {
        // The tool is chosen here and left chosen, so a caller that goes on afterwards works with
        // the tool of its last call.
        measure().selectMeasureTool(tool, id);
        settle();
        const QImage drawn = stage->grab().toImage();
        drawn.save(test::outputDir("screens") + "/" + shot + ".png");
        const QPointF mid = stage->toStage(at);
        // The grabbed image is addressed with stage points, which match its pixels at a device
        // pixel ratio of 1.
        const int x = int(std::lround(mid.x()));
        const int y = int(std::lround(mid.y()));
        // The ground is sampled outside the summed stretch, so `reach` must stay below 12 and the
        // picture must be even there. Otherwise the line itself would count as ground.
        const int ground = qGray(drawn.pixel(x, y - 12));
        int ink = 0;
        // Absolute differences keep a light edge from cancelling a dark one: 100 darker and 50
        // lighter add up to 150, not 50. The sum runs over 2 × reach + 1 pixels, 13 for a reach of
        // 6, so results compare only at the same reach.
        for (int dy = -reach; dy <= reach; ++dy)
            ink += std::abs(qGray(drawn.pixel(x, y + dy)) - ground);
        return ink;
    }
};

} // namespace

TEST_F(MeasureStageTest, thePictureFitsWithAMarginAndPointsConvertBothWays) {
    const QSize size = *state().measureImageSize;
    const QRectF r = stage->fit(stage->size());
    EXPECT_NEAR(r.center().x(), 424, 1e-9);
    EXPECT_NEAR(r.center().y(), 324, 1e-9);
    // The larger of the two differences must be 0: one side touches its limit and the other stays
    // within it. For 800 × 533.3 they are 0 and -66.7.
    EXPECT_NEAR(std::max(r.width() - 800, r.height() - 600), 0, 1e-9) << "24 points on the tight side";
    EXPECT_NEAR(r.width() / r.height(), double(size.width()) / size.height(), 1e-9);
    // Fractions on purpose: a conversion that rounded to whole pixels would not bring them back.
    const Point p{123.5, 77.25};
    const Point back = stage->toPixel(stage->toStage(p));
    EXPECT_NEAR(back.x, p.x, 1e-9);
    EXPECT_NEAR(back.y, p.y, 1e-9);

    // Twice the margin is 48, so taking it off 20 × 10 would leave negative sides. The fit must
    // still give a width that is finite and above 0.
    const QRectF tiny = stage->fit(QSizeF(20, 10));
    EXPECT_TRUE(std::isfinite(tiny.width()) && tiny.width() > 0) << "a stage under the margin still fits";
}

TEST_F(MeasureStageTest, aLineIsDrawnMovedSavedAndDeletedOnTheStage) {
    saveCalibration(catalog(), id, 100, 50, std::nullopt, "segment", true); // 2 px per mm
    // The scale went straight into the catalog, past the model, which has to be told before the
    // stage can use it.
    measure().measureChanged(id);
    measure().selectMeasureTool(MeasureTool::linear, id);
    // Both stage points stay good for the whole test, because nothing in it changes the zoom or
    // the stage's size.
    const QPointF a = stage->toStage({100, 300});
    const QPointF b = stage->toStage({300, 300});
    click(a);
    click(b);
    ASSERT_EQ(state().measurePoints.size(), 2u);
    EXPECT_NEAR(distance(state().measurePoints[0], {100, 300}), 0, 1e-6);
    ASSERT_TRUE(stage->liveValue(state().measurePoints));
    // The points lie 200 pixels apart, which is 100 mm at 2 px per mm.
    EXPECT_NEAR(*stage->liveValue(state().measurePoints), 100, 1e-6);

    // Dragging the second point moves it instead of adding one.
    drag(b, stage->toStage({300, 400}));
    ASSERT_EQ(state().measurePoints.size(), 2u);
    EXPECT_NEAR(distance(state().measurePoints[1], {300, 400}), 0, 1e-6);

    measure().saveMeasurement(id);
    std::vector<MeasurementRow> rows = measurements(catalog(), id);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0].value, std::hypot(200, 100) / 2, 1e-6);
    EXPECT_TRUE(state().measurePoints.empty());

    // Built only after the save, so the tab has the row to show from the start. The row's widget
    // is found by an object name that ends in the row's id.
    MeasureTab tab(*model, id, ViewEnv{&Theme::light(), true});
    auto* line = tab.findChild<QWidget*>("measurement." + QString::number(rows[0].id));
    ASSERT_NE(line, nullptr) << "the tab lists the stored measurement";
    auto* remove = line->findChild<QAbstractButton*>("delete");
    ASSERT_NE(remove, nullptr);
    remove->click();
    // The checks after the click ask the catalog and leave the line's widgets alone, as a tab may
    // drop them along with the row.
    EXPECT_TRUE(measurements(catalog(), id).empty());
    model->part<UndoModel>().undo();
    EXPECT_EQ(measurements(catalog(), id).size(), 1u);
}

TEST_F(MeasureStageTest, zoomKeepsThePixelUnderThePointerAndKeysResetOrClear) {
    const QPointF at(300, 250);
    // The preview pixel under the pointer is noted before zooming, as the fixed point that the
    // zoom has to keep in place.
    const Point under = stage->toPixel(at);
    wheel(at, QPoint(0, 120), Qt::ControlModifier);
    EXPECT_GT(state().measureZoom.z, 1);
    const Point after = stage->toPixel(at);
    EXPECT_NEAR(after.x, under.x, 1e-6);
    EXPECT_NEAR(after.y, under.y, 1e-6);
    EXPECT_TRUE(stage->zoomBadge()->isVisible());
    EXPECT_EQ(stage->zoomBadge()->text(), QString::number(std::lround(state().measureZoom.z * 100)) + " %");
    // Far more notches than needed, so the zoom runs into its limit. The comparison is exact
    // because the value must be held at the maximum itself, not just near it.
    for (int i = 0; i < 40; ++i)
        wheel(at, QPoint(0, 120), Qt::ControlModifier);
    EXPECT_EQ(state().measureZoom.z, MeasureZoom::maximum);

    // A copy, since state() would show the panned values after the next event.
    const MeasureZoom zoomed = state().measureZoom;
    wheel(at, QPoint(0, -120), Qt::NoModifier);
    EXPECT_EQ(state().measureZoom.z, zoomed.z) << "a plain scroll pans";
    // One notch of 120 moves the picture by 40 points, a third of the angle, and a negative angle
    // lowers y.
    EXPECT_NEAR(state().measureZoom.y, zoomed.y - 40, 1e-9);

    key(Qt::Key_Z, "z");
    EXPECT_TRUE(state().measureZoom.isFitted());
    EXPECT_FALSE(stage->zoomBadge()->isVisible());

    measure().selectMeasureTool(MeasureTool::linear, id);
    click(stage->toStage({50, 50}));
    // Put in beside the clicked point, so that a single Escape has both a drawn point and a
    // reference to clear.
    measure().setRefSegment(RefSegment{{0, 0}, {10, 10}, "line", false});
    key(Qt::Key_Escape, {});
    EXPECT_TRUE(state().measurePoints.empty());
    EXPECT_FALSE(state().refSegment);
}

// No tool is chosen here, so the gestures meet the one the model starts with.
TEST_F(MeasureStageTest, theBoxIsMovedByHandOrDrawnAnewEachAsOneStep) {
    ASSERT_TRUE(state().liveBox);
    // Copied because the drag replaces the live box; `b` refers into this copy and so keeps the
    // old place.
    const AutoDims found = *state().liveBox;
    const PixelBox& b = found.bbox;
    const Point inside{b.x + b.w / 2, b.y + b.h / 2};
    drag(stage->toStage(inside), stage->toStage({inside.x + 30, inside.y + 20}));
    ASSERT_TRUE(state().liveBox);
    EXPECT_TRUE(state().liveBox->manual);
    // A tolerance of 0.6 lets a coordinate be off by half a pixel, as rounding to whole pixels
    // would make it.
    EXPECT_NEAR(state().liveBox->bbox.x, b.x + 30, 0.6);
    EXPECT_NEAR(state().liveBox->bbox.y, b.y + 20, 0.6);
    ASSERT_TRUE(autoDims(catalog(), id));
    EXPECT_NEAR(autoDims(catalog(), id)->bbox.x, b.x + 30, 0.6) << "the release keeps the box";
    // The drag sends two moves, yet only one step may come of it, so that a single undo takes back
    // the whole gesture.
    EXPECT_EQ(undoSteps(), 1u);

    // A press on a side picks it as the reference and drags nothing.
    const PixelBox moved = state().liveBox->bbox;
    // The middle of the top side. The press must hit the side and not the inside of the box, which
    // would begin a move.
    click(stage->toStage({moved.x + moved.w / 2, moved.y}));
    ASSERT_TRUE(state().refSegment);
    EXPECT_TRUE(state().refSegment->onBox);
    EXPECT_EQ(undoSteps(), 1u);

    // A drag outside the box draws a new one.
    drag(stage->toStage({10, 10}), stage->toStage({60, 40}));
    ASSERT_TRUE(state().liveBox);
    EXPECT_NEAR(state().liveBox->bbox.w, 50, 0.6);
    EXPECT_NEAR(state().liveBox->bbox.h, 30, 0.6);
    EXPECT_EQ(undoSteps(), 2u);
    EXPECT_TRUE(state().measurePoints.empty()) << "the rubber band is gone";
    // One that is too small is dropped.
    drag(stage->toStage({500, 10}), stage->toStage({502, 40}));
    EXPECT_EQ(undoSteps(), 2u);
}

TEST_F(MeasureStageTest, aLockedCornerDragKeepsATurnedRectangleAndNeverFlipsIt) {
    // A rectangle turned by 30 degrees, 100 × 50.
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    // Turns a place on the rectangle, u along its width and v along its height, into picture
    // coordinates from the corner at (200, 200). For example (100, 0) becomes (286.6, 250).
    auto at = [&](double u, double v) { return Point{200 + c * u - s * v, 200 + s * u + c * v}; };
    // The corners go round in order, so the one opposite index 2 is index 0, and 1 and 3 are its
    // neighbours.
    const std::vector<Point> corners{at(0, 0), at(100, 0), at(100, 50), at(0, 50)};
    // Needs no stage or model state: the function works on the corners it is given. Corner 2 goes
    // to (150, 80) in the rectangle's own axes, so corner 1 must follow to (150, 0).
    const std::vector<Point> result = MeasureStage::stretched(corners, 2, at(150, 80));
    ASSERT_EQ(result.size(), 4u);
    EXPECT_NEAR(distance(result[0], corners[0]), 0, 1e-9) << "the opposite corner stays";
    EXPECT_NEAR(distance(result[2], at(150, 80)), 0, 1e-9);
    EXPECT_NEAR(distance(result[1], at(150, 0)), 0, 1e-9) << "still a rectangle at the same angle";
    // The pull goes beyond the fixed corner. Each side stops at 2 % of its old length: 100 gives 2
    // and 50 gives 1.
    const std::vector<Point> past = MeasureStage::stretched(corners, 2, at(-40, -40));
    EXPECT_NEAR(distance(past[2], at(2, 1)), 0, 1e-9) << "2 % of each side, not flipped";
}

TEST_F(MeasureStageTest, aCropSquareIsDrawnFromThePressAndKeptOnRelease) {
    measure().selectMeasureTool(MeasureTool::crop, id);
    // With a square already there, a press inside it would move it. Without a draft the press has
    // to start a new one.
    measure().setCropDraft(std::nullopt);
    // The drag covers 60 × 120 and the longer side counts, so the square has a size of 120 and
    // reaches from 100 to 220 both ways.
    drag(stage->toStage({100, 100}), stage->toStage({160, 220}));
    ASSERT_TRUE(state().cropDraft);
    EXPECT_NEAR(state().cropDraft->size, 120, 0.6);
    const std::optional<CropSquare> kept = crop(catalog(), id);
    ASSERT_TRUE(kept);
    EXPECT_NEAR(kept->x, 100, 0.6);
    EXPECT_NEAR(kept->size, 120, 0.6);
    // Dragging inside moves it whole.
    drag(stage->toStage({150, 150}), stage->toStage({170, 150}));
    EXPECT_NEAR(crop(catalog(), id)->x, 120, 0.6);
    EXPECT_NEAR(crop(catalog(), id)->size, 120, 0.6);
    // Drawing and moving are one step each.
    EXPECT_EQ(undoSteps(), 2u);
}

TEST_F(MeasureStageTest, theTabNamesTheReferenceAndAsksForAScaleBeforeSaving) {
    MeasureTab tab(*model, id, ViewEnv{&Theme::light(), true});
    EXPECT_EQ(tab.referenceLabel(), "box longest side (default)");
    measure().selectMeasureTool(MeasureTool::linear, id);
    EXPECT_EQ(tab.referenceLabel(), "draw a line over a known length");
    // Sets the points in the model without a stage, since the tab takes its reference from there.
    measure().setMeasurePoints({{0, 0}, {100, 0}});
    EXPECT_EQ(tab.referenceLabel(), "the drawn line");
    // referenceLabel() is worked out when called, but the button is read from the widgets, which
    // may change only once events have run.
    QCoreApplication::processEvents();
    auto* save = tab.findChild<QAbstractButton*>("saveMeasurement");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), "Set a scale first");
    EXPECT_FALSE(save->isEnabled());

    saveCalibration(catalog(), id, 100, 50, std::nullopt, "segment", true);
    // The label already uses the new scale before the model is told: 100 pixels at 2 px per mm
    // make 50.00 mm.
    EXPECT_EQ(tab.referenceLabel(), "the drawn line, 50.00 mm now");
    measure().measureChanged(id);
    QCoreApplication::processEvents();
    // Looked up again, because the tab may have built a new button and the old pointer would then
    // hang.
    save = tab.findChild<QAbstractButton*>("saveMeasurement");
    EXPECT_EQ(save->text(), "Save measurement");
    EXPECT_TRUE(save->isEnabled());

    EXPECT_EQ(MeasureTab::sizeMeaning(std::nullopt).first, "Length × width");
    EXPECT_EQ(MeasureTab::sizeMeaning(QString("left")).first, "Length × height · Left");
    EXPECT_TRUE(
        MeasureTab::sizeMeaning(QString("down")).second.startsWith("Width × height: a picture of an end"));
}

TEST_F(MeasureStageTest, aKeptCropFillsTheStageUntilItIsReleasedAndZoomGoesOnFromIt) {
    measure().setCropDraft(CropSquare{100, 50, 200});
    measure().saveCropDraft(id);
    settle();
    // While a crop is kept, fit() still gives the place of the whole picture, only larger, with
    // the parts outside the square running over the stage's edges.
    const QRectF cropped = stage->fit(stage->size());
    const double s = stage->scale();
    // Of 848 × 648 the height is the tight side: 648 - 48 = 600 points for 200 pixels, a scale of
    // 3.
    EXPECT_NEAR(200 * s, 600, 1e-6) << "the square fills the stage's height less the margin";
    // The square runs from 100 to 300, so its centre is pixel 200. At a scale of 3 the picture's
    // left edge lies at 424 - 600 = -176.
    EXPECT_NEAR(cropped.left() + 200 * s, 424, 1e-6) << "its centre sits in the stage's centre";

    // The same view expressed against the whole picture, so the first zoom step does not jump.
    const MeasureZoom same = stage->effectiveZoom(stage->size());
    measure().setMeasureZoom(same);
    const QRectF whole = stage->fit(stage->size());
    EXPECT_NEAR(whole.left(), cropped.left(), 1e-6);
    EXPECT_NEAR(whole.width(), cropped.width(), 1e-6);
    // Back to the fitted zoom, so that the view comes from the crop again before it is released.
    measure().setMeasureZoom(MeasureZoom{});
    settle();

    QAbstractButton* release = stage->toolbar()->releaseButton();
    // isVisibleTo() asks whether the button would show with the stage, without depending on the
    // window itself. The same button is kept through the click, which changes its text.
    EXPECT_TRUE(release->isVisibleTo(stage.get()));
    EXPECT_EQ(release->text(), "Release Crop");
    release->click();
    settle();
    EXPECT_TRUE(state().cropReleased);
    EXPECT_EQ(release->text(), "Show Crop");
    EXPECT_NEAR(stage->fit(stage->size()).width(), 800, 1e-6) << "the whole picture again";

    measure().selectMeasureTool(MeasureTool::crop, id);
    settle();
    EXPECT_FALSE(release->isVisibleTo(stage.get())) << "not offered with the crop tool";
}

TEST_F(MeasureStageTest, aMagnifiedStageAsksForASharperDetailAndGetsIt) {
    EditModel& edit = model->part<EditModel>();
    measure().setMeasureZoom({4, 0, 0});
    settle();
    // The zoom was set in the model, not with the wheel, so the stage must notice the change and
    // put the ask to EditModel by itself.
    ASSERT_TRUE(edit.detailAsk());
    EXPECT_EQ(edit.detailAsk()->stage, DetailStage::measure);
    EXPECT_EQ(edit.detailAsk()->id, id);
    // At four times the fit the picture is about 3200 points wide and the stage 848, so roughly
    // 0.27 of the width can show.
    EXPECT_LT(edit.detailAsk()->rect.width(), 0.5) << "only the part the stage shows";
    ASSERT_TRUE(eventually(
        [&] {
            // The tile is made in the background. Comparing keys makes sure that it answers the
            // present view and is not one left from another.
            return edit.edit().detailTile &&
                   edit.edit().detailTile->key == edit.detailKey(id, DetailStage::measure);
        },
        objectFindingWaitMs));
}

// The object's box shows on a white sheet and on black velvet alike: beside its line lie both a
// light and a dark pixel, whatever the ground.
TEST_F(MeasureStageTest, theBoxShowsOnALightAndOnADarkGround) {
    for (const QColor ground : {QColor(4, 4, 5), QColor(250, 250, 248)}) {
        SCOPED_TRACE(ground.name().toStdString());
        QImage picture(600, 400, QImage::Format_RGB32);
        picture.fill(ground);
        // The colour's name without its leading # serves as the file name, which keeps the two
        // pictures apart.
        const qint64 plain = importPicture(*library, folder.path(), ground.name().mid(1) + ".png", picture);
        ASSERT_NE(plain, 0);
        model->part<SortModel>().setOpenObject(plain);
        ASSERT_TRUE(eventually([&] { return !measure().measure().detecting; }, objectFindingWaitMs));
        // An even picture holds no object to find, so the box is put straight into the model,
        // marked as set by hand.
        AutoDims box;
        box.bbox = {150, 100, 300, 200};
        box.imgW = 600, box.imgH = 400, box.manual = true;
        measure().setLiveBox(box);
        // A stage of its own for this picture, as the fixture's was built for another id. It goes
        // at the end of the round, before the next picture is opened.
        MeasureStage shown(*model, plain, ViewEnv{&Theme::light(), true});
        shown.resize(848, 648);
        shown.show();
        settle();
        const QImage screen = shown.grab().toImage();
        screen.save(outputDir("measure") + "/box-on-" + ground.name().mid(1) + ".png");
        // Across the middle of the top side and of the left side.
        for (const auto& [edge, across] : {std::pair{shown.toStage({300, 100}), QPointF(0, 1)},
                                           std::pair{shown.toStage({150, 200}), QPointF(1, 0)}}) {
            // Both start at the wrong end of the range, so the first sample sets them.
            int lightest = 0, darkest = 255;
            // Nine samples from 4 points on one side to 4 on the other leave room for rounding and
            // for the width of the line.
            for (int k = -4; k <= 4; ++k) {
                const QPoint at = (edge + k * across).toPoint();
                const int luma = qGray(screen.pixel(at));
                lightest = std::max(lightest, luma), darkest = std::min(darkest, luma);
            }
            // On the dark ground only a drawn light line can pass this; on the light ground the
            // next check is the telling one.
            EXPECT_GT(lightest, 190) << "a light line beside the box";
            EXPECT_LT(darkest, 70) << "a dark line beside the box";
        }
    }
}

// The found box stands out while the box is being set and steps back, thin and faded, while another
// tool is in use; its light-over-dark line shows on the white ground either way.
TEST_F(MeasureStageTest, TheBoxIsBoldWithTheBoxToolAndThinAndFadedWithAnother) {
    // A box drawn by hand on the bare ground beside the object.
    measure().selectMeasureTool(MeasureTool::calibrate, id);
    drag(stage->toStage({20, 20}), stage->toStage({160, 100}));
    ASSERT_TRUE(state().liveBox);
    // Across the middle of the box's top edge: how much the line and its edge darken the ground.
    const int bold = inkAcross(MeasureTool::calibrate, "measure-box-calibrate", {90, 20}, 6);
    const int faint = inkAcross(MeasureTool::linear, "measure-box-linear", {90, 20}, 6);
    // 300 over 13 pixels is an average change of about 23 grey levels.
    EXPECT_GT(bold, 300) << "the box being set is drawn bold";
    EXPECT_LT(faint, bold / 2) << "thin and faded with another tool";
    EXPECT_GT(faint, 20) << "but still there";
}

TEST_F(MeasureStageTest, StoredMeasurementsStayDrawnWithTheCropToolAndTheToolbarHasItsPadding) {
    saveCalibration(catalog(), id, 100, 50, std::nullopt, "segment", true);
    measure().measureChanged(id);
    measure().selectMeasureTool(MeasureTool::linear, id);
    // The object ends at about y 235, so a line at 330 lies on bare ground, as inkAcross needs.
    // Its middle is at x 100.
    click(stage->toStage({40, 330}));
    click(stage->toStage({160, 330}));
    measure().saveMeasurement(id);
    ASSERT_EQ(measurements(catalog(), id).size(), 1u);
    // How much the stored line darkens or lightens the ground across its middle.
    const int withLinear = inkAcross(MeasureTool::linear, "measure-stored-linear", {100, 330}, 3);
    EXPECT_GT(withLinear, 20) << "the stored line is drawn";
    // Measured against the first sum instead of a fixed number, so a change of the line's style
    // need not break it.
    EXPECT_GT(inkAcross(MeasureTool::crop, "measure-stored-crop", {100, 330}, 3), withLinear / 2)
        << "also under the crop tool";

    MeasureStageToolbar* bar = stage->toolbar();
    EXPECT_EQ(bar->sizeHint().height(), 4 + IconToggle::faceHeight + 4);
    // Only direct children are placed by the toolbar itself. Hidden toggles are passed over,
    // because a layout does not place them and their y says nothing.
    for (const QWidget* toggle : bar->findChildren<IconToggle*>(Qt::FindDirectChildrenOnly))
        if (toggle->isVisibleTo(bar)) {
            EXPECT_EQ(toggle->y(), 4) << "4 points above and below the toggles";
        }
}
