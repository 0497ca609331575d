/*
 * Drives the measure tab's silhouette from making to drawing: when it is made, what its pixels
 * hold, how the stage reads it and how the millimetre grid keeps off the object it covers. Each
 * test gets a generated picture with a known block, a saved scale and a model, and then show()
 * steers that model to a step and tab. Results of background work arrive through the event loop,
 * so a test has to wait, with eventually or finishBackgroundWork, before it reads the silhouette.
 * The drawing tests compare grabs of one stage before and after a single change.
 */
#include "HeldPool.h"
#include "MeasureTestSupport.h"
#include "ModelFixture.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCore/Picture/PictureCache.h"
#include "TessarinUI/Measure/MeasureStage.h"
#include "TessarinUI/Measure/MeasureTab.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/RotationControl.h"

#include <QAbstractButton>
#include <QThreadPool>

using namespace tessarin;
using namespace tessarin::test;

namespace {

// A dark block on a light ground, 600 × 400 pixels, scaled at 2 pixels a millimetre.
class MeasureSilhouetteTest : public ModelTest {
protected:
    // QRect counts its last pixel in, so right() is 200 + 180 - 1 = 379 and bottom() is 234.
    const QRect object{200, 125, 180, 110};
    qint64 id = 0;

    void SetUp() override {
        // An id of 0 means the import failed; the assertion then ends the set-up before a model is
        // made.
        id = importPicture(*library, folder.path(), "block.png", objectOnGround(600, 400, object));
        ASSERT_NE(id, 0);
        saveCalibration(catalog(), id, 100, 50, std::nullopt, "segment", true);
        makeModel();
    }
    void TearDown() override {
        // The model goes first, so that it starts no further work while the pool drains; the wait
        // keeps running tasks from outliving the fixture.
        model.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    // Looked up on each call, because tests replace the model and a kept reference would dangle.
    MeasureModel& measure() { return model->part<MeasureModel>(); }
    // Opens the object last, when the tab and step are already in place.
    void show(Step step, EditTab tab) {
        model->part<EditModel>().setEditTab(tab);
        model->part<WindowState>().setStep(step);
        model->part<SortModel>().setOpenObject(id);
    }
    // Lets every silhouette run and the display pictures' upkeep, whose new pictures make the
    // silhouette again, end and hand their results back.
    void finishBackgroundWork() {
        // One round is not enough: a result handed back by processEvents can start new work, which
        // the next round waits for.
        for (int i = 0; i < 5; ++i) {
            QThreadPool::globalInstance()->waitForDone();
            // A test may have dropped the model while its work still runs.
            if (model)
                model->upkeep().waitForDone();
            QCoreApplication::processEvents();
        }
    }
};

} // namespace

TEST_F(MeasureSilhouetteTest, theSilhouetteIsMadeOnlyWhileTheMeasureTabIsShown) {
    struct Case {
        Step step;
        EditTab tab;
        bool made;
    };
    const Case cases[] = {
        {Step::edit, EditTab::measure, true},
        {Step::edit, EditTab::exposure, false},
        {Step::sort, EditTab::measure, false},
    };
    for (const Case& c : cases) {
        // Folds step and tab into one number that names the failing case.
        SCOPED_TRACE(int(c.step) * 10 + int(c.tab));
        // A new model for each case, so the silhouette made in the first cannot count for the
        // later ones.
        makeModel();
        show(c.step, c.tab);
        finishBackgroundWork();
        EXPECT_EQ(measure().measure().measureSilhouette.has_value(), c.made);
    }
    // Coming to the measure tab later makes it then.
    model->part<EditModel>().setEditTab(EditTab::measure);
    // The last case left the measure tab chosen in the sort step, so the step is what changes
    // here.
    model->part<WindowState>().setStep(Step::edit);
    ASSERT_TRUE(eventually([&] { return measure().measure().measureSilhouette.has_value(); }));
    const QImage silhouette(library->url(*measure().measure().measureSilhouette));
    ASSERT_FALSE(silhouette.isNull());
    EXPECT_EQ(silhouette.size(), QSize(600, 400)) << "cut from the preview the stage shows";
    // The centre is (289, 179), well inside the block, while (40, 40) lies far from its left edge
    // at 200 and its top at 125.
    EXPECT_EQ(qAlpha(silhouette.pixel(object.center())), 255) << "opaque on the object";
    EXPECT_EQ(qAlpha(silhouette.pixel(40, 40)), 0) << "clear on the ground";
}

TEST_F(MeasureSilhouetteTest, aModelThatGoesWhileItsSilhouetteIsMadeLeavesTheLibraryToTheNext) {
    show(Step::edit, EditTab::measure);
    // No wait comes before this, so the model can go while the making is still under way.
    model.reset();
    finishBackgroundWork();
    makeModel();
    show(Step::edit, EditTab::measure);
    ASSERT_TRUE(
        eventually([&] { return measure().measure().measureSilhouette.has_value(); }, objectFindingWaitMs));
    // Loading the file shows that the name leads to a readable picture, not just that a name was
    // set.
    EXPECT_FALSE(QImage(library->url(*measure().measure().measureSilhouette)).isNull());
}

TEST_F(MeasureSilhouetteTest, theStageHoldsItsOwnCopyOfTheSilhouetteAndThePictureCacheNone) {
    show(Step::edit, EditTab::measure);
    ASSERT_TRUE(
        eventually([&] { return measure().measure().measureSilhouette.has_value(); }, objectFindingWaitMs));
    const QString silhouette = library->url(*measure().measure().measureSilhouette);
    // Taken before the stage exists, so the comparison below covers all that building and drawing
    // it adds to the cache.
    const qint64 held = model->pictures().bytesHeld();
    MeasureStage stage(*model, id, ViewEnv{&Theme::light(), true});
    stage.resize(848, 648);
    // A grab paints the widget without showing it.
    stage.grab();
    EXPECT_TRUE(model->pictures().cached(silhouette, 0).isNull());
    EXPECT_EQ(model->pictures().bytesHeld(), held);
}

TEST_F(MeasureSilhouetteTest, theMillimetreGridKeepsOffTheObjectOnlyWithASilhouette) {
    show(Step::edit, EditTab::measure);
    // Lets late runs hand in their results now, so that none replaces the value set by hand in the
    // loop.
    finishBackgroundWork();
    ASSERT_TRUE(
        eventually([&] { return measure().measure().measureSilhouette.has_value(); }, objectFindingWaitMs));
    // A copy, since the loop overwrites the model's value.
    const std::optional<QString> silhouette = measure().measure().measureSilhouette;
    struct Case {
        bool silhouette;
        bool gridOverObject;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.silhouette);
        measure().setMeasureSilhouette(c.silhouette ? silhouette : std::nullopt);
        MeasureStage stage(*model, id, ViewEnv{&Theme::light(), true});
        stage.resize(848, 648);
        const auto render = [&](bool grid) {
            measure().setShowGrid(grid);
            QCoreApplication::processEvents();
            return stage.grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        // Declarators are initialised from left to right, so the grid is off for the first grab
        // and on for the second.
        const QImage plain = render(false), gridded = render(true);
        // Inside the object, a few pixels clear of its edge, and on the ground round it.
        const QRectF inside(stage.toStage({double(object.left() + 6), double(object.top() + 6)}),
                            stage.toStage({double(object.right() - 6), double(object.bottom() - 6)}));
        // This band ends at y = 110, 15 pixels above the block's top at 125, so it holds ground
        // alone.
        const QRectF ground(stage.toStage({10, 10}), stage.toStage({590, 110}));
        // Counts the pixels that differ between the two grabs, using stage coordinates directly as
        // image pixels.
        const auto changed = [&](const QRectF& area) {
            int count = 0;
            for (int y = int(area.top()); y < int(area.bottom()); ++y)
                for (int x = int(area.left()); x < int(area.right()); ++x)
                    count += plain.pixel(x, y) != gridded.pixel(x, y);
            return count;
        };
        EXPECT_EQ(changed(inside) > 0, c.gridOverObject);
        EXPECT_GT(changed(ground), 0) << "the grid always shows round the object";
    }
}

TEST_F(MeasureSilhouetteTest, aDraftedTurnShowsLiveOnTheStageWithItsGridAndTheTabKeepsItsControl) {
    show(Step::edit, EditTab::measure);
    // Waits for detection to end, so that its result cannot change the stage between the two
    // grabs.
    ASSERT_TRUE(eventually([&] { return !measure().measure().detecting; }, objectFindingWaitMs));
    MeasureStage stage(*model, id, ViewEnv{&Theme::light(), true});
    stage.resize(848, 648);
    stage.show();
    MeasureTab tab(*model, id, ViewEnv{&Theme::light(), true});
    RotationControl* control = tab.rotationControl();
    ASSERT_NE(control, nullptr);
    auto* grid = stage.findChild<QWidget*>("turningGrid");
    ASSERT_NE(grid, nullptr);
    // isVisibleTo asks about the child relative to the stage, whether or not the stage itself is
    // on screen.
    EXPECT_FALSE(grid->isVisibleTo(&stage));
    EXPECT_TRUE(stage.padlock()->isVisibleTo(&stage));
    const QImage before = stage.grab().toImage();

    model->part<EditModel>().draftRotation(10);
    QCoreApplication::processEvents();
    tab.refresh();
    EXPECT_EQ(tab.rotationControl(), control) << "a refresh keeps the control, so a slider drag goes on";
    EXPECT_EQ(control->shownAngle(), "+10.0°");
    EXPECT_TRUE(grid->isVisibleTo(&stage));
    EXPECT_FALSE(stage.padlock()->isVisibleTo(&stage)) << "the box does not lie on a turning picture";
    EXPECT_NE(stage.grab().toImage(), before) << "the picture turns as the draft moves";
}

TEST_F(MeasureSilhouetteTest, theStageReadsTheSilhouetteAwayFromTheWindowAndShowsItOnceRead) {
    show(Step::edit, EditTab::measure);
    ASSERT_TRUE(
        eventually([&] { return measure().measure().measureSilhouette.has_value(); }, objectFindingWaitMs));
    const std::optional<QString> silhouette = measure().measure().measureSilhouette;
    measure().setShowGrid(true);
    // A making of the silhouette still under way when the tab first showed it hands it in again.
    for (int round = 0; round < 20 && measure().measure().measureSilhouette; ++round) {
        // Clears the value and then drains the work; the loop stops once the value stays empty
        // after a drain.
        measure().setMeasureSilhouette(std::nullopt);
        finishBackgroundWork();
    }
    MeasureStage stage(*model, id, ViewEnv{&Theme::light(), false});
    stage.resize(848, 648);
    finishBackgroundWork();
    ASSERT_NE(stage.pixelsPerMm(), std::nullopt);
    ASSERT_EQ(measure().measure().measureSilhouette, std::nullopt);
    const QRectF inside(stage.toStage({double(object.left() + 6), double(object.top() + 6)}),
                        stage.toStage({double(object.right() - 6), double(object.bottom() - 6)}));
    // Cropped to the block's inside, 6 pixels clear of its edge, so changes elsewhere do not
    // count.
    const auto render = [&] {
        return stage.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(inside.toRect());
    };
    // The reference: with no silhouette set, the grid runs across the object.
    const QImage gridOverObject = render();

    // The stage's refresh runs while nothing in the background can finish; drawing waits until the
    // pool is free again, since the painter itself shares it, but before the answer is handed back.
    {
        HeldPool held;
        ASSERT_TRUE(held.holds());
        // The stage learns of the silhouette while the pool is held, so a reading handed to the
        // pool cannot end before the block closes.
        measure().setMeasureSilhouette(silhouette);
        QCoreApplication::processEvents();
    }
    // No events are processed between freeing the pool and this grab, so a finished reading is not
    // yet delivered. A difference here would mean that the reading was done during the refresh
    // itself.
    EXPECT_EQ(render(), gridOverObject) << "the window's thread decoded the silhouette";
    // Each try processes events first, which lets the reading's result reach the stage.
    ASSERT_TRUE(eventually([&] {
        QCoreApplication::processEvents();
        return render() != gridOverObject;
    })) << "the silhouette, once read, keeps the grid off the object";
}
