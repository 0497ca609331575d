/*
 * Runs board readings from an imported photograph to the stored scale. The photographs are drawn
 * through a known camera, so the scale found can be compared with the true one. A reading is
 * started with detectBoard and runs while boardBusy is set; idle waits for its end, and only then
 * are results checked. A board found gives a calibration, an undo step and a notice, a photograph
 * without markers gives a boardRefusal for the open object, and a reading that cannot be done
 * gives a failure line.
 */
#include "ModelFixture.h"
#include "Pictures/MarkerRendering.h"
#include "PoolGate.h"
#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Scale/BoardCalibration.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCore/Markers/RectifyRecipe.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <map>

using namespace tessarin;
using namespace tessarin::test;

namespace {

constexpr int kWidth = 1100;
constexpr int kHeight = 900;

class BoardAction : public ModelTest {
protected:
    // The model with the Measure tab showing, whose workspace follows the open object.
    AppModel& measuring() {
        AppModel& m = makeModel();
        m.part<EditModel>().setEditTab(EditTab::measure);
        return m;
    }
    // The same camera as photographFile uses at a roll of 6 degrees, the default of
    // importPhotograph. It does not describe the photograph drawn at -4.
    Homography truth = cameraToPlane({200, 200}, 2.0, kWidth, kHeight, 6, 0.00004, 0.00002);

    // A photograph of the P40 board, or of the board's paper with no marker on it, as a PNG file's bytes.
    // Drawing it is most of a case's work, so each kind is drawn once for the suite.
    static const QByteArray& photographFile(bool withBoard, double rollDeg) {
        static std::map<std::pair<bool, double>, QByteArray> drawn;
        // try_emplace adds an empty entry for a new pair and leaves a known one alone, so drawing
        // happens only for a new pair. References into a std::map stay valid when others are
        // added, so the returned one can be kept.
        const auto [at, isNew] = drawn.try_emplace({withBoard, rollDeg});
        if (isNew) {
            const Homography view =
                cameraToPlane({200, 200}, 2.0, kWidth, kHeight, rollDeg, 0.00004, 0.00002);
            Scene scene = Scene::board(SheetModel::P40);
            if (!withBoard)
                scene.markers.clear();
            const GrayImage picture = photograph(scene, view, kWidth, kHeight);
            // Each grey value becomes three equal channels, for example 90 becomes 90, 90, 90.
            // fromSrgb8 gets a bare pointer with the size, so the buffer has to hold 1100 × 900 ×
            // 3 = 2,970,000 bytes.
            std::vector<std::uint8_t> rgb;
            for (std::uint8_t g : picture.pixels)
                rgb.insert(rgb.end(), {g, g, g});
            // The directory deletes itself at the end of this block, so the file has to be read
            // back into the map before that.
            QTemporaryDir scratch;
            const QString path = scratch.filePath("drawn.png");
            writePicture(Picture::fromSrgb8(kWidth, kHeight, rgb.data()), path, PictureFileType::png);
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            at->second = file.readAll();
        }
        return at->second;
    }

    // Imports a photograph of the P40 board, or of the board's paper with no marker on it.
    qint64 importPhotograph(const QString& name, bool withBoard = true, double rollDeg = 6) {
        const QByteArray& bytes = photographFile(withBoard, rollDeg);
        const QString path = folder.filePath(name);
        QFile file(path);
        // The bytes are written only if the file opened, and a short write fails the expectation
        // as well.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        // Closing flushes what QFile still buffers; the import would otherwise read an incomplete
        // file.
        file.close();
        const ImportResult result = importFiles(*library, {path}, std::nullopt);
        EXPECT_EQ(result.importedIDs.size(), 1u);
        // A failed import is recorded above but does not end the case, so 0 is returned instead of
        // reading the front of an empty list.
        return result.importedIDs.empty() ? 0 : result.importedIDs.front();
    }

    double truePxPerMm() const {
        // Under a tilted camera the scale changes across the picture, so it has to be taken at one
        // point. The truth maps pixels to the plane; its inverse turns the plane point (200, 200)
        // into the pixel where the scale is asked for.
        const Point centrePx = Geometry::applyHomography(Geometry::invertHomography(truth), {200, 200});
        return Geometry::pxPerMmFromHomography(truth, centrePx);
    }

    // A board photograph, opened, whose edits are a text that does not read.
    qint64 openWithUnreadableEdits() {
        const qint64 id = importPhotograph("board.png");
        // The insert covers an object without a row of edits, the conflict clause one that already
        // has it. The text is in place before the model is made and the object opened.
        sql("INSERT INTO adjustments (object_id, recipe_json) VALUES (?, 'not json') "
            "ON CONFLICT(object_id) DO UPDATE SET recipe_json = excluded.recipe_json",
            {id});
        measuring().part<SortModel>().setOpenObject(id);
        return id;
    }

    // Goes through the model, so makeModel or measuring must have run before; the same holds for
    // idle and undoSteps.
    MeasureModel& measure() { return model->part<MeasureModel>(); }
    bool idle() {
        // Also true at once when no reading was started, so a case has to call detectBoard first.
        return eventually([&] { return !measure().measure().boardBusy; });
    }
    size_t undoSteps() const { return model->part<UndoModel>().undoState().undoSteps.size(); }
};

} // namespace

// Edits that do not read keep the board reading out of the photograph's history, and the user is told
// so beside the stored scale; the unreadable text is left as it was.
TEST_F(BoardAction, aReadingWhoseHistoryCannotBeWrittenSaysSo) {
    const qint64 id = openWithUnreadableEdits();
    AppModel& m = *model;
    measure().detectBoard(id);
    ASSERT_TRUE(idle());

    ASSERT_TRUE(calibration(catalog(), id)) << "the scale is stored all the same";
    ASSERT_TRUE(m.part<NoticeModel>().notice());
    EXPECT_TRUE(m.part<NoticeModel>().notice()->startsWith("Metric via Panel 40 — "));
    EXPECT_EQ(
        m.part<NoticeModel>().failure(),
        "The board reading was not written into the photograph's history: its edits could not be read.");
    EXPECT_EQ(value("SELECT recipe_json FROM adjustments WHERE object_id = ?", {id}).toText(), "not json");
}

TEST_F(BoardAction, autoEverythingSaysWhenTheReadingCouldNotBeWrittenIntoTheHistory) {
    const qint64 id = openWithUnreadableEdits();
    AppModel& m = *model;
    measure().autoEverything(id);
    ASSERT_TRUE(eventually([&] { return !measure().measure().autoEverythingRunning; }, objectFindingWaitMs));

    ASSERT_TRUE(calibration(catalog(), id)) << "the scale is stored all the same";
    // The look cannot be kept over the same unreadable edits: both failures are said, neither hides the
    // other.
    const QString failure = m.part<NoticeModel>().failure().value_or(QString());
    EXPECT_TRUE(failure.startsWith("Auto everything was not kept: ")) << failure.toStdString();
    EXPECT_TRUE(failure.endsWith("; The board reading was not written into the photograph's history: its "
                                 "edits could not be read."))
        << failure.toStdString();
    EXPECT_EQ(value("SELECT recipe_json FROM adjustments WHERE object_id = ?", {id}).toText(), "not json");
}

TEST_F(BoardAction, storesTheBoardOfAnImportedPhotographWithOneUndoStep) {
    const qint64 id = importPhotograph("board.png");
    AppModel& m = measuring();
    m.part<SortModel>().setOpenObject(id);
    // The calibrate tool is chosen so that the change to the linear tool, checked below, can be
    // seen as the work of the reading.
    measure().selectMeasureTool(MeasureTool::calibrate, id);
    measure().detectBoard(id);
    EXPECT_TRUE(measure().measure().boardBusy);
    ASSERT_TRUE(idle());

    const std::optional<Calibration> scale = calibration(catalog(), id);
    ASSERT_TRUE(scale);
    EXPECT_EQ(scale->refType, "sheet");
    // Half a percent is allowed: at a true scale of 2 the reading may be off by 0.01.
    EXPECT_NEAR(scale->pxPerMm, truePxPerMm(), 0.005 * truePxPerMm());
    ASSERT_TRUE(m.part<NoticeModel>().notice());
    EXPECT_TRUE(m.part<NoticeModel>().notice()->startsWith("Metric via Panel 40 — "))
        << m.part<NoticeModel>().notice()->toStdString();
    EXPECT_TRUE(m.part<NoticeModel>().notice()->endsWith("% keystone"));
    EXPECT_FALSE(m.part<NoticeModel>().failure());
    EXPECT_EQ(measure().measure().measureTool, MeasureTool::linear);
    EXPECT_FALSE(measure().measure().boardRefusal);
    EXPECT_EQ(undoSteps(), 1u);

    // Undo puts the object back without a scale.
    m.part<UndoModel>().undo();
    EXPECT_FALSE(calibration(catalog(), id));
    EXPECT_EQ(value("SELECT is_metric FROM objects WHERE id = ?", {id}).toInt(), 0);
    EXPECT_FALSE(board(catalog(), id));
}

// Closing the model while a board reading it started waits for a thread, alone or in "Auto
// everything": once it runs, it ends at its first stage and stores neither a scale nor a box.
TEST_F(BoardAction, closingTheModelStopsTheReadingWithoutStoringTheBoard) {
    for (const bool everything : {false, true}) {
        SCOPED_TRACE(everything);
        const qint64 id = importPhotograph(everything ? "everything.png" : "board.png");
        measuring().part<SortModel>().setOpenObject(id);
        // Holding the pool keeps the reading from starting before the model is gone. The order
        // matters: hold, request, close, let go. Without the hold, a fast reading could store its
        // board before the close.
        test::SharedPoolHeld pool;
        ASSERT_TRUE(pool.held());
        everything ? measure().autoEverything(id) : measure().detectBoard(id);
        model.reset();
        // The checks below mean something only after the held work has had its turn, so they come
        // after this wait.
        ASSERT_TRUE(pool.letGoAndWait());
        EXPECT_FALSE(calibration(catalog(), id)) << "no scale is stored after the close";
        EXPECT_FALSE(board(catalog(), id));
        EXPECT_FALSE(autoDims(catalog(), id)) << "no box is stored after the close";
    }
}

TEST_F(BoardAction, aSecondRequestWhileOneRunsIsDropped) {
    const qint64 id = importPhotograph("board.png");
    // The different roll makes this a different picture from the first, drawn and kept under its
    // own key.
    const qint64 other = importPhotograph("other.png", true, -4);
    makeModel();
    measure().detectBoard(id);
    measure().detectBoard(other);
    measure().detectBoard(id);
    ASSERT_TRUE(idle());
    // One more pass lets anything still queued arrive before the steps are counted; a second
    // reading would raise the count above one.
    QCoreApplication::processEvents();
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_TRUE(board(catalog(), id));
    EXPECT_FALSE(board(catalog(), other));
}

TEST_F(BoardAction, anObjectWithoutAPreviewGivesTheFailureLine) {
    const qint64 id = addObject("bare.jpg");
    AppModel& m = measuring();
    measure().detectBoard(id);
    ASSERT_TRUE(idle());
    EXPECT_EQ(
        m.part<NoticeModel>().failure(),
        QStringLiteral("The board could not be read: this object has no preview to look for the board in"));
    // A reading that fails must leave nothing to undo.
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(m.part<NoticeModel>().notice());
}

TEST_F(BoardAction, aRefusalReachesOnlyTheObjectStillOpen) {
    const qint64 id = importPhotograph("paper.png", false);
    const qint64 other = addObject("other.jpg");
    AppModel& m = measuring();
    m.part<SortModel>().setOpenObject(id);
    measure().detectBoard(id);
    ASSERT_TRUE(idle());
    EXPECT_EQ(measure().measure().boardRefusal, QStringList{"no ArUco markers found in this image"});
    EXPECT_EQ(undoSteps(), 0u);

    measure().detectBoard(id);
    EXPECT_FALSE(measure().measure().boardRefusal); // cleared as the next reading starts
    // The other object is opened before the wait, so the refusal comes back when its photograph is
    // no longer the open one and must not appear beside the new one.
    m.part<SortModel>().setOpenObject(other);
    ASSERT_TRUE(idle());
    EXPECT_FALSE(measure().measure().boardRefusal);
}

TEST_F(BoardAction, theNextReadingTakesTheLastBoardsReportOffTheNoticeLine) {
    const qint64 id = importPhotograph("board.png");
    const qint64 paper = importPhotograph("paper.png", false);
    AppModel& m = measuring();
    NoticeModel& notices = m.part<NoticeModel>();
    m.part<SortModel>().setOpenObject(id);
    measure().detectBoard(id);
    ASSERT_TRUE(idle());
    ASSERT_TRUE(notices.notice() && notices.notice()->startsWith("Metric via "));

    m.part<SortModel>().setOpenObject(paper);
    measure().detectBoard(paper);
    ASSERT_TRUE(idle());
    EXPECT_FALSE(notices.notice()) << "the board of the photograph before is not this one's";
    EXPECT_EQ(measure().measure().boardRefusal, QStringList{"no ArUco markers found in this image"});

    // What something else reported in between stays.
    m.part<SortModel>().setOpenObject(id);
    measure().detectBoard(id);
    ASSERT_TRUE(idle());
    // This replaces the board's own report, so the next reading finds a notice that is not from a
    // board and must leave it alone.
    notices.setNotice(QStringLiteral("Collection deleted"));
    measure().detectBoard(paper);
    ASSERT_TRUE(idle());
    EXPECT_EQ(notices.notice(), QStringLiteral("Collection deleted"));
}

TEST_F(BoardAction, aReadingThatEndsAfterAnotherObjectWasOpenedStillCounts) {
    const qint64 id = importPhotograph("board.png");
    const qint64 other = addObject("other.jpg");
    AppModel& m = measuring();
    m.part<SortModel>().setOpenObject(id);
    measure().detectBoard(id);
    m.part<SortModel>().setOpenObject(other);
    // Read after the switch, so that from here only the end of the reading could change the tool,
    // as it does when its object is still open.
    const MeasureTool otherTool = measure().measure().measureTool;
    ASSERT_TRUE(idle());
    EXPECT_EQ(undoSteps(), 1u);
    ASSERT_TRUE(calibration(catalog(), id)) << "the photograph read keeps its board";
    // Its report is of the photograph before, not of the one now shown.
    const std::optional<QString> notice = m.part<NoticeModel>().notice();
    // The message is built only when the expectation fails, which requires a notice, so reading
    // the optional there is sound.
    EXPECT_FALSE(notice && notice->startsWith("Metric via ")) << notice->toStdString();
    EXPECT_EQ(measure().measure().measureTool, otherTool);
    EXPECT_FALSE(measure().measure().liveBox);
}
