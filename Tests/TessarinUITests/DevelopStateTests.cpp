/*
 * Checks the corrections made to a photograph: dust, mask strokes, rotation, exposure and white
 * balance. EditModel holds the drafts of the open object, stores what is kept in the catalogue and
 * leaves steps with UndoModel, from which the object's history is listed. The tests compare these
 * places with one another, and some develop a real picture to compare pixels. Rotation, white
 * balance and focus readings finish in the background and have to be waited for.
 */
#include "ModelFixture.h"

#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/ObjectPictures/DevelopInputs.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

#include <QImage>
#include <QPainter>

using namespace tessarin;

namespace {

class DevelopState : public ModelTest {
protected:
    // A photograph on disk: a warm grey card on the left, a black patch on the right and a dark
    // object in the middle.
    qint64 importPhotograph(const QString& name) {
        // The white balance test clicks in this picture, so its points depend on these places: the
        // card covers 10 to 69 in both directions, the black patch 250 to 309 across and 10 to 69
        // down.
        QImage image(320, 240, QImage::Format_RGB888);
        image.fill(QColor(190, 190, 190));
        QPainter painter(&image);
        painter.fillRect(10, 10, 60, 60, QColor(200, 170, 140));
        painter.fillRect(250, 10, 60, 60, Qt::black);
        painter.fillRect(120, 90, 80, 60, QColor(60, 50, 40));
        // The painter has to let go of the image before it is saved.
        painter.end();
        const QString path = folder.path() + "/" + name;
        EXPECT_TRUE(image.save(path));
        const ImportResult result = importFiles(*library, {path}, std::nullopt);
        // An expectation, since a fatal assertion cannot be used in a function that returns a
        // value. A failed import gives id 0 instead.
        EXPECT_EQ(result.importedIDs.size(), 1u);
        return result.importedIDs.empty() ? 0 : result.importedIDs.front();
    }

    // This and the next accessor go through the fixture's model, so makeModel must have run first.
    EditModel& edit() { return model->part<EditModel>(); }
    UndoModel& undo() { return model->part<UndoModel>(); }

    void open(qint64 id) { model->part<SortModel>().setOpenObject(id); }

    // The photograph developed from what the catalogue holds about it.
    LinearImage developed(qint64 id) {
        // Reads the catalogue and not the drafts, so a correction shows in the pixels only once it
        // has been stored.
        const auto original = value("SELECT original_path FROM objects WHERE id = ?", {id}).toText();
        CalibratedDevelop::Development development = developmentOf(catalog(), id, original);
        development.scale = 1;
        // A failed development becomes an empty image. Two failures would compare equal, so a
        // caller should first check that one result is not empty.
        return CalibratedDevelop::image(development).value_or(LinearImage{});
    }

    // The texts come in the order of the history, newest step first.
    std::vector<QString> labels(qint64 id) {
        std::vector<QString> texts;
        for (const EditModel::HistoryEntry& entry : edit().history(id))
            texts.push_back(entry.label);
        return texts;
    }
};

const std::vector<DustSpot> oneSpot{{0.5, 0.5, 0.02, 0.2, 0.8, 0, 0, 0}};

} // namespace

// The switches outlast the model because each setter writes to the defaults, from which a new
// model reads them.
TEST_F(DevelopState, switchesStartOffAndAreKeptInTheDefaults) {
    makeModel();
    EXPECT_FALSE(edit().edit().showClipping);
    EXPECT_FALSE(edit().edit().showFocusMap);
    EXPECT_FALSE(edit().edit().flatOriginals);
    EXPECT_TRUE(edit().edit().matteAdd);
    EXPECT_EQ(edit().edit().matteBrush, 0.02);
    EXPECT_EQ(edit().edit().dustSize, 0.004);
    edit().setShowClipping(true);
    edit().setShowFocusMap(true);
    edit().setFlatOriginals(true);
    EXPECT_TRUE(defaults.value("flatOriginals").toBool());
    // Destroys the first model, so the values seen next can come only from the defaults.
    model.reset();
    makeModel();
    EXPECT_TRUE(edit().edit().showClipping);
    EXPECT_TRUE(edit().edit().showFocusMap);
    EXPECT_TRUE(edit().edit().flatOriginals);
    // Switching off has to be written as well, or the old true would return with the next model.
    edit().setFlatOriginals(false);
    EXPECT_FALSE(defaults.value("flatOriginals").toBool());
}

// Dust and exposure belong to the object and change with it. The brush size and the white balance
// tool belong to the user's work and stay, while the mask tool is put away.
TEST_F(DevelopState, openingAnObjectReadsItsCorrectionsAndKeepsTheBrushes) {
    const qint64 first = addObject("first.jpg"), second = addObject("second.jpg");
    setDust(catalog(), first, oneSpot);
    Presentation look;
    look.exposure = 0.5;
    setPresentation(catalog(), first, look, false);
    makeModel();
    edit().setMatteBrush(0.05);
    edit().setWhiteBalanceTool(true);
    // Set before anything is opened, so that opening the first object is what has to turn it off.
    edit().setMatteTool(true);
    open(first);
    EXPECT_EQ(edit().edit().dustSpots, oneSpot);
    EXPECT_EQ(edit().edit().presentationDraft.exposure, 0.5);
    EXPECT_FALSE(edit().edit().matteTool);
    open(second);
    EXPECT_TRUE(edit().edit().dustSpots.empty());
    // An object with no stored look gets the neutral one, not the 0.5 exposure of the object
    // before.
    EXPECT_EQ(edit().edit().presentationDraft, Presentation::chartTrue());
    EXPECT_EQ(edit().edit().matteBrush, 0.05);
    EXPECT_TRUE(edit().edit().whiteBalanceTool);
}

// The undo list ends up as mask, mask, dust of the other object, dust, at places 0 to 3. The
// history of this object shows places 3, 1 and 0.
TEST_F(DevelopState, maskStrokesAreKeptListedAndSteppedBack) {
    const qint64 id = addObject("mask.jpg"), other = addObject("other.jpg");
    makeModel();
    open(id);
    edit().addMatteStroke({}, id);
    EXPECT_TRUE(undo().undoState().undoSteps.empty()) << "a drag without points adds nothing";
    edit().addMatteStroke({{0.1, 0.2}, {0.3, 0.4}}, id);
    edit().setMatteAdd(false);
    edit().addMatteStroke({{0.5, 0.5}}, id);
    ASSERT_EQ(matteEdits(catalog(), id).size(), 2u);
    EXPECT_FALSE(matteEdits(catalog(), id)[1].add);
    // The same list again is stored but not remembered.
    edit().keepMatte(edit().edit().matteEdits, id, true);
    // Puts a step of another object between this object's own, so places in the whole list and in
    // its history differ.
    undo().remember(UndoStep{UndoStep::DustKept{other, {}}});
    edit().keepDust(oneSpot, id, true);
    EXPECT_EQ(labels(id), (std::vector<QString>{"Dust", "Mask correction", "Mask correction"}));
    EXPECT_EQ(labels(other), (std::vector<QString>{"Dust"}));
    const std::vector<EditModel::HistoryEntry> entries = edit().history(id);
    EXPECT_EQ(entries[0].id, 3u);
    EXPECT_EQ(entries[1].id, 1u) << "ids are places in the whole undo list";

    // Goes back to before place 1: this object's steps 3 and 1 are undone, the first stroke at 0
    // remains, and the other object's step is passed over.
    edit().stepBack(entries[1].id, id);
    EXPECT_EQ(matteEdits(catalog(), id).size(), 1u);
    EXPECT_TRUE(dust(catalog(), id).empty());
    EXPECT_TRUE(edit().edit().dustSpots.empty());
    EXPECT_EQ(labels(id), (std::vector<QString>{"Mask correction"}));
    EXPECT_EQ(labels(other), (std::vector<QString>{"Dust"})) << "other objects' steps stay";
    // Clearing is a step too, so one undo brings the remaining stroke back.
    edit().clearMatteEdits(id);
    EXPECT_TRUE(edit().edit().matteEdits.empty());
    undo().undo();
    EXPECT_EQ(edit().edit().matteEdits.size(), 1u);
}

// A label is given only for the object the step belongs to. A rotation names the earlier angle,
// with its sign and one decimal.
TEST_F(DevelopState, historyLabelsNameEachAdjustmentOfTheObject) {
    const UndoStep turn{UndoStep::RotationKept{4, -2.5}};
    EXPECT_EQ(EditModel::historyLabel(turn, 4), "Rotation (from -2.5°)");
    EXPECT_EQ(EditModel::historyLabel(UndoStep{UndoStep::RotationKept{4, 3}}, 4), "Rotation (from +3.0°)");
    EXPECT_FALSE(EditModel::historyLabel(turn, 5));
    // The dust step gives this batch its label. The trash step alone, tested below, gives none.
    const UndoStep batch{
        UndoStep::Batch{{UndoStep{UndoStep::Trash{{4}}}, UndoStep{UndoStep::DustKept{4, {}}}}}};
    EXPECT_EQ(EditModel::historyLabel(batch, 4), "Auto everything");
    EXPECT_FALSE(EditModel::historyLabel(UndoStep{UndoStep::Batch{{UndoStep{UndoStep::Trash{{4}}}}}}, 4));
    EXPECT_EQ(EditModel::historyLabel(UndoStep{UndoStep::Original{4, {}, {}, 0, {}}}, 4),
              "Reset to original");
    EXPECT_EQ(EditModel::historyLabel(UndoStep{UndoStep::PresentationKept{4, {}}}, 4),
              "Exposure, curve or white");
}

TEST_F(DevelopState, undoAndRedoOfADustSpotRestoreIdenticalPixels) {
    const qint64 id = importPhotograph("dust.png");
    makeModel();
    open(id);
    const LinearImage before = developed(id);
    // Without this, two failed developments would pass as identical pixels.
    ASSERT_FALSE(before.isEmpty());
    edit().keepDust(oneSpot, id, true);
    const LinearImage healed = developed(id);
    EXPECT_NE(healed.pixels, before.pixels);
    undo().undo();
    EXPECT_EQ(developed(id).pixels, before.pixels);
    // The redo is done by keeping the same spot again, which must give the same pixels as the
    // first time.
    edit().keepDust(oneSpot, id, true);
    EXPECT_EQ(developed(id).pixels, healed.pixels);
}

// A reset clears all corrections in one step, so a single undo must return the contrast and the
// dust together.
TEST_F(DevelopState, resetToOriginalClearsEverythingAndComesBackWhole) {
    const qint64 id = importPhotograph("reset.png");
    Presentation look;
    look.contrast = 0.3;
    setPresentation(catalog(), id, look, false);
    setDust(catalog(), id, oneSpot);
    makeModel();
    open(id);
    edit().resetToOriginal(id);
    EXPECT_TRUE(presentation(catalog(), id).isChartTrue());
    EXPECT_TRUE(dust(catalog(), id).empty());
    EXPECT_EQ(labels(id), (std::vector<QString>{"Reset to original"}));
    // The object is already as it was taken, so the second reset must not add a step.
    edit().resetToOriginal(id);
    EXPECT_EQ(undo().undoState().undoSteps.size(), 1u) << "nothing left to reset";
    undo().undo();
    EXPECT_EQ(presentation(catalog(), id).contrast, 0.3);
    EXPECT_EQ(dust(catalog(), id), oneSpot);
    // The object is still open, so its draft has to follow the catalogue.
    EXPECT_EQ(edit().edit().presentationDraft.contrast, 0.3);
}

TEST_F(DevelopState, aTurnIsKeptInTheBackgroundAndTakenBack) {
    const qint64 id = importPhotograph("turn.png");
    makeModel();
    open(id);
    edit().setRotationDraft(4);
    edit().keepRotation(id, true);
    // Checked before any waiting: the work is marked as running as soon as the turn is kept.
    EXPECT_TRUE(edit().edit().rotationWorking);
    ASSERT_TRUE(eventually([&] { return !edit().edit().rotationWorking; }));
    EXPECT_EQ(edit().edit().rotationKept, 4);
    EXPECT_EQ(labels(id), (std::vector<QString>{"Rotation (from +0.0°)"}));
    undo().undo();
    // The undo works in the background too. The end of the work alone would not tell the old 4
    // from the restored 0, so both are awaited.
    ASSERT_TRUE(
        eventually([&] { return !edit().edit().rotationWorking && edit().edit().rotationKept == 0; }));
    EXPECT_EQ(rotation(catalog(), id), 0);
}

TEST_F(DevelopState, whiteBalanceFromAClickedPoint) {
    const qint64 id = importPhotograph("white.png");
    makeModel();
    open(id);
    NoticeModel& notices = model->part<NoticeModel>();
    edit().setWhiteBalanceTool(true);
    // Points are fractions of width and height. Pixel 280, 40 lies in the middle of the black
    // patch.
    edit().sampleWhiteBalance({280.0 / 320, 40.0 / 240}, id);
    // One click uses up the tool, even when the point is refused.
    EXPECT_FALSE(edit().edit().whiteBalanceTool);
    ASSERT_TRUE(eventually([&] { return notices.notice().has_value(); }));
    EXPECT_EQ(*notices.notice(),
              "That point is too dark to set a white balance from — click something white or light grey.");
    // The refused point leaves the red factor at its neutral 1.
    EXPECT_EQ(edit().edit().presentationDraft.whiteRed, 1);

    // The middle of the card, whose colour is 200, 170, 140. Red is above green and blue below it,
    // so evening them out takes a red factor under 1 and a blue one over 1.
    edit().sampleWhiteBalance({40.0 / 320, 40.0 / 240}, id);
    // The earlier refusal may still be showing, so the wait is for the new wording and not just
    // for a notice.
    ASSERT_TRUE(eventually([&] { return notices.notice()->startsWith("White balance set"); }));
    EXPECT_LT(edit().edit().presentationDraft.whiteRed, 1) << "the card is warm";
    EXPECT_GT(edit().edit().presentationDraft.whiteBlue, 1);
    EXPECT_EQ(*notices.notice(),
              QString::asprintf("White balance set from the point clicked: red × %.2f, blue × %.2f.",
                                edit().edit().presentationDraft.whiteRed,
                                edit().edit().presentationDraft.whiteBlue));
    // One entry for two clicks: the refused one left no step.
    EXPECT_EQ(labels(id), (std::vector<QString>{"Exposure, curve or white"}));
}

// The first call returns empty instead of waiting for the reading. The tick rising above 0 is the
// sign to ask again, and then the map is there.
TEST_F(DevelopState, theFocusMapIsReadThroughItsCacheUntilReadingsArrive) {
    const qint64 id = importPhotograph("focus.png");
    makeModel();
    EXPECT_FALSE(edit().focusMap(id));
    ASSERT_TRUE(eventually([&] { return edit().edit().assessmentTick > 0; }));
    EXPECT_TRUE(edit().focusMap(id));
}
