/*
 * Drives the measure workspace through the model as a user would and compares three things after
 * each action: the live state, the rows in the catalogue and the number of undo steps. The fixture
 * imports a drawn photograph, opens it on the Measure tab and waits until the object has been
 * found, so a test starts with a stored box and an empty undo list. Finding, developing and
 * turning run in the background; tests therefore wait on the flags in the state before they read
 * results. Failures are provoked with SQL triggers or spoiled files, and are expected to leave the
 * stored rows and the drawn points consistent.
 */
#include "MeasureTestSupport.h"
#include "ModelFixture.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinCatalog/ObjectPictures/Silhouette.h"
#include "TessarinCatalog/ObjectPictures/Straightening.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCatalog/Pictures/Previews.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/CropSquares.h"
#include "TessarinCatalog/Scale/Measurements.h"
#include "TessarinCatalog/Scale/ObjectBox.h"
#include "TessarinCore/Geometry/Outline.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Record/ObjectPartsActions.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

#include <QFile>
#include <QThreadPool>

using namespace tessarin;
using namespace tessarin::test;

namespace {

// An imported photograph of one object, opened in the measure workspace.
class MeasureActions : public ModelTest {
protected:
    qint64 id = 0;

    // The Measure tab is chosen before the object is opened, because only then does opening start
    // the search for the object. Waiting for its end keeps a late result from reaching into the
    // test's own steps.
    void SetUp() override {
        id = importPicture(*library, folder.path(), "sherd.png",
                           objectOnGround(600, 400, QRect(200, 125, 180, 110)));
        ASSERT_NE(id, 0);
        makeModel();
        edit().setEditTab(EditTab::measure);
        model->part<SortModel>().setOpenObject(id);
        ASSERT_TRUE(eventually([&] { return !measure().measure().detecting; }, objectFindingWaitMs));
    }

    // Background finding and development end before the library's folder goes.
    void TearDown() override {
        model.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    MeasureModel& measure() { return model->part<MeasureModel>(); }
    EditModel& edit() { return model->part<EditModel>(); }
    // Handed out by reference, so each call reads what the last action left. A value needed for a
    // later comparison has to be copied first.
    const MeasureStepState& state() { return measure().measure(); }
    // How often an exposure development starts from now on.
    std::shared_ptr<int> countDevelopments() {
        // The count is shared between the caller and the connection, so it stays valid for
        // whichever of the two lives longer.
        auto count = std::make_shared<int>(0);
        QObject::connect(&edit(), &EditModel::changed, &edit(), [this, count](EditModel::Field field) {
            // The field changes at the start and at the end of a development; only the change to
            // running is counted.
            if (field == EditModel::Field::exposureDeveloping && edit().edit().exposureDeveloping)
                ++*count;
        });
        return count;
    }
    NoticeModel& notices() { return model->part<NoticeModel>(); }
    size_t undoSteps() const { return model->part<UndoModel>().undoState().undoSteps.size(); }
    void undo() { model->part<UndoModel>().undo(); }

    // A scale of `pxPerMm` from a 100-pixel line.
    void scaleTo(double pxPerMm) {
        // The tool comes first, since choosing one clears the points drawn so far.
        measure().selectMeasureTool(MeasureTool::linear, id);
        measure().setMeasurePoints({{0, 0}, {100, 0}});
        // The length is typed as text, as in the workspace. For 4 pixels per millimetre it is 100
        // / 4 = 25 mm on the line of 100 pixels.
        measure().setRefMm(QString::number(100 / pxPerMm));
        measure().applyScale(id);
        ASSERT_TRUE(calibration(catalog(), id));
    }
};

} // namespace

TEST_F(MeasureActions, openingAnObjectPreparesTheWorkspaceAndFindsItsBoxWithoutAnUndoStep) {
    ASSERT_TRUE(state().measureImageSize);
    EXPECT_GT(state().measureImageSize->width(), state().measureImageSize->height());
    ASSERT_TRUE(state().liveBox) << "the object on the light ground is found";
    // The photograph was drawn 600 pixels wide but is measured at the size the stage shows. The
    // factor carries the drawn rectangle, and the tolerance with it, over to that size.
    const double k = state().measureImageSize->width() / 600.0;
    EXPECT_NEAR(state().liveBox->bbox.x, 200 * k, 6 * k);
    EXPECT_NEAR(state().liveBox->bbox.w, 180 * k, 12 * k);
    EXPECT_EQ(state().measureTool, MeasureTool::calibrate);
    EXPECT_TRUE(state().boxLocked);
    // The box is stored all the same, as checked next: a search that opening starts is kept
    // without becoming something to undo.
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_TRUE(autoDims(catalog(), id)) << "the found box is stored";

    // Opening another object and coming back fits the view again and keeps the stored box.
    measure().setMeasureZoom({2, 10, 0});
    // This object yields neither a picture size nor a box, so anything still showing after the
    // switch would belong to the first one.
    const qint64 other = addObject("bare.jpg");
    model->part<SortModel>().setOpenObject(other);
    EXPECT_TRUE(state().measureZoom.isFitted());
    EXPECT_FALSE(state().measureImageSize);
    ASSERT_TRUE(eventually([&] { return !state().detecting; }, objectFindingWaitMs));
    EXPECT_FALSE(state().liveBox);
    model->part<SortModel>().setOpenObject(id);
    EXPECT_FALSE(state().detecting) << "a stored box needs no search";
    EXPECT_TRUE(state().liveBox);
}

// Closing the model while the finding it started on opening an object runs stops the finding at
// its next stage: once the work has ended, nothing was stored, though the object lies in plain sight.
TEST_F(MeasureActions, closingTheModelStopsTheFindingWithoutStoringItsBox) {
    const qint64 other = importPicture(*library, folder.path(), "second.png",
                                       objectOnGround(600, 400, QRect(220, 140, 160, 100)));
    ASSERT_NE(other, 0);
    model->part<SortModel>().setOpenObject(other);
    // Without a search under way the close would have nothing to stop and the last check would
    // prove nothing.
    ASSERT_TRUE(state().detecting);
    model.reset();
    // The catalogue is read only after the workers have ended, so a box stored late would still be
    // seen.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_FALSE(autoDims(catalog(), other)) << "no box is stored after the close";
}

TEST_F(MeasureActions, choosingToolsKeepsOrClearsTheReferenceSegment) {
    measure().selectMeasureTool(MeasureTool::linear, id);
    measure().setMeasurePoints({{1, 1}, {50, 1}});
    measure().setRefSegment(RefSegment{{1, 1}, {50, 1}, "line", false});
    // Choosing the current tool again starts a new drawing: the points go, while the segment
    // picked as reference survives. Only a change to another tool drops the segment, as the
    // polygon shows below.
    measure().selectMeasureTool(MeasureTool::linear, id);
    EXPECT_TRUE(state().measurePoints.empty());
    EXPECT_TRUE(state().refSegment) << "the same tool keeps the segment";
    measure().selectMeasureTool(MeasureTool::polygon, id);
    EXPECT_FALSE(state().refSegment);

    measure().selectMeasureTool(MeasureTool::crop, id);
    EXPECT_EQ(state().cropDraft, measure().autoCropSquare()) << "no stored crop: the automatic square";
    // Leaving the crop tool throws the draft away; a square is stored only when it is saved.
    measure().selectMeasureTool(MeasureTool::calibrate, id);
    EXPECT_FALSE(state().cropDraft);
}

TEST_F(MeasureActions, cropSquaresAreHeldAgainstThePicture) {
    measure().enterMeasure(id);
    ASSERT_TRUE(state().measureImageSize);
    // A picture of 1000 × 800 for the figures below.
    const QSize size = *state().measureImageSize;
    const double w = size.width(), h = size.height();
    struct Case {
        CropSquare in, out;
    };
    // A square that fits is pushed back inside at its own size: one from w − 50 of size 100 would
    // end at w + 50, so it starts at w − 100. One larger than the picture may start outside as
    // long as it covers the picture, which is why −50 stays while 100 becomes 0.
    const Case cases[] = {
        {{-20, 50, 100}, {0, 50, 100}},
        {{w - 50, h - 20, 100}, {w - 100, h - 100, 100}},
        {{100, -50, w + 200}, {0, -50, w + 200}}, // larger than the picture: it covers it
        {{0, 0, 5 * w}, {0, 0, 4 * w}},           // at most four times the longer side
    };
    for (const Case& c : cases)
        EXPECT_EQ(measure().fitted(c.in), c.out) << c.in.x << " " << c.in.y << " " << c.in.size;

    // With a fill of 60 % the longer side of 300 needs a square of 300 / 0.6 = 500. The box's
    // centre is (250, 275), so the square starts at (0, 25). The expected value goes through the
    // same fitting, since the picture's size has a say in it.
    measure().setLiveBox(AutoDims{PixelBox{100, 200, 300, 150}, w, h});
    measure().setCropFill(60);
    const std::optional<CropSquare> square = measure().autoCropSquare();
    ASSERT_TRUE(square);
    EXPECT_EQ(*square, measure().fitted({0, 25, 500}));
}

TEST_F(MeasureActions, aKeptCropIsOneUndoStepAndAnEqualOrTinyDraftChangesNothing) {
    measure().selectMeasureTool(MeasureTool::crop, id);
    // A square of 7.5 is too small to be kept: saving it stores nothing and records no step.
    measure().setCropDraft(CropSquare{100, 100, 7.5});
    measure().saveCropDraft(id);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(crop(catalog(), id));

    measure().setCropDraft(CropSquare{100, 100, 300});
    measure().saveCropDraft(id);
    EXPECT_EQ(crop(catalog(), id), (CropSquare{100, 100, 300}));
    EXPECT_EQ(state().measureCrop, (CropSquare{100, 100, 300}));
    EXPECT_EQ(undoSteps(), 1u);
    measure().saveCropDraft(id);
    EXPECT_EQ(undoSteps(), 1u) << "the same square again is no change";

    measure().setCropDraft(CropSquare{120, 100, 300});
    measure().saveCropDraft(id);
    // Undo takes back the second square only. The draft has to follow the catalogue here, or the
    // open crop tool would show a square that is no longer stored.
    undo();
    EXPECT_EQ(crop(catalog(), id), (CropSquare{100, 100, 300}));
    EXPECT_EQ(state().cropDraft, (CropSquare{100, 100, 300})) << "the crop tool shows the square put back";

    measure().resetCrop(id);
    EXPECT_FALSE(crop(catalog(), id));
    EXPECT_FALSE(state().measureCrop);
    // The count is taken after the first reset, which had a crop to clear, so the second is held
    // against it alone.
    const size_t steps = undoSteps();
    measure().resetCrop(id);
    EXPECT_EQ(undoSteps(), steps) << "nothing to clear records nothing";
}

TEST_F(MeasureActions, theSafetyCircleCropLiesInsideThePicture) {
    edit().cropToSafetyCircle(id);
    const std::optional<CropSquare> square = crop(catalog(), id);
    ASSERT_TRUE(square);
    const QSize size = *state().measureImageSize;
    EXPECT_GE(square->x, 0);
    EXPECT_GE(square->y, 0);
    // The slack of a millionth only absorbs rounding in the sum; the square may not really pass
    // the edge.
    EXPECT_LE(square->x + square->size, size.width() + 1e-6);
    EXPECT_LE(square->y + square->size, size.height() + 1e-6);
    const PixelBox& box = state().liveBox->bbox;
    // A circle round the whole box has to reach its corners, so it is measured against the
    // diagonal and not the longer side.
    EXPECT_GT(square->size, std::hypot(box.w, box.h)) << "the circle is wider than the box's diagonal";
    EXPECT_EQ(undoSteps(), 1u);
}

// Without a box to go by, the crop card and the Exposure tab say the same and store nothing.
TEST_F(MeasureActions, theSafetyCircleCropWithoutAUsableBoxSaysWhy) {
    const char* const spoilers[] = {
        "UPDATE objects SET auto_dims_json = json_set(auto_dims_json, '$.imgW', 0)",
        "DROP TABLE calibrations",
    };
    for (const char* spoiler : spoilers) {
        SCOPED_TRACE(spoiler);
        sql(spoiler);
        // Cleared first, so that the check for no failure below speaks of this round only.
        notices().setFailure(std::nullopt);
        edit().cropToSafetyCircle(id);
        EXPECT_EQ(notices().notice(),
                  QStringLiteral("The object has no box yet — open Measure once so it is found."));
        EXPECT_FALSE(notices().failure());
        EXPECT_FALSE(crop(catalog(), id));
    }
}

TEST_F(MeasureActions, settingTheScaleRefusesWhatCannotBeAReference) {
    struct Case {
        MeasureTool tool;
        std::vector<Point> points;
        QString refMm;
        QString failure;
    };
    // What was drawn decides what is asked for. Three points on a line make two segments, so one
    // has to be picked; a single point makes none, so it has to be drawn. Two polygon points
    // already have an edge to click. The typed length is the fault only where the drawn segment is
    // long enough, as with 80 pixels.
    const Case cases[] = {
        {MeasureTool::crop, {}, "50", "Choose Auto, Length or Polygon to set the scale"},
        {MeasureTool::linear,
         {{0, 0}, {50, 0}, {50, 50}},
         "50",
         "Click the segment of the line to use as the reference"},
        {MeasureTool::linear, {{0, 0}}, "50", "Draw the reference segment on the photograph first"},
        {MeasureTool::polygon, {{0, 0}, {50, 0}}, "50", "Click the polygon edge to use as the reference"},
        {MeasureTool::polygon, {}, "50", "Draw the reference segment on the photograph first"},
        {MeasureTool::linear, {{0, 0}, {3, 0}}, "50", "Draw a longer reference first"},
        {MeasureTool::linear, {{0, 0}, {80, 0}}, "0", "Enter the reference length in mm"},
        {MeasureTool::linear, {{0, 0}, {80, 0}}, "five", "Enter the reference length in mm"},
        {MeasureTool::linear,
         {{0, 0}, {80, 0}},
         "20000",
         "Enter a reference length between 0.01 and 10,000 mm"},
    };
    for (const Case& c : cases) {
        measure().selectMeasureTool(c.tool, id);
        measure().setMeasurePoints(c.points);
        measure().setRefMm(c.refMm);
        // Several cases expect the same words as their neighbour. Without clearing, a case that
        // reported nothing would pass on the message of the one before.
        notices().setFailure(std::nullopt);
        measure().applyScale(id);
        EXPECT_EQ(notices().failure(), c.failure) << c.refMm.toStdString() << " " << c.points.size();
    }
    // Read after all cases, so one refused reference that was stored anyway, or left an undo step,
    // is enough to fail.
    EXPECT_FALSE(calibration(catalog(), id));
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(MeasureActions, aDrawnReferenceWithADecimalCommaSetsTheScaleAsOneStep) {
    measure().selectMeasureTool(MeasureTool::linear, id);
    // The line is 135 − 10 = 125 pixels long, which over 12.5 mm gives the 10 pixels per
    // millimetre expected below.
    measure().setMeasurePoints({{10, 10}, {135, 10}});
    measure().setRefMm("12,5");
    measure().applyScale(id);
    const std::optional<Calibration> scale = calibration(catalog(), id);
    ASSERT_TRUE(scale);
    EXPECT_DOUBLE_EQ(scale->refRealMm, 12.5);
    EXPECT_DOUBLE_EQ(scale->pxPerMm, 10);
    EXPECT_EQ(notices().notice(), QStringLiteral("Scale set from the drawn reference"));
    EXPECT_TRUE(state().measurePoints.empty());

    // The box's longest side with the Auto tool.
    measure().selectMeasureTool(MeasureTool::calibrate, id);
    // Nothing is drawn this time: with the Auto tool the typed length is laid on the longest side
    // of the found box, and the stored reference says so.
    measure().setRefMm("36");
    measure().applyScale(id);
    EXPECT_EQ(notices().notice(), QStringLiteral("Scale set from the box's longest side, 36 mm"));
    EXPECT_EQ(calibration(catalog(), id)->refType, "box");
    ASSERT_TRUE(state().liveBox->widthMm) << "the box is read again in millimetres";

    // Setting the scale twice made two steps, so the first undo returns to the drawn reference and
    // the second to no scale at all.
    undo();
    EXPECT_DOUBLE_EQ(calibration(catalog(), id)->pxPerMm, 10);
    undo();
    EXPECT_FALSE(calibration(catalog(), id));
}

TEST_F(MeasureActions, measurementsAreSavedReplacedAndDeletedEachAsOneStep) {
    measure().selectMeasureTool(MeasureTool::linear, id);
    // A length without a scale is refused, and the points are kept so that the user can set the
    // scale without drawing again.
    measure().setMeasurePoints({{0, 0}, {40, 0}});
    measure().saveMeasurement(id);
    EXPECT_EQ(notices().failure(),
              QStringLiteral("Not metric: calibrate this object before measuring length or area. "
                             "Angles work without calibration."));
    EXPECT_EQ(state().measurePoints.size(), 2u) << "the drawn points stay";

    scaleTo(4);
    measure().selectMeasureTool(MeasureTool::polygon, id);
    measure().setMeasurePoints({{0, 0}, {40, 0}});
    measure().saveMeasurement(id);
    EXPECT_EQ(notices().failure(), QStringLiteral("Need at least 3 points"));

    measure().selectMeasureTool(MeasureTool::linear, id);
    // The value is the length along the line, 40 + 30 = 70 pixels, and at 4 pixels per millimetre
    // 17.5 mm. The straight distance between the ends would be 50.
    measure().setMeasurePoints({{0, 0}, {40, 0}, {40, 30}});
    measure().saveMeasurement(id);
    std::vector<MeasurementRow> rows = measurements(catalog(), id);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].type, "linear");
    EXPECT_NEAR(rows[0].value, 70 / 4.0, 1e-9);
    EXPECT_EQ(rows[0].unit, "mm");

    // Editing puts the points back; saving replaces the row.
    measure().editMeasurement(rows[0]);
    EXPECT_EQ(state().editingMeasurement, rows[0].id);
    EXPECT_EQ(state().measureTool, MeasureTool::linear);
    measure().setMeasurePoints({{0, 0}, {80, 0}});
    // While a row is being edited, saving replaces it, so there is still one row afterwards and
    // its value is 80 / 4 = 20 mm.
    measure().saveMeasurement(id);
    rows = measurements(catalog(), id);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0].value, 20, 1e-9);
    EXPECT_FALSE(state().editingMeasurement);
    undo();
    // Read again after the undo, since the copy taken before it still describes the replacement.
    // The next edit and delete need the row that the catalogue holds now.
    rows = measurements(catalog(), id);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0].value, 70 / 4.0, 1e-9) << "undo brings the edited row back";

    // Deleting the measurement being edited also clears its points.
    measure().editMeasurement(rows[0]);
    measure().deleteMeasurement(rows[0], id);
    EXPECT_TRUE(measurements(catalog(), id).empty());
    EXPECT_TRUE(state().measurePoints.empty());
    EXPECT_FALSE(state().editingMeasurement);
    // One undo is enough to bring the deleted row back, although the delete also cleared the
    // points and ended the editing.
    undo();
    EXPECT_EQ(measurements(catalog(), id).size(), 1u);
}

// Replacing an edited measurement stores the new row and removes the old one together, or neither.
TEST_F(MeasureActions, aReplacementThatCannotBeStoredKeepsTheEditedRowAlone) {
    // The replacement consists of a removal and an insertion. Each is refused once, so the test
    // does not depend on which of them runs first.
    for (const char* refused : {"DELETE", "INSERT"}) {
        SCOPED_TRACE(refused);
        scaleTo(4);
        // Rows left by the round before are removed directly in the catalogue, so each round
        // begins with the single measurement that it saves itself.
        for (const MeasurementRow& row : measurements(catalog(), id))
            deleteMeasurement(catalog(), row.id);
        measure().selectMeasureTool(MeasureTool::linear, id);
        measure().setMeasurePoints({{0, 0}, {40, 0}});
        measure().saveMeasurement(id);
        const std::vector<MeasurementRow> before = measurements(catalog(), id);
        ASSERT_EQ(before.size(), 1u);
        const size_t steps = undoSteps();

        // The trigger is created only after the first measurement is stored; earlier, it would
        // refuse the test's own preparation.
        sql(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON measurements BEGIN SELECT RAISE(ABORT, "
                           "'the measurements are locked'); END")
                .arg(refused));
        measure().editMeasurement(before[0]);
        measure().setMeasurePoints({{0, 0}, {80, 0}});
        measure().saveMeasurement(id);
        // Dropped before the next round, which has to delete and insert rows again.
        sql("DROP TRIGGER refuse");

        const QString failure = notices().failure().value_or(QString());
        EXPECT_TRUE(failure.startsWith("The measurement was not saved: ")) << failure.toStdString();
        EXPECT_TRUE(failure.contains("the measurements are locked")) << failure.toStdString();
        EXPECT_EQ(measurements(catalog(), id), before) << "neither a new row nor a lost one";
        EXPECT_EQ(undoSteps(), steps);
        EXPECT_EQ(state().measurePoints.size(), 2u) << "the drawn points stay";
        // The editing goes on as well, so saving again would replace the same row and not add a
        // second one.
        EXPECT_EQ(state().editingMeasurement, before[0].id);
    }
}

// The silhouettes are cut round the box: a box drawn by hand, and the undo of it, let go of them.
TEST_F(MeasureActions, aDrawnBoxIsKeptByHandAndUndoPutsTheFoundOneBack) {
    // Copied before the box is drawn, as the live box is about to be replaced and the undo is
    // checked against the found one.
    const std::optional<AutoDims> found = state().liveBox;
    ASSERT_TRUE(found);
    // Counts the stored silhouettes of the object, whichever source they were cut from.
    const auto silhouettes = [&] {
        return library->catalog().writer().read([&](Connection& db) {
            return db
                .fetchValue(QStringLiteral("SELECT COUNT(*) FROM derivatives WHERE object_id = ? AND kind = "
                                           "'silhouette'"),
                            {id})
                .toInt();
        });
    };
    // Puts a silhouette in place first; the count of zero after drawing would mean nothing without
    // it.
    ASSERT_TRUE(ensureSilhouette(*library, id, SilhouetteSource::board));
    measure().setRefSegment(RefSegment{{0, 0}, {10, 0}, "box width", true});
    measure().drawBox(id, PixelBox{50, 60, 200, 100});
    EXPECT_EQ(silhouettes(), 0) << "the silhouette round the found box is kept";
    ASSERT_TRUE(state().liveBox);
    EXPECT_TRUE(state().liveBox->manual);
    EXPECT_EQ(state().liveBox->bbox, (PixelBox{50, 60, 200, 100}));
    EXPECT_FALSE(state().refSegment) << "a segment on the old box is dropped";
    EXPECT_EQ(undoSteps(), 1u);
    // Round a box drawn mostly on the ground no object is found: a silhouette kept all the same.
    library->catalog().writer().write([&](Connection& db) {
        db.execute(QStringLiteral("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'silhouette', "
                                  "'derivatives/drawn.png')"),
                   {id});
    });
    // The undo changes the box just as drawing did, so it too has to let go of the silhouette
    // inserted above.
    undo();
    ASSERT_TRUE(state().liveBox);
    EXPECT_EQ(state().liveBox->bbox, found->bbox);
    EXPECT_EQ(autoDims(catalog(), id)->bbox, found->bbox);
    EXPECT_EQ(silhouettes(), 0) << "the silhouette round the drawn box is kept";
}

TEST_F(MeasureActions, findingTheObjectAgainIsRememberedOnlyWhenAsked) {
    measure().drawBox(id, PixelBox{50, 60, 200, 100});
    // Counted after the drawing, which adds a step of its own.
    const size_t steps = undoSteps();
    // Passing true as the second argument makes the search an undo step. The search on opening
    // made none, as the first test of the fixture shows.
    measure().detectObject(id, true, ObjectShape::outline);
    EXPECT_TRUE(state().detecting);
    measure().detectObject(id, true, ObjectShape::outline); // dropped while the first runs
    ASSERT_TRUE(eventually([&] { return !state().detecting; }, objectFindingWaitMs));
    // Lets queued work run before counting, so that a second search that was not dropped would
    // show up as another step.
    QCoreApplication::processEvents();
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_FALSE(state().liveBox->manual);
    undo();
    EXPECT_EQ(state().liveBox->bbox, (PixelBox{50, 60, 200, 100}));
}

TEST_F(MeasureActions, autoEverythingMeasuresTheObjectEndToEndAndUndoTakesItAllBack) {
    measure().autoEverything(id);
    EXPECT_TRUE(state().autoEverythingRunning);
    // The reset is called while the flag is up. Had it run, the crop and the white checked below
    // would be gone, or the single undo step would have become two.
    measure().resetEverything(id); // dropped while automatic measuring runs
    ASSERT_TRUE(eventually([&] { return !state().autoEverythingRunning; }, objectFindingWaitMs));
    ASSERT_TRUE(notices().notice());
    const QString notice = *notices().notice();
    EXPECT_TRUE(notice.startsWith("Auto everything: no board · object found · cropped 1:1 · "))
        << notice.toStdString();
    EXPECT_TRUE(notice.endsWith(". Ctrl+Z takes it all back.")) << notice.toStdString();
    EXPECT_TRUE(crop(catalog(), id));
    // The workspace and the catalogue have to hold the same square, since the stage draws from the
    // one and the undo restores the other.
    EXPECT_EQ(state().measureCrop, crop(catalog(), id));
    EXPECT_TRUE(presentation(catalog(), id).standardWhite);
    EXPECT_EQ(undoSteps(), 1u) << "one batch";

    undo();
    EXPECT_FALSE(crop(catalog(), id));
    // The look returns to the default along with the crop, which shows that both were written in
    // the one step.
    EXPECT_EQ(presentation(catalog(), id), Presentation::chartTrue());
}

// A search that fails, rather than finds nothing, is told with its cause beside the summary.
TEST_F(MeasureActions, autoEverythingNamesWhatCouldNotBeRead) {
    // Only writing a box is refused. Setting the column to NULL still passes, so clearing an old
    // box is not what fails here.
    sql("CREATE TRIGGER refuse BEFORE UPDATE OF auto_dims_json ON objects WHEN NEW.auto_dims_json IS NOT "
        "NULL "
        "BEGIN SELECT RAISE(ABORT, 'the box is locked'); END");
    measure().autoEverything(id);
    ASSERT_TRUE(eventually([&] { return !state().autoEverythingRunning; }, objectFindingWaitMs));
    const QString failure = notices().failure().value_or(QString());
    EXPECT_TRUE(failure.startsWith("Auto everything: the object could not be looked for: "))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains("the box is locked")) << failure.toStdString();
    // The summary still appears, because a failed search does not stop the steps after it; the
    // failure is told in addition.
    EXPECT_TRUE(notices().notice().value_or("").contains("no object found"));
}

// An original that no longer decodes leaves no ground to balance on: the cause is told, not a
// ground that was not there.
TEST_F(MeasureActions, autoEverythingTellsThatTheOriginalCouldNotBeDeveloped) {
    // Another object than the open one, whose original the edit step has not developed already.
    const qint64 other = importPicture(*library, folder.path(), "other.png",
                                       objectOnGround(600, 400, QRect(150, 100, 200, 120)));
    ASSERT_NE(other, 0);
    const std::optional<QString> original = originalPath(catalog(), other);
    ASSERT_TRUE(original);
    QFile file(*original);
    // The file is emptied and filled with plain text. It still exists under its path, so the run
    // fails at decoding and not at finding the file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("no longer a picture");
    file.close();
    measure().autoEverything(other);
    ASSERT_TRUE(eventually([&] { return !state().autoEverythingRunning; }, objectFindingWaitMs));
    const QString failure = notices().failure().value_or(QString());
    EXPECT_TRUE(failure.startsWith("Auto everything: ")) << failure.toStdString();
    EXPECT_TRUE(failure.contains("the original could not be developed for the white balance"))
        << failure.toStdString();
}

// A reset whose search for the object fails says so with the cause, and does not claim it found it.
TEST_F(MeasureActions, resetEverythingTellsWhyTheObjectWasNotFoundAgain) {
    // The reset may still clear the box, as the condition lets NULL through; what the trigger
    // refuses is storing the one found afterwards.
    sql("CREATE TRIGGER refuse BEFORE UPDATE OF auto_dims_json ON objects WHEN NEW.auto_dims_json IS NOT "
        "NULL BEGIN SELECT RAISE(ABORT, 'the box is locked'); END");
    measure().resetEverything(id);
    ASSERT_TRUE(eventually([&] { return !state().autoEverythingRunning; }, objectFindingWaitMs));
    const QString failure = notices().failure().value_or(QString());
    EXPECT_TRUE(failure.startsWith("The object could not be found again: ")) << failure.toStdString();
    EXPECT_TRUE(failure.contains("the box is locked")) << failure.toStdString();
    // The sentence about the object being found again is absent here, while the rest was reset and
    // stays undoable.
    EXPECT_EQ(notices().notice(), QStringLiteral("Everything reset: no scale, no crop, shown as developed, "
                                                 "not turned. Ctrl+Z takes it all back."));
}

// A measuring or reset that ends after the user opened another photograph writes what it wrote for
// its own: the photograph open now keeps the look and the turn waiting to be kept, its chart
// pointing and its tools.
TEST_F(MeasureActions, aRunEndingOnAnotherPhotographLeavesThatPhotographsWorkAlone) {
    const qint64 other = importPicture(*library, folder.path(), "other.png",
                                       objectOnGround(600, 400, QRect(150, 100, 200, 120)));
    ASSERT_NE(other, 0);
    struct Case {
        const char* what;
        bool reset;
        bool turn; // else a look and the chart pointing
    };
    double degrees = 0;
    // Either run can overlap either kind of pending work, so all four pairs are tried in the same
    // library, one after the other.
    for (const Case& c : std::vector<Case>{{"measuring, a look", false, false},
                                           {"the reset, a look", true, false},
                                           {"measuring, a turn", false, true},
                                           {"the reset, a turn", true, true}}) {
        SCOPED_TRACE(c.what);
        model->part<SortModel>().setOpenObject(id);
        c.reset ? measure().resetEverything(id) : measure().autoEverything(id);
        // The other photograph has to be opened while the run is still going, so the test stops
        // here if it has already ended.
        ASSERT_TRUE(state().autoEverythingRunning);
        model->part<SortModel>().setOpenObject(other);
        Presentation look = edit().edit().presentationDraft;
        if (c.turn) {
            // Each turn case needs a new angle, 2 and then 4 degrees, because the earlier one is
            // already kept and drafting it again would change nothing.
            degrees += 2;
            edit().draftRotation(degrees);
        } else {
            edit().pointAtChart(other, false);
            // Added to the current draft for the same reason: the second look case has to differ
            // from the look that the first one stored.
            look.exposure += 0.25;
            edit().draftPresentation(look);
        }
        // Confirms that the draft has not been stored yet, so there is something that the ending
        // run could overwrite or lose.
        ASSERT_TRUE(edit().savePending());
        ASSERT_TRUE(eventually([&] { return !state().autoEverythingRunning; }, objectFindingWaitMs));
        if (c.turn) {
            EXPECT_DOUBLE_EQ(edit().edit().rotationDraft, degrees);
            EXPECT_TRUE(
                eventually([&] { return rotation(catalog(), other) == degrees; }, objectFindingWaitMs))
                << "the turn is kept";
        } else {
            EXPECT_TRUE(edit().edit().exposurePointing) << "the chart is still being pointed at";
            // Checked in the draft first and then in the catalogue: the run may neither replace
            // what is on screen nor keep it from being stored.
            EXPECT_EQ(edit().edit().presentationDraft, look);
            EXPECT_TRUE(eventually([&] { return presentation(catalog(), other) == look; }))
                << "the look is kept";
            edit().cancelChartReading();
        }
        // The next round opens the first photograph again, so this one's draft must be stored
        // before that.
        ASSERT_TRUE(eventually([&] { return !edit().savePending(); }, objectFindingWaitMs));
    }
}

TEST_F(MeasureActions, resetEverythingClearsScaleCropAndLookAndFindsTheObjectAgain) {
    // Gives the reset something to clear everywhere: a scale, a crop, a box drawn by hand and an
    // outline. Each of these is checked again after the reset or after its undo.
    scaleTo(4);
    measure().setCropDraft(CropSquare{10, 10, 200});
    measure().saveCropDraft(id);
    measure().drawBox(id, PixelBox{5, 5, 50, 50});
    measure().setMeasureSilhouette(folder.filePath("outline of the drawn box.png"));
    const size_t steps = undoSteps();
    // Read as the reset says it is done, before the display pictures made afterwards come back.
    std::optional<QString> outlineWhenDone = QStringLiteral("not told");
    // The outline is read inside the notice's own signal, so it must already be cleared when the
    // message appears. The starting text counts as a value, so a message that never comes fails
    // the check too.
    QObject::connect(&notices(), &NoticeModel::changed, &notices(), [&](NoticeModel::Field field) {
        if (field == NoticeModel::Field::notice &&
            notices().notice().value_or("").startsWith("Everything reset"))
            outlineWhenDone = state().measureSilhouette;
    });
    measure().resetEverything(id);
    ASSERT_TRUE(eventually([&] { return !state().autoEverythingRunning; }, objectFindingWaitMs));
    EXPECT_EQ(notices().notice(),
              QStringLiteral("Everything reset: no scale, no crop, shown as developed, not "
                             "turned. The object was found again. Ctrl+Z takes it all back."));
    EXPECT_FALSE(outlineWhenDone) << "the outline of the box before the reset is gone";
    EXPECT_FALSE(calibration(catalog(), id));
    EXPECT_FALSE(crop(catalog(), id));
    ASSERT_TRUE(state().liveBox);
    EXPECT_FALSE(state().liveBox->manual) << "found again, not the box drawn by hand";
    // However many things were cleared, and with the new search included, the reset is a single
    // step.
    EXPECT_EQ(undoSteps(), steps + 1);

    undo();
    EXPECT_TRUE(calibration(catalog(), id));
    EXPECT_EQ(crop(catalog(), id), (CropSquare{10, 10, 200}));
    // The undo brings back the drawn box, not the found one that stood there just before the undo.
    EXPECT_EQ(autoDims(catalog(), id)->bbox, (PixelBox{5, 5, 50, 50}));
}

TEST_F(MeasureActions, resetEverythingTurnsThePhotographBackAndUndoTurnsItAgain) {
    // Written straight to the catalogue, so the turn itself leaves no undo step and the one undo
    // below belongs to the reset.
    setRotation(model->library(), id, 3.0);
    // Opened again, so that the edit step holds the turn as a person who turned it would see it.
    model->part<SortModel>().setOpenObject(std::nullopt);
    model->part<SortModel>().setOpenObject(id);
    measure().resetEverything(id);
    ASSERT_TRUE(eventually([&] { return !state().autoEverythingRunning; }, objectFindingWaitMs));
    EXPECT_FALSE(notices().failure()) << notices().failure()->toStdString();
    EXPECT_DOUBLE_EQ(rotation(catalog(), id), 0.0);

    undo();
    // Turning the photograph back again takes background work, so the angle is waited for and not
    // read at once.
    ASSERT_TRUE(eventually([&] { return rotation(catalog(), id) != 0.0; }, objectFindingWaitMs));
    EXPECT_DOUBLE_EQ(rotation(catalog(), id), 3.0);
}

TEST_F(MeasureActions, theWorkspaceIsEnteredWhenTheMeasureTabIsChosenAndOnlyThen) {
    // Drafts left on the Exposure tab are gone when Measure is chosen again.
    edit().setEditTab(EditTab::exposure);
    // Points and a crop draft are set while another tab shows, so only entering the workspace can
    // be what clears them.
    measure().selectMeasureTool(MeasureTool::polygon, id);
    measure().setMeasurePoints({{1, 1}, {40, 1}, {40, 40}});
    measure().setCropDraft(CropSquare{0, 0, 100});
    edit().setEditTab(EditTab::measure);
    EXPECT_EQ(state().measureTool, MeasureTool::calibrate);
    EXPECT_TRUE(state().measurePoints.empty());
    EXPECT_FALSE(state().cropDraft);
    // Choosing the tab that shows already changes nothing.
    measure().selectMeasureTool(MeasureTool::linear, id);
    // The tab is already the current one. Entering again here would put the tool back to Auto in
    // the middle of the user's work.
    edit().setEditTab(EditTab::measure);
    EXPECT_EQ(state().measureTool, MeasureTool::linear);

    // An object without a box opened on the Record tab is not searched until Measure shows.
    const qint64 other = importPicture(*library, folder.path(), "second.png",
                                       objectOnGround(600, 400, QRect(100, 100, 200, 120)));
    edit().setEditTab(EditTab::record);
    model->part<SortModel>().setOpenObject(other);
    EXPECT_FALSE(state().detecting);
    // Runs whatever may have been queued, so that a search merely started late would be noticed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(autoDims(catalog(), other));
    edit().setEditTab(EditTab::measure);
    EXPECT_TRUE(state().detecting);
    ASSERT_TRUE(eventually([&] { return !state().detecting; }, objectFindingWaitMs));
    EXPECT_TRUE(autoDims(catalog(), other));

    // Opened straight on the Measure tab from another tab, it is entered too.
    restoreBox(catalog(), id, std::nullopt);
    edit().setEditTab(EditTab::object);
    // Object and tab change in one call, and the stored box was removed just before, so a running
    // search shows that the workspace was entered.
    model->part<SortState>().openOn(id, EditTab::measure);
    EXPECT_TRUE(state().detecting);
    ASSERT_TRUE(eventually([&] { return !state().detecting; }, objectFindingWaitMs));
    EXPECT_TRUE(state().liveBox);
}

// A turn carries a box drawn by hand and looks again for one that was found.
TEST_F(MeasureActions, aTurnFindsAFoundBoxAgainAndCarriesOneDrawnByHand) {
    // Counts the searches started from here on. A box that is carried along must add none, and a
    // found one exactly one.
    auto searches = std::make_shared<int>(0);
    QObject::connect(&measure(), &MeasureModel::changed, &measure(), [this, searches](MeasureModel::Field f) {
        if (f == MeasureModel::Field::detecting && state().detecting)
            ++*searches;
    });
    struct Case {
        bool drawn;
        double turn;
    };
    // The second turn has a different angle because the first is already kept, and turning to the
    // same angle would be no change.
    for (const Case& c : {Case{false, 3}, Case{true, 6}}) {
        SCOPED_TRACE(c.drawn ? "drawn" : "found");
        if (c.drawn)
            measure().drawBox(id, PixelBox{150, 100, 300, 200});
        ASSERT_EQ(autoDims(catalog(), id)->manual, c.drawn);
        *searches = 0;
        // Taken after the box is drawn, so that only the turn and what follows from it are
        // counted.
        const size_t steps = undoSteps();
        edit().setRotationDraft(c.turn);
        edit().keepRotation(id, true);
        // The turn and the search after it both run in the background, so both flags have to be
        // down before the results are read.
        ASSERT_TRUE(eventually([&] { return !edit().edit().rotationWorking && !state().detecting; },
                               objectFindingWaitMs));
        EXPECT_DOUBLE_EQ(rotation(catalog(), id), c.turn);
        EXPECT_EQ(*searches, c.drawn ? 0 : 1);
        EXPECT_EQ(autoDims(catalog(), id)->manual, c.drawn);
        EXPECT_EQ(undoSteps(), steps + 1) << "the turn and the box found again are one step";
    }
}

// The safety circle and its check belong to the object they were developed for.
TEST_F(MeasureActions, openingAnotherObjectDropsTheSafetyCircleOfTheLast) {
    edit().setEditTab(EditTab::exposure);
    edit().setStandardWhite(true, id);
    // The circle and its check must both be there before the switch; otherwise their absence
    // afterwards would prove nothing.
    ASSERT_TRUE(eventually([&] { return edit().edit().safetyCircle && edit().edit().safetyCheck; },
                           objectFindingWaitMs));
    // The other object's original is gone, so its development ends before it publishes anything.
    const qint64 other = importPicture(*library, folder.path(), "other.png",
                                       objectOnGround(600, 400, QRect(150, 100, 200, 120)));
    ASSERT_TRUE(QFile::remove(*originalPath(catalog(), other)));
    model->part<SortModel>().setOpenObject(other);
    // Read right after opening, with no waiting: values of the last object may not show even for a
    // moment.
    EXPECT_FALSE(edit().edit().safetyCircle);
    EXPECT_FALSE(edit().edit().safetyCheck);
    ASSERT_TRUE(eventually([&] { return !state().detecting && !edit().edit().exposureDeveloping; },
                           objectFindingWaitMs));
    // Asked once more when all work has ended, so that a late result cannot have brought the
    // circle back.
    EXPECT_FALSE(edit().edit().safetyCircle);
}

TEST_F(MeasureActions, findingTheObjectOnTheExposureTabServesTheStandardWhite) {
    const qint64 bare = addObject("bare.jpg");
    struct Case {
        EditTab tab;
        bool findable;
        bool developsAgain;
        bool notice;
    };
    // On the Exposure tab a found object leads to a new development and a missing one to an
    // explanation. On the Measure tab the same empty search says nothing about the white.
    for (const Case& c :
         {Case{EditTab::exposure, true, true, false}, Case{EditTab::exposure, false, false, true},
          Case{EditTab::measure, false, false, false}}) {
        // Makes one number of both values, the last digit telling whether the object can be found.
        SCOPED_TRACE(int(c.tab) * 10 + c.findable);
        const qint64 object = c.findable ? id : bare;
        edit().setEditTab(c.tab);
        model->part<SortModel>().setOpenObject(object);
        ASSERT_TRUE(eventually([&] { return !state().detecting && !edit().edit().exposureDeveloping; },
                               objectFindingWaitMs));
        // The box stored on opening is removed, so the search below starts from an object without
        // one.
        restoreBox(catalog(), object, std::nullopt);
        notices().setNotice(std::nullopt);
        // Connected after the development that opening started has ended, so only one that follows
        // from the search is counted.
        const auto developments = countDevelopments();
        const qint64 tick = state().measureTick;
        measure().detectObject(object, false, std::nullopt);
        ASSERT_TRUE(eventually([&] { return !state().detecting; }, objectFindingWaitMs));
        // Read as soon as the search has ended: by then the new development must have started,
        // though it need not be finished.
        EXPECT_EQ(*developments > 0, c.developsAgain);
        EXPECT_EQ(notices().notice() ==
                      QStringLiteral("No object found in this photograph, so TESSARIN white has nothing "
                                     "to whiten around."),
                  c.notice);
        // Its display pictures are made again, which ticks once more.
        if (c.developsAgain) {
            EXPECT_TRUE(eventually([&] { return state().measureTick >= tick + 2; }, objectFindingWaitMs));
        }
        // Two cases in a row use the same object. Closing it makes the next round open it afresh.
        model->part<SortModel>().setOpenObject(std::nullopt);
    }
}

TEST_F(MeasureActions, aMovedNoteIsStoredAndTicksWithoutAnUndoStep) {
    const qint64 note = addObjectNote(catalog(), id, "chip", 0.2, 0.3, std::nullopt, false);
    const size_t steps = undoSteps();
    const qint64 tick = state().measureTick;
    measure().moveNote(note, 0.6, 0.7);
    // Exactly one tick is expected, so views that follow it refresh once for each move.
    EXPECT_EQ(state().measureTick, tick + 1);
    const std::optional<ObjectNote> moved = objectNote(catalog(), note);
    ASSERT_TRUE(moved);
    EXPECT_DOUBLE_EQ(moved->x, 0.6);
    EXPECT_DOUBLE_EQ(moved->y, 0.7);
    // Moving a note touches its place only; the text has to come through unchanged.
    EXPECT_EQ(moved->text, "chip");
    EXPECT_EQ(undoSteps(), steps);
}

// The preview file is gone after opening, so only the size the stage shows places the note.
TEST_F(MeasureActions, aNewNoteSitsAtTheCropCentreOfThePreviewTheStageShows) {
    ASSERT_TRUE(state().measureImageSize);
    const QSize shown = *state().measureImageSize;
    // The crop's centre is (20 + 30, 10 + 30) = (50, 40). A note keeps its place as a share of the
    // picture, so these are divided by the shown width and height below.
    setCrop(catalog(), id, CropSquare{20, 10, 60});
    const std::optional<QString> preview = previewPath(catalog(), id);
    ASSERT_TRUE(preview);
    ASSERT_TRUE(QFile::remove(library->url(*preview)));
    ObjectParts::addNote(*model, id, "rim");
    const std::vector<ObjectNote> notes = objectNotes(catalog(), id);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_DOUBLE_EQ(notes[0].x, 50.0 / shown.width());
    EXPECT_DOUBLE_EQ(notes[0].y, 40.0 / shown.height());
}

TEST_F(MeasureActions, autoEverythingStartsFromTheDraftedLookAndDevelopsOnce) {
    // A look drafted a moment ago, its keeping still pending.
    Presentation look = edit().edit().presentationDraft;
    look.exposure = 0.5;
    edit().draftPresentation(look);
    // The draft starts a development of its own. It has to be over before counting, or it would be
    // taken for that of the automatic look.
    ASSERT_TRUE(eventually([&] { return !edit().edit().exposureDeveloping; }, objectFindingWaitMs));
    const size_t steps = undoSteps();
    measure().autoEverything(id);
    const auto developments = countDevelopments();
    ASSERT_TRUE(eventually([&] { return !state().autoEverythingRunning; }, objectFindingWaitMs));
    // The run ends before its look has been developed, so the development is waited for
    // separately.
    ASSERT_TRUE(eventually([&] { return !edit().edit().exposureDeveloping; }, objectFindingWaitMs));
    EXPECT_EQ(*developments, 1) << "the new look is developed once";
    EXPECT_EQ(undoSteps(), steps + 1) << "the pending keeping did not add a step of its own";
    EXPECT_DOUBLE_EQ(presentation(catalog(), id).exposure, 0.5) << "the drafted look was the start";
    EXPECT_TRUE(presentation(catalog(), id).standardWhite);
    // Undo returns to the default look and not to the drafted exposure of 0.5, as that draft never
    // became a step of its own.
    undo();
    EXPECT_EQ(presentation(catalog(), id), Presentation::chartTrue());
}

TEST_F(MeasureActions, resetEverythingShowsTheTurnedBackPictureAtOnce) {
    setRotation(model->library(), id, -2.0);
    model->part<SortModel>().setOpenObject(std::nullopt);
    model->part<SortModel>().setOpenObject(id);
    ASSERT_TRUE(eventually([&] { return !state().detecting; }, objectFindingWaitMs));
    // Stands for an outline cut from the turned picture; it would no longer lie on the object once
    // the picture is turned back.
    measure().setMeasureSilhouette(QStringLiteral("silhouettes/turned.png"));
    measure().resetEverything(id);
    ASSERT_TRUE(eventually([&] { return !state().autoEverythingRunning; }, objectFindingWaitMs));
    EXPECT_FALSE(state().measureSilhouette) << "the outline of the turned preview is not kept";
    // The kept angle in the edit step has to follow the catalogue, since later turns are drafted
    // against it.
    EXPECT_DOUBLE_EQ(edit().edit().rotationKept, 0.0);
}

// Set the scale › Auto on a turned object without a board: the scale is taken from the box drawn,
// so the object then reads at the length typed, on the stage and in the catalogue alike.
TEST_F(MeasureActions, autoScaleTakesTheTurnedBoxWhoseSizeItShows) {
    QImage picture(900, 600, QImage::Format_RGB32);
    picture.fill(QColor(236, 234, 228));
    {
        // The painter lives in a block of its own, so it has finished with the image before the
        // image is handed to the import.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(92, 64, 46));
        // Moving first and turning second rotates the rectangle about its own centre at (450,
        // 300), so all of it stays inside the picture.
        painter.translate(450, 300);
        painter.rotate(28);
        painter.drawRect(QRectF(-170, -45, 340, 90));
    }
    const qint64 turned = importPicture(*library, folder.path(), "turned.png", picture);
    ASSERT_NE(turned, 0);
    model->part<SortModel>().setOpenObject(turned);
    ASSERT_TRUE(eventually([&] { return !state().detecting; }, objectFindingWaitMs));
    ASSERT_TRUE(state().liveBox);
    ASSERT_TRUE(state().liveBox->quad) << "the box is turned with the object";
    ASSERT_EQ(state().measureTool, MeasureTool::calibrate);

    // The length is laid on the turned side of 340 pixels, which makes about 4.77 pixels per
    // millimetre.
    measure().setRefMm(QStringLiteral("71.3"));
    measure().applyScale(turned);
    ASSERT_TRUE(calibration(catalog(), turned));
    const std::optional<Outline::Size> shown = measure().sizeMm(turned, *state().liveBox);
    ASSERT_TRUE(shown);
    EXPECT_NEAR(shown->length, 71.3, 0.01) << "the box's size as the stage labels it";
    // The short side tells the turned box from an upright one: 90 pixels come to 18.9 mm, while an
    // upright box round the same shape would be about 239 pixels high and read nearly 50 mm.
    EXPECT_NEAR(shown->width, 71.3 * 90 / 340, 0.6);
    // Read from the catalogue independently of the stage, so a size worked out there from another
    // box than the one drawn would be noticed.
    const std::optional<ObjectSizeMm> stored = objectSizeMm(catalog(), turned);
    ASSERT_TRUE(stored);
    EXPECT_NEAR(stored->heightMm, 71.3, 0.01) << "the size the catalogue keeps";
}
