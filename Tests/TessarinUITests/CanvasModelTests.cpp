/*
 * Drives the canvas model over a library on disk and compares what the model shows, what the
 * catalogue has stored and which notice or failure was raised. Most edits run as beginCanvasEdit,
 * any number of placements or turns, then endCanvasEdit, which saves them and makes them one undo
 * step. Opening a canvas empties that history, so many tests open theirs twice: once to add
 * objects, once to start without undo steps. The tests towards the end without the fixture check
 * the plain geometry and labels of viewport, zoom control, wheel, background handles and scale
 * bar.
 */
#include "ModelFixture.h"
#include "TestPaths.h"

#include "TessarinCatalog/Canvas/CanvasArrangement.h"
#include "TessarinCatalog/Canvas/CanvasPDF.h"
#include "TessarinCatalog/Canvas/CanvasStore.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinUI/Canvas/CanvasStage.h"
#include "TessarinUI/Canvas/CanvasZoomControl.h"
#include "TessarinUI/Canvas/DisplayScale.h"
#include "TessarinUI/Kit/InkSlider.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Window/KeyMonitor.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QTest>

using namespace tessarin;

namespace {

// Gives each test a fresh model and short ways to its parts. A test writes to the catalogue with
// sql() behind the model's back, so the model shows such a change only after it is told to read
// again, by openCanvas or refreshCanvasPieces.
class CanvasModelTest : public ModelTest {
protected:
    // An object whose 200 × 100 pixel preview stands at 10 pixels per millimetre: 20 × 10 mm.
    qint64 scaled(const QString& name, int width = 200, int height = 100) {
        const qint64 id = addObject(name);
        const QString path = QString("derivatives/preview_%1.png").arg(id);
        // QImage::save does not create folders, so this one must exist before the picture is
        // written.
        QDir(library->root()).mkpath("derivatives");
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(90, 70, 50));
        EXPECT_TRUE(image.save(library->root() + "/" + path));
        sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', ?)", {id, path});
        sql("INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, ref_real_mm) VALUES (?, 10, "
            "100, 10)",
            {id});
        return id;
    }
    CanvasModel& canvases() { return model->part<CanvasModel>(); }
    // The state is what the model shows now, including an edit still under way; stored() reads the
    // catalogue again. Comparing the two tells whether a change has been saved.
    const CanvasState& state() { return canvases().state(); }
    // Dereferenced without a check, so the id must belong to an existing canvas.
    CanvasLayout stored(qint64 id) { return canvas(catalog(), id)->layout; }
    std::optional<QString> notice() { return model->part<NoticeModel>().notice(); }
    std::optional<QString> failure() { return model->part<NoticeModel>().failure(); }
    void SetUp() override {
        makeModel();
        // Without a delay the prompt is open as soon as placeCanvasNote returns, and the tests can
        // read it without running the event loop.
        canvases().notePromptDelay = 0;
    }
};

} // namespace

TEST_F(CanvasModelTest, OpeningWithObjectsAddsThemAsOneUndoStepAndSaysWhatHappened) {
    const qint64 a = scaled("a.jpg"), b = scaled("b.jpg"), c = scaled("c.jpg");
    // Added without a preview or a calibration, so its true size is unknown and a canvas cannot
    // take it.
    const qint64 unscaled = addObject("loose.jpg");
    const qint64 shelf = library->newCanvas("Shelf 4");
    canvases().openCanvas(shelf, {a});
    ASSERT_EQ(state().pieces.size(), 1u);
    EXPECT_EQ(notice(), QString("1 added to “Shelf 4”"));
    EXPECT_EQ(model->part<WindowState>().step(), Step::canvases);

    // Of the four objects a is already on the canvas and is passed over without a word, b and c
    // are added, and the unscaled one is counted as left out.
    canvases().openCanvas(shelf, {a, b, c, unscaled});
    EXPECT_EQ(state().pieces.size(), 3u);
    EXPECT_EQ(notice(), QString("2 added to “Shelf 4” · 1 without a scale left out"));
    EXPECT_TRUE(state().canUndo);
    EXPECT_EQ(stored(shelf).items.size(), 3u) << "the opening saved the added objects";
    // One undo takes b and c off together, and the stored layout follows at once.
    canvases().undoCanvas();
    ASSERT_EQ(state().pieces.size(), 1u);
    EXPECT_EQ(state().pieces[0].objectID, a);
    EXPECT_EQ(stored(shelf).items.size(), 1u);

    // Nothing new can be added here, so the opening must not leave an undo step that would change
    // nothing.
    canvases().openCanvas(shelf, {a, unscaled});
    EXPECT_EQ(
        notice(),
        QString("Nothing added — an object needs a scale set in Measure before it can stand at true size"));
    EXPECT_FALSE(state().canUndo);

    // A canvas with this kind of name belongs to a group; the notice shows a readable title in
    // place of the stored name.
    const qint64 group = library->newCanvas("__group:7");
    canvases().openCanvas(group, {b});
    EXPECT_EQ(notice(), QString("1 added to “Fragments on a canvas”"));

    canvases().openCanvas(9999);
    EXPECT_EQ(failure(), QString("Canvas not found"));
    EXPECT_EQ(state().openCanvasID, group) << "the open canvas stays";
}

// The views of an object as the model reads them: the whole group from any of its members, and
// nothing when the catalogue cannot be read.
TEST_F(CanvasModelTest, TheViewsOfAnObjectAreItsAngleGroup) {
    const qint64 front = scaled("front.jpg"), back = scaled("back.jpg"), alone = scaled("alone.jpg");
    groupAsAngles(catalog(), {front, back}, front);
    const auto ids = [&](qint64 of) {
        std::set<qint64> found;
        for (const AngleView& view : model->views(of))
            found.insert(view.id);
        return found;
    };
    EXPECT_EQ(ids(front), (std::set<qint64>{front, back}));
    EXPECT_EQ(ids(back), (std::set<qint64>{front, back}));
    // An object outside any group may be given as its own single view or as none; both are
    // accepted here.
    EXPECT_LE(ids(alone).size(), 1u);
    // With the table renamed the query fails, and the model must answer with an empty list. The
    // name is put back afterwards, so that the catalogue is whole again.
    sql("ALTER TABLE objects RENAME TO objects_gone");
    EXPECT_TRUE(model->views(front).empty());
    sql("ALTER TABLE objects_gone RENAME TO objects");
}

TEST_F(CanvasModelTest, ANewCanvasFromASelectionLaysTheObjectsSideBySide) {
    // The sizes differ on purpose: 20 × 10, 30 × 12, 15 × 15 and 20 × 10 mm. Equal pieces would
    // not show whether the layout reckons with each piece's own width and height.
    const std::vector<qint64> ids{scaled("a.jpg"), scaled("b.jpg", 300, 120), scaled("c.jpg", 150, 150),
                                  scaled("d.jpg")};
    canvases().createCanvas("Side by side", ids);
    ASSERT_EQ(state().pieces.size(), 4u);
    ASSERT_EQ(state().cards.size(), 1u)
        << "the new canvas is listed at once, for the sidebar and the card menu";
    EXPECT_EQ(state().cards[0].name, "Side by side");
    const auto noneOverlap = [&] {
        for (size_t i = 0; i < state().pieces.size(); ++i)
            for (size_t j = i + 1; j < state().pieces.size(); ++j) {
                const auto one = extent({state().pieces[i]}), other = extent({state().pieces[j]});
                // One extent is widened by 5.9 mm on each side, so a smaller gap counts as an
                // overlap. The 0.1 mm below the promised 6 keeps rounding from failing the test.
                if (one->intersects(other->adjusted(-5.9, -5.9, 5.9, 5.9)))
                    return false;
            }
        return true;
    };
    EXPECT_TRUE(noneOverlap()) << "6 mm at least between the pieces";
    EXPECT_NEAR(extent(state().pieces)->left(), 30, 1e-9);
    EXPECT_NEAR(extent(state().pieces)->top(), 30, 1e-9);
    canvases().beginCanvasEdit();
    // All four pieces land on the same spot within one edit, which makes the heap that Clean Up
    // has to part.
    for (qint64 id : ids)
        canvases().placeCanvasPiece(id, 40, 40);
    canvases().endCanvasEdit();
    canvases().arrangeCanvas(CanvasArrangement::cleanUp);
    EXPECT_TRUE(noneOverlap()) << "Clean Up parts a heap";
}

TEST_F(CanvasModelTest, ADragIsOneChangeAndUndoPutsThePieceBack) {
    const qint64 a = scaled("a.jpg");
    const qint64 id = library->newCanvas("Drag");
    canvases().openCanvas(id, {a});
    const QPointF start(state().pieces[0].x, state().pieces[0].y);
    // Opened again without objects: adding the piece was an undo step of its own and would
    // otherwise be counted with the drag.
    canvases().openCanvas(id);
    EXPECT_FALSE(state().canUndo) << "opening empties the history";

    canvases().beginCanvasEdit();
    for (double x : {40.0, 50.0, 60.0})
        canvases().placeCanvasPiece(a, x, 7);
    EXPECT_EQ(stored(id).items[0].x, start.x()) << "nothing is written during the drag";
    canvases().endCanvasEdit();
    EXPECT_EQ(stored(id).items[0].x, 60);
    EXPECT_EQ(stored(id).items[0].y, 7);

    // Turned without beginCanvasEdit, so the turn is saved but makes no undo step of its own. The
    // first undo below takes back the reset and shows 400 again; the second goes past the turn to
    // where the piece stood before the drag.
    canvases().turnCanvasPiece(a, 400);
    canvases().endCanvasEdit();
    EXPECT_EQ(stored(id).items[0].r, 400.0) << "turns are stored as given";
    canvases().resetCanvasTurn(a);
    EXPECT_EQ(stored(id).items[0].r, 0.0);
    canvases().undoCanvas();
    EXPECT_EQ(state().pieces[0].r, 400);
    canvases().undoCanvas();
    EXPECT_EQ(QPointF(state().pieces[0].x, state().pieces[0].y), start);
    EXPECT_EQ(QPointF(stored(id).items[0].x, stored(id).items[0].y), start);
    EXPECT_TRUE(state().canRedo);
    canvases().redoCanvas();
    EXPECT_EQ(state().pieces[0].x, 60);
    // Of the two undone steps one is still waiting to be redone at this point, so the redo history
    // is not empty before this change.
    canvases().resetCanvasTurn(a);
    EXPECT_FALSE(state().canRedo) << "a new change empties the redo history";
}

TEST_F(CanvasModelTest, TheHistoryKeepsFiftyChanges) {
    const qint64 a = scaled("a.jpg");
    const qint64 id = library->newCanvas("Long");
    canvases().openCanvas(id, {a});
    canvases().openCanvas(id);
    // One change more than the history holds. The step that led from the start to x = 1 drops out,
    // so fifty undos end at x = 1 and not at the place where the piece was first laid.
    for (int i = 1; i <= 51; ++i) {
        canvases().beginCanvasEdit();
        canvases().placeCanvasPiece(a, i, 0);
        canvases().endCanvasEdit();
    }
    int undone = 0;
    while (state().canUndo) {
        canvases().undoCanvas();
        ++undone;
    }
    EXPECT_EQ(undone, 50);
    EXPECT_EQ(state().pieces[0].x, 1) << "the oldest change can no longer be undone";
}

TEST_F(CanvasModelTest, ItemsThatCannotBeDrawnAreKeptAndWrittenBackLast) {
    const qint64 a = scaled("a.jpg"), b = scaled("b.jpg");
    const qint64 id = library->newCanvas("Held");
    canvases().openCanvas(id, {a, b});
    // Marks the object as trashed in the catalogue only; the canvas must be opened again before
    // the model leaves it out.
    sql("UPDATE objects SET deleted_at = datetime('now') WHERE id = ?", {a});
    canvases().openCanvas(id);
    EXPECT_EQ(state().pieces.size(), 1u);
    EXPECT_EQ(state().skipped, 1);
    canvases().beginCanvasEdit();
    canvases().placeCanvasPiece(b, 5, 5);
    canvases().endCanvasEdit();
    const CanvasLayout layout = stored(id);
    ASSERT_EQ(layout.items.size(), 2u);
    // Object a was added first, yet the save writes the drawn pieces and then the held ones, which
    // turns the order round.
    EXPECT_EQ(layout.items[0].objectId, b);
    EXPECT_EQ(layout.items[1].objectId, a) << "the held item survives the save, after the drawn ones";
}

TEST_F(CanvasModelTest, DisplaySwitchesActOnEachOther) {
    canvases().setMeasuring(true);
    canvases().canvasMeasureClick({0, 0});
    canvases().canvasMeasureClick({3, 4});
    EXPECT_EQ(state().measurePoints.size(), 2u);
    // This click only clears the finished measurement and is not kept as the first point of the
    // next one.
    canvases().canvasMeasureClick({9, 9});
    EXPECT_TRUE(state().measurePoints.empty()) << "a third click starts over";
    canvases().canvasMeasureClick({1, 1});
    // Placing and measuring both take the clicks on the canvas, so switching one on ends the
    // other. The measuring point already set goes too.
    canvases().setPlacing(true);
    EXPECT_FALSE(state().measuring);
    EXPECT_TRUE(state().measurePoints.empty());
    canvases().setMeasuring(true);
    EXPECT_FALSE(state().placing);

    canvases().setNotesShown(true);
    EXPECT_FALSE(state().measuring);
    EXPECT_TRUE(state().notesPanel);
    canvases().setPlacing(true);
    // Hiding the notes panel also ends placing.
    canvases().setNotesShown(false);
    EXPECT_FALSE(state().placing);
    EXPECT_FALSE(state().notesPanel);

    // A level set beforehand does not survive switching the grey on, which starts from the grey
    // card. Switching it off leaves the level alone, so 0.3 is still there below.
    canvases().setGreyLevel(0.2);
    canvases().setGrey(true);
    EXPECT_EQ(state().greyLevel, CanvasModel::greyCard);
    canvases().setGreyLevel(0.3);
    canvases().setGrey(false);
    EXPECT_EQ(state().greyLevel, 0.3);
    // 0.4613 × 255 = 117.6, rounded to 118, which is 76 in hexadecimal. Levels outside 0 to 1 are
    // held at black or white.
    EXPECT_EQ(CanvasModel::greyHex(0.4613), "#767676");
    EXPECT_EQ(CanvasModel::greyHex(1.2), "#FFFFFF");
    EXPECT_EQ(CanvasModel::greyHex(-1), "#000000");
}

TEST_F(CanvasModelTest, TurnedPiecesAreFoundAndNotesFollowThem) {
    const qint64 a = scaled("a.jpg");
    const qint64 id = library->newCanvas("Turns");
    canvases().openCanvas(id, {a});
    canvases().beginCanvasEdit();
    canvases().placeCanvasPiece(a, 0, 0);
    canvases().turnCanvasPiece(a, 90);
    canvases().endCanvasEdit();
    // 20 × 10 mm turned by 90° spans y from −5 to 15.
    EXPECT_TRUE(canvases().pieceUnder({10, 14}));
    // The unturned piece would cover this point. Turned about its centre (10, 5) it spans x only
    // from 5 to 15, so 18 lies beside it, while (10, 14) above is covered only because of the
    // turn.
    EXPECT_FALSE(canvases().pieceUnder({18, 5}));
    const CanvasPiece piece = state().pieces[0];
    // fraction() turns a canvas point into a share of the piece's width and height, and
    // canvasPoint() goes the other way for a pinned note. The centre is a good probe, as a turn
    // does not move it.
    const QPointF centre = CanvasModel::fraction(piece.centre(), piece);
    EXPECT_NEAR(centre.x(), 0.5, 1e-9);
    EXPECT_NEAR(centre.y(), 0.5, 1e-9);
    ObjectNote pinned;
    pinned.objectID = a;
    pinned.x = 0.5;
    pinned.y = 0.5;
    EXPECT_EQ(*canvases().canvasPoint(pinned), piece.centre());

    // A note attached at the middle of the top edge of a 20 × 20 mm piece goes to the middle of the
    // right edge when the piece turns by 90°.
    const qint64 square = scaled("square.jpg", 200, 200);
    // Written straight to the catalogue, because the note's offset has to be given exactly. dx and
    // dy count in millimetres from the top-left corner of the unturned piece, so (10, 0) is the
    // middle of its top edge.
    CanvasLayout layout;
    layout.items = {{square, 0, 0, 0.0, {}, {}, {}, 1}};
    CanvasAnnotation attached;
    attached.x = 10;
    attached.text = "edge";
    attached.objectId = square;
    attached.dx = 10;
    attached.dy = 0;
    layout.annotations = std::vector<CanvasAnnotation>{attached};
    canvases().openCanvas(createCanvas(catalog(), "Attached", layout));
    canvases().beginCanvasEdit();
    canvases().turnCanvasPiece(square, 90);
    canvases().endCanvasEdit();
    // From the centre (10, 10) the note lies 10 mm up; the quarter turn makes that 10 mm to the
    // right, at (20, 10).
    EXPECT_NEAR(state().annotations[0].x, 20, 1e-9);
    EXPECT_NEAR(state().annotations[0].y, 10, 1e-9);
    canvases().selectCanvasPiece(square);
    // The note loses the piece it was attached to but keeps the position last worked out for it,
    // not the x = 10 it was first stored with.
    canvases().removeCanvasSelection();
    EXPECT_NEAR(stored(*state().openCanvasID).annotations->at(0).x, 20, 1e-9)
        << "the note stays where it stood";
}

TEST_F(CanvasModelTest, NotesOnTheCanvasAndOnObjects) {
    const qint64 a = scaled("a.jpg");
    const qint64 id = library->newCanvas("Notes");
    canvases().openCanvas(id, {a});
    canvases().openCanvas(id);
    canvases().addCanvasAnnotation(100, 100, "   ", std::nullopt, false);
    EXPECT_FALSE(state().canUndo) << "a blank note adds nothing";
    // The text is trimmed before it is stored, and its colour is remembered for the next note.
    canvases().addCanvasAnnotation(100, 100, " Rim ", QString("#4c8dff"), false);
    ASSERT_EQ(stored(id).annotations->size(), 1u);
    EXPECT_EQ(stored(id).annotations->at(0).text, "Rim");
    EXPECT_FALSE(stored(id).annotations->at(0).isPublic);
    EXPECT_EQ(state().noteColour, "#4c8dff") << "the next note starts with that colour";
    canvases().setCanvasAnnotationPublic(0, true);
    EXPECT_EQ(stored(id).annotations->at(0).isPublic, true);
    canvases().setCanvasAnnotationPublic(0, false);
    EXPECT_FALSE(stored(id).annotations->at(0).isPublic) << "private removes the key";

    // Dropped on the piece, the note becomes a private note of the object without a colour.
    const CanvasPiece piece = state().pieces[0];
    canvases().beginCanvasEdit();
    canvases().placeCanvasAnnotation(0, piece.centre());
    // The drop completes the edit itself: no endCanvasEdit follows, and the stored layout has
    // already lost the note. It has moved from the canvas to the object, so it must not remain in
    // both.
    canvases().dropCanvasAnnotation(0);
    EXPECT_TRUE(stored(id).annotations->empty());
    ASSERT_EQ(state().objectNotes.size(), 1u);
    EXPECT_EQ(state().objectNotes[0].text, "Rim");
    EXPECT_FALSE(state().objectNotes[0].color);
    EXPECT_FALSE(state().objectNotes[0].isPublic);
    canvases().editObjectNote(state().objectNotes[0].id, " Rim, burnt ", std::nullopt, std::nullopt);
    EXPECT_EQ(state().objectNotes[0].text, "Rim, burnt") << "an edited note is stored trimmed";

    // Deleting it goes into the application's own history.
    canvases().deleteObjectNote(state().objectNotes[0].id);
    EXPECT_TRUE(state().objectNotes.empty());
    // The canvas history is not involved here: the note belongs to the object, so undoCanvas() is
    // not the way to bring it back.
    model->part<UndoModel>().undo();
    EXPECT_EQ(state().objectNotes.size(), 1u);

    // A click on the piece while placing asks for a note on the object.
    canvases().placeCanvasNote(piece.centre());
    const auto prompt = model->part<WindowState>().namePrompt();
    ASSERT_TRUE(prompt);
    ASSERT_TRUE(std::holds_alternative<NamePrompts::ObjectNoteAt>(*prompt));
    // The prompt carries the place as a fraction of the piece, 0.5 for its middle, so that the
    // note fits the object at any size or turn.
    EXPECT_NEAR(std::get<NamePrompts::ObjectNoteAt>(*prompt).x, 0.5, 1e-9);
    // Far from the only piece, so the prompt asks for a note on the canvas instead.
    canvases().placeCanvasNote({500, 500});
    EXPECT_TRUE(
        std::holds_alternative<NamePrompts::CanvasAnnotation>(*model->part<WindowState>().namePrompt()));
}

TEST_F(CanvasModelTest, CaptionsBackgroundAndPieces) {
    const qint64 a = scaled("a.jpg"), b = scaled("b.jpg");
    const qint64 id = library->newCanvas("Captions");
    canvases().openCanvas(id, {a, b});
    // Giving a title also switches its display on, while the file name, which was not asked for,
    // stays off.
    canvases().setCanvasCaption(a, QString(" Front "), std::nullopt, std::nullopt);
    EXPECT_EQ(stored(id).items[0].title, "Front");
    EXPECT_EQ(stored(id).items[0].show->title, true);
    EXPECT_FALSE(stored(id).items[0].show->filename);
    // An empty title is stored as no title at all and switches its display off.
    canvases().setCanvasCaption(a, QString(""), std::nullopt, std::nullopt);
    EXPECT_FALSE(stored(id).items[0].title);
    EXPECT_EQ(stored(id).items[0].show->title, false);

    canvases().selectCanvasPiece(a);
    // Pieces are drawn in list order, so the last one lies on top. Selecting a therefore reorders
    // the list, and code that keeps an index into it across a selection would point to another
    // piece.
    EXPECT_EQ(state().pieces.back().objectID, a) << "the selected piece is drawn on top";
    canvases().removeCanvasSelection();
    EXPECT_EQ(stored(id).items.size(), 1u);
    EXPECT_EQ(notice(), QString("Removed from the canvas (object stays in the catalog)"));
    canvases().arrangeCanvas(CanvasArrangement::name);
    EXPECT_EQ(stored(id).items.size(), 1u);

    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    const QString file = folder.filePath("table.png");
    ASSERT_TRUE(picture.save(file));
    // The file chooser is a replaceable function, so the test can answer at once without a dialog
    // opening.
    canvases().chooseBackground = [file] { return std::optional<QString>(file); };
    canvases().pickCanvasBackground();
    ASSERT_TRUE(stored(id).background);
    // Three values as a slider would send them. The last, 2.0, is held at 1.0, and nothing is
    // stored until the adjustment ends.
    for (double value : {0.0, 0.5, 2.0})
        canvases().setCanvasBackgroundOpacity(value);
    EXPECT_EQ(state().background->opacity, 1.0);
    EXPECT_FALSE(stored(id).background->opacity) << "nothing is written during the adjustment";
    canvases().endCanvasBackgroundOpacity();
    EXPECT_EQ(stored(id).background->opacity, 1.0);
    // The lower limit is 0.05 and not 0, so a background cannot be faded out until it is no longer
    // seen.
    canvases().setCanvasBackgroundOpacity(0);
    canvases().endCanvasBackgroundOpacity();
    EXPECT_EQ(stored(id).background->opacity, 0.05);
    canvases().undoCanvas();
    EXPECT_EQ(state().background->opacity, 1.0) << "one adjustment is one undo step";
    canvases().setCanvasBackgroundLocked(true);
    EXPECT_TRUE(stored(id).background->locked);
    canvases().removeCanvasBackground(false);
    EXPECT_FALSE(stored(id).background);
    // Taking the background off is undone in the catalogue as well, not only on screen.
    canvases().undoCanvas();
    EXPECT_TRUE(stored(id).background);
}

TEST_F(CanvasModelTest, TheVisibleCanvasesAreReadWhenTheModelIsMade) {
    library->newCanvas("Plate 7");
    // Names of this kind belong to working canvases, which are not listed among the cards.
    library->newCanvas("__composite:3");
    // The cards are read while the model is built, so a new model is needed to see the two
    // canvases added above.
    makeModel();
    ASSERT_EQ(state().cards.size(), 1u);
    EXPECT_EQ(state().cards[0].name, "Plate 7");
}

TEST_F(CanvasModelTest, ATrashedObjectLeavesTheOpenCanvasWithANotice) {
    const qint64 a = scaled("a.jpg"), b = scaled("b.jpg"), c = scaled("c.jpg");
    const qint64 id = library->newCanvas("Refresh");
    canvases().openCanvas(id, {a, b});
    // The second opening empties the history and then adds c, so the one undo step is exactly the
    // arrival of c.
    canvases().openCanvas(id, {c});
    ASSERT_TRUE(state().canUndo);
    // Only in the undo history: leaving it raises no notice.
    canvases().undoCanvas();
    sql("UPDATE objects SET deleted_at = datetime('now') WHERE id = ?", {c});
    // Clears the notice left by the openings, which would otherwise be taken for one raised by the
    // refresh.
    model->part<NoticeModel>().setNotice(std::nullopt);
    canvases().refreshCanvasPieces();
    EXPECT_EQ(state().pieces.size(), 2u);
    EXPECT_FALSE(notice());

    // Selected before it is trashed, to show that the selection goes with the piece and does not
    // point to something no longer drawn.
    canvases().selectCanvasPiece(a);
    sql("UPDATE objects SET deleted_at = datetime('now') WHERE id = ?", {a});
    canvases().refreshCanvasPieces();
    ASSERT_EQ(state().pieces.size(), 1u);
    EXPECT_EQ(state().pieces[0].objectID, b);
    // Only a counts: c was taken off by the undo and is no longer part of the layout.
    EXPECT_EQ(state().skipped, 1);
    EXPECT_FALSE(state().selection);
    EXPECT_EQ(notice(), QString("No longer on the canvas — no valid scale, or in the trash: a.jpg"));
    // Any save will do here; it writes b and the held placement of a, which makes two items.
    canvases().beginCanvasEdit();
    canvases().placeCanvasPiece(b, 5, 5);
    canvases().endCanvasEdit();
    EXPECT_EQ(stored(id).items.size(), 2u) << "the dropped piece's placement is held, not lost";
}

// Each case gets a canvas of its own, and the preview file is named after the canvas id, so the
// cases cannot see each other's files. The piece a may stand on several canvases at once.
TEST_F(CanvasModelTest, LeavingKeepsAPreviewOnlyOfAVisibleCanvasWithPieces) {
    const qint64 a = scaled("a.jpg");
    struct Case {
        const char* what;
        QString name;
        std::vector<qint64> objects;
        bool preview;
    };
    const std::vector<Case> cases{
        {"with a piece", "Plate", {a}, true},
        {"empty", "Empty", {}, false},
        {"working composite", "__composite:4", {a}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 id = library->newCanvas(c.name);
        canvases().openCanvas(id, c.objects);
        canvases().keepCanvasPreview();
        EXPECT_EQ(QFile::exists(library->root() + QString("/derivatives/board_%1_preview.jpg").arg(id)),
                  c.preview);
    }
}

TEST_F(CanvasModelTest, CanvasesAsRowsAndTheirPDF) {
    const qint64 a = scaled("a.jpg");
    canvases().createCanvas("  Plate 1 ", {a});
    ASSERT_TRUE(state().openCanvasID);
    const qint64 id = *state().openCanvasID;
    EXPECT_EQ(state().name, "Plate 1");
    canvases().renameCanvas(id, "  Plate 2  ");
    EXPECT_EQ(state().name, "Plate 2");
    ASSERT_EQ(state().cards.size(), 1u);
    EXPECT_EQ(state().cards[0].name, "Plate 2");
    // Ratings end at 5, so the 9 is held there.
    canvases().setCanvasRating(9, id);
    EXPECT_EQ(state().cards[0].rating, 5);

    QString proposed;
    const QString target = test::outputDir("pdf") + "/canvas from the model.pdf";
    // A file left by an earlier run would make the check for its existence pass even if nothing
    // was written.
    QFile::remove(target);
    // The chooser is replaced to record the proposed file name and answer with a fixed target. It
    // captures local variables by reference, so it must not be called after this test has ended.
    canvases().choosePDF = [&](const QString& name) {
        proposed = name;
        return std::optional<QString>(target);
    };
    CanvasPDFOptions options;
    options.title = CanvasModel::displayName(state().name);
    canvases().saveCanvasPDF(options);
    EXPECT_EQ(proposed, "Plate 2.pdf");
    // The saving may finish after saveCanvasPDF has returned, so the test waits for the notice
    // before it looks for the file.
    ASSERT_TRUE(eventually([&] { return notice() == "PDF saved at true scale → " + target; }));
    EXPECT_TRUE(QFile::exists(target));

    canvases().closeCanvas();
    EXPECT_TRUE(QFile::exists(library->root() + QString("/derivatives/board_%1_preview.jpg").arg(id)))
        << "leaving keeps a preview for the gallery";
    EXPECT_TRUE(state().cards[0].previewPath);

    canvases().openCanvas(id);
    // Deleting the canvas that is open must also close it, or the state would name a canvas that
    // no longer exists.
    canvases().deleteCanvas(id);
    EXPECT_FALSE(state().openCanvasID);
    EXPECT_TRUE(state().cards.empty());
    EXPECT_EQ(notice(), QString("Canvas deleted"));
}

TEST_F(CanvasModelTest, CtrlZStepsThroughTheCanvasHistoryInTheCanvasStep) {
    const qint64 a = scaled("a.jpg");
    const qint64 id = library->newCanvas("Keys");
    canvases().openCanvas(id, {a});
    canvases().openCanvas(id);
    canvases().beginCanvasEdit();
    canvases().placeCanvasPiece(a, 99, 0);
    canvases().endCanvasEdit();
    // The handlers take a key event and the model and tell by their result whether they used the
    // key. Called directly, they need no window and no focus.
    QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, "z");
    EXPECT_TRUE(KeyMonitor::undoOnCanvas(undo, *model));
    EXPECT_NE(state().pieces[0].x, 99);
    QKeyEvent redo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Z");
    EXPECT_TRUE(KeyMonitor::undoOnCanvas(redo, *model));
    EXPECT_EQ(state().pieces[0].x, 99);
    // Alt makes this another shortcut, so the handler must decline it and leave the history as it
    // is.
    QKeyEvent withAlt(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier, "z");
    EXPECT_FALSE(KeyMonitor::undoOnCanvas(withAlt, *model));

    QKeyEvent remove(QEvent::KeyPress, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_FALSE(KeyMonitor::removeCanvasBackground(remove, *model)) << "no background to take off";
    // The canvas is still open with its history; the change of step alone makes the same key event
    // be declined.
    model->part<WindowState>().setStep(Step::sort);
    EXPECT_FALSE(KeyMonitor::undoOnCanvas(undo, *model)) << "only in the Canvas step";
}

TEST(CanvasViewportMath, FittingAndZooming) {
    const CanvasViewport fitted = CanvasViewport::fitting(QRectF(0, 0, 100, 50), QSizeF(500, 500));
    // The tighter side allows 500 / 100 = 5 points per millimetre, and 95 % of that is 4.75. The
    // content is then centred: (500 − 475) / 2 = 12.5 across and (500 − 237.5) / 2 = 131.25 down.
    EXPECT_DOUBLE_EQ(fitted.scale, 4.75);
    EXPECT_DOUBLE_EQ(fitted.x, 12.5);
    EXPECT_DOUBLE_EQ(fitted.y, 131.25);
    // With nothing to fit, a fixed starting view is used, at 3 points per millimetre.
    EXPECT_EQ(CanvasViewport::fitting(std::nullopt, QSizeF(500, 500)), CanvasViewport({3, 60, 60}));
    const QPointF about(120, 80);
    const QPointF under = fitted.mm(about);
    // zoomed() takes the scale to reach, not a factor. The 5000 is cut to 3000, and the offset
    // must be worked out from the cut value, or the point under the pointer would slip away.
    const CanvasViewport zoomed = fitted.zoomed(5000, about);
    EXPECT_EQ(zoomed.scale, 3000);
    EXPECT_NEAR(zoomed.screen(under).x(), about.x(), 1e-6);
    EXPECT_NEAR(zoomed.screen(under).y(), about.y(), 1e-6);
}

TEST(CanvasZoom, SliderPositionsTrueSizeAndTheInkSlider) {
    // The slider is logarithmic between 0.1 and 3000, so equal steps multiply the scale equally.
    // Its middle is the geometric mean, √(0.1 × 3000) = √300 ≈ 17.32.
    EXPECT_NEAR(CanvasZoomControl::position(0.1), 0, 1e-12);
    EXPECT_NEAR(CanvasZoomControl::position(3000), 1, 1e-12);
    EXPECT_NEAR(CanvasZoomControl::position(std::sqrt(0.1 * 3000)), 0.5, 1e-12);
    EXPECT_NEAR(CanvasZoomControl::scaleAt(0.5), 17.32, 0.01);

    // A screen reports its own size in millimetres, and an unbelievable report gives no true size.
    // The first screen has 2560 / 597.7 × 2 × 25.4 ≈ 218 pixels per inch and is accepted; a width
    // of 0 mm, 50 ppi and 700 ppi are refused.
    struct Screen {
        double points, mm, ratio;
        std::optional<double> expected;
    } screens[] = {
        {2560, 597.7, 2, 2560 / 597.7},
        {2560, 0, 2, std::nullopt},
        {1000, 508, 1, std::nullopt}, // 50 ppi
        {7000, 254, 1, std::nullopt}, // 700 ppi
    };
    for (const Screen& s : screens) {
        const auto p = DisplayScale::pointsPerMm(s.points, s.mm, s.ratio);
        ASSERT_EQ(p.has_value(), s.expected.has_value()) << s.points << " " << s.mm;
        if (p) {
            EXPECT_NEAR(*p, *s.expected, 1e-9);
        }
    }

    InkSlider grey({0.1, 0.95, 0.4613, 0.015, QString("18 %"), 230, std::nullopt, 15});
    // Turns a value into the knob's position: its centre runs from 7.5 to 222.5 on a slider 230
    // wide, over the range 0.95 − 0.1 = 0.85. The snap reaches 0.015 around 0.4613, so 0.47, which
    // is 0.0087 away, is caught and 0.48, 0.0187 away, is not.
    const auto at = [&](double value) { return grey.valueAt(15 / 2.0 + (230 - 15) * (value - 0.1) / 0.85); };
    EXPECT_EQ(at(0.47), 0.4613) << "within the snap";
    EXPECT_NEAR(at(0.48), 0.48, 1e-9);
    EXPECT_EQ(grey.positionOf(5), 230 - 7.5) << "a value beyond the range draws the knob at the end";
}

// The wheel pans by its delta, or zooms about the pointer with Ctrl held; a pinch zooms by one plus
// its magnification. The canvas point under the pointer stays under it, within the zoom's limits.
TEST(CanvasStageWheel, PansOrZoomsAboutThePointer) {
    // Scale first, then the offset of the canvas origin. The pointer thus stands over (300 − 100)
    // / 4 = 50 and (200 − 50) / 4 = 37.5 mm.
    const CanvasViewport from{4, 100, 50};
    const QPointF pointer(300, 200);
    struct Case {
        const char* what;
        QPointF delta;
        bool zoomKey;
        std::optional<double> pinch;
        CanvasViewport from;
        // The scale expected afterwards. At the limits the plain result would be 2000 × e ≈ 5437
        // or 0.2 / e ≈ 0.07, and the pointer must still hold its canvas point after the cut.
        double scale;
        bool keepsPointer;
    } cases[] = {
        {"a plain scroll pans", {12, -30}, false, std::nullopt, from, 4, false},
        {"Ctrl and +100 zooms in by e", {0, 100}, true, std::nullopt, from, 4 * std::exp(1.0), true},
        {"Ctrl and -100 zooms out by e", {0, -100}, true, std::nullopt, from, 4 / std::exp(1.0), true},
        {"the horizontal delta does not zoom", {80, 0}, true, std::nullopt, from, 4, true},
        {"zooming stops at 3000", {0, 100}, true, std::nullopt, {2000, 0, 0}, 3000, true},
        {"zooming stops at 0.1", {0, -100}, true, std::nullopt, {0.2, 0, 0}, 0.1, true},
        {"a pinch of 0.5 zooms by 1.5", {}, false, 0.5, from, 6, true},
        {"a pinch of -0.25 zooms by 0.75", {}, false, -0.25, from, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CanvasViewport next = c.pinch ? CanvasStage::pinched(c.from, pointer, *c.pinch)
                                            : CanvasStage::wheeled(c.from, pointer, c.delta, c.zoomKey);
        EXPECT_NEAR(next.scale, c.scale, 1e-9);
        if (c.keepsPointer) {
            EXPECT_NEAR(next.screen(c.from.mm(pointer)).x(), pointer.x(), 1e-6);
            EXPECT_NEAR(next.screen(c.from.mm(pointer)).y(), pointer.y(), 1e-6);
        } else {
            // A pan shifts the offset by the delta as it is, from (100, 50) to (112, 20), and
            // leaves the scale alone.
            EXPECT_EQ(next, (CanvasViewport{c.from.scale, c.from.x + c.delta.x(), c.from.y + c.delta.y()}));
        }
    }
}

// Dragging the background's whole picture moves it; a side or a corner moves that side only, the
// opposite one staying put; a corner keeps the proportions unless Shift frees it; no side gets
// shorter than 5 mm.
TEST(CanvasStageBackground, DraggedSidesAndCorners) {
    const QRectF start(10, 20, 100, 50);
    // sx and sy name the handle: −1 is left or top, 1 right or bottom, 0 leaves that direction
    // alone, and both 0 move the whole picture. For the corner dragged from (110, 70) to (160, 75)
    // the width grows by 1.5 and the height by 1.1; the larger factor counts for both, which gives
    // 150 × 75.
    struct Case {
        const char* what;
        int sx, sy;
        // Where the drag began and where the pointer is now. In the last case the left side moves
        // by 290 and would pass the right one; the width is held at 5 and the right side stays at
        // 110, so x becomes 105.
        QPointF at, to;
        bool freely;
        QRectF expected;
    } cases[] = {
        {"the whole picture moves", 0, 0, {50, 40}, {60, 35}, false, {20, 15, 100, 50}},
        {"the right side stretches", 1, 0, {110, 45}, {130, 60}, false, {10, 20, 120, 50}},
        {"the top side, the bottom stays", 0, -1, {60, 20}, {60, 10}, false, {10, 10, 100, 60}},
        {"a corner keeps the proportions by the larger change",
         1,
         1,
         {110, 70},
         {160, 75},
         false,
         {10, 20, 150, 75}},
        {"the top-left corner grows towards the top left",
         -1,
         -1,
         {10, 20},
         {-40, 10},
         false,
         {-40, -5, 150, 75}},
        {"Shift frees the corner", 1, 1, {110, 70}, {160, 75}, true, {10, 20, 150, 55}},
        {"no side shorter than 5 mm", -1, 0, {10, 45}, {300, 45}, false, {105, 20, 5, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRectF frame = CanvasStage::resizedBackground(start, c.sx, c.sy, c.at, c.to, c.freely);
        EXPECT_NEAR(frame.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(frame.y(), c.expected.y(), 1e-9);
        EXPECT_NEAR(frame.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(frame.height(), c.expected.height(), 1e-9);
    }
}

// Measured distances read in millimetres below 100 mm and in centimetres from there, the unit
// chosen on the exact distance; margins switch at 10 mm. The scale bar takes the longest standard
// length within 260 points.
TEST(CanvasStageReadings, MeasureLabelsAndTheScaleBar) {
    // 99.96 is below 100 and stays in millimetres although it then reads 100.0. The margin chooses
    // its unit apart from the value: 12 mm reads 1.2 cm.
    const std::tuple<double, std::optional<double>, QString> labels[] = {
        {42.25, std::nullopt, "42.3 mm"},
        {99.96, std::nullopt, "100.0 mm"},
        {100, std::nullopt, "10.0 cm"},
        {0, std::nullopt, "0.0 mm"},
        {55, 0.4, QString::fromUtf8("55.0 mm  ± 0.4 mm")},
        {250, 12, QString::fromUtf8("25.0 cm  ± 1.2 cm")},
    };
    for (const auto& [mm, margin, text] : labels)
        EXPECT_EQ(CanvasStage::measureLabel(mm, margin), text) << mm;
    // A note pin shows its dot alone without text, and at most three lines of it.
    EXPECT_EQ(CanvasStage::pinBubbleText(""), "");
    EXPECT_EQ(CanvasStage::pinBubbleText("Rim"), "Rim");
    const QString long_ = CanvasStage::pinBubbleText(
        QString("Burnt layer under the north wall, with charcoal and sherds of two pots ").repeated(5));
    // Two line breaks make three lines, and the ellipsis marks the text cut off after them.
    EXPECT_EQ(long_.count('\n'), 2);
    EXPECT_TRUE(long_.endsWith(QString::fromUtf8("…")));
    // At 3 points per millimetre 50 mm takes 150 points, while 100 mm would take 300 and is too
    // long. At 300 even 1 mm exceeds the 260 points, and the shortest length is used all the same;
    // at 0.1 the longest, 50 cm, takes just 50 points.
    const std::tuple<double, double, QString> bars[] = {
        {2, 100, "10 cm"}, {3, 50, "5 cm"}, {300, 1, "1 mm"}, {0.1, 500, "50 cm"}, {60, 2, "2 mm"},
    };
    for (const auto& [scale, length, caption] : bars) {
        EXPECT_EQ(CanvasStage::scaleBar(scale).first, length) << scale;
        EXPECT_EQ(CanvasStage::scaleBar(scale).second, caption) << scale;
    }
}

// What happens to a canvas note depends on where it ends: emptied it goes, dragged while attached it
// stays attached at its new place, dropped where no picture is it stays a canvas note and keeps its place.
TEST_F(CanvasModelTest, ACanvasNoteEditedDraggedAndDroppedBesideThePieces) {
    const qint64 a = scaled("a.jpg"), b = scaled("b.jpg");
    CanvasLayout layout;
    // Piece a, turned by 90°, spans x from 5 to 15 and y from −5 to 15; b spans 5 to 25 and 0 to
    // 10. The point (8, 2) lies in both.
    layout.items = {{a, 0, 0, 90.0, {}, {}, {}, 1}, {b, 5, 0, 0.0, {}, {}, {}, 2}};
    CanvasAnnotation free{200, 200, "free"};
    CanvasAnnotation attached{0, 0, "on a", a, 0.0, 0.0};
    layout.annotations = std::vector<CanvasAnnotation>{free, attached};
    const qint64 id = createCanvas(catalog(), "Notes", layout);
    canvases().openCanvas(id);
    EXPECT_EQ(canvases().pieceUnder({8, 2})->objectID, b) << "where two pieces overlap, the one on top";

    // Dragged to the centre of the turned piece a, the attached note keeps its offset in a's frame.
    const CanvasPiece turned = state().pieces[0];
    canvases().beginCanvasEdit();
    canvases().placeCanvasAnnotation(1, turned.centre());
    // The offset is taken in the frame of the unturned piece of 20 × 10 mm, so its centre is (10,
    // 5) whatever the turn.
    EXPECT_NEAR(*state().annotations[1].dx, 10, 1e-9);
    EXPECT_NEAR(*state().annotations[1].dy, 5, 1e-9);
    canvases().endCanvasEdit();

    canvases().beginCanvasEdit();
    canvases().placeCanvasAnnotation(0, {300, 250});
    canvases().dropCanvasAnnotation(0);
    ASSERT_EQ(stored(id).annotations->size(), 2u);
    EXPECT_EQ(stored(id).annotations->at(0).x, 300) << "dropped beside the pieces, saved where it lies";
    EXPECT_TRUE(state().objectNotes.empty());

    canvases().editCanvasAnnotation(0, " \n ");
    ASSERT_EQ(stored(id).annotations->size(), 1u) << "an emptied note does not stay";
    EXPECT_EQ(stored(id).annotations->at(0).text, "on a");
    canvases().undoCanvas();
    EXPECT_EQ(state().annotations.size(), 2u);
    // Line breaks around a text are trimmed like spaces: a note of line breaks alone is no note.
    canvases().addCanvasAnnotation(1, 1, "\n\n", std::nullopt, false);
    // Notes on an object go through another method than notes on the canvas, and both must refuse
    // a blank text.
    canvases().addObjectNote(a, 0.5, 0.5, " \n", std::nullopt, false);
    EXPECT_EQ(state().annotations.size(), 2u);
    EXPECT_TRUE(state().objectNotes.empty());
    canvases().editCanvasAnnotation(1, "rim\n");
    canvases().setCanvasCaption(b, QString("Front\n"), QString("\n"), std::nullopt);
    EXPECT_EQ(stored(id).annotations->at(1).text, "rim");
    EXPECT_EQ(stored(id).items[1].title, "Front");
    // A caption note of a line break alone is stored as no note, and its display is switched off,
    // as with an empty title.
    EXPECT_FALSE(stored(id).items[1].note);
    EXPECT_EQ(stored(id).items[1].show->note, false);
    // An index past the end or below zero is ignored, so a late call for a note already gone
    // changes nothing.
    canvases().editCanvasAnnotation(7, "out of range");
    canvases().deleteCanvasAnnotation(-1);
    EXPECT_EQ(state().annotations.size(), 2u);
}

TEST_F(CanvasModelTest, ThePlacingPromptWaitsForTheMarkerToBeSeen) {
    const qint64 id = library->newCanvas("Marker");
    canvases().openCanvas(id, {scaled("a.jpg")});
    // Overrides the zero from SetUp, as otherwise the prompt would open together with the marker.
    canvases().notePromptDelay = 0.05;
    canvases().placeCanvasNote({400, 400});
    ASSERT_TRUE(state().blip);
    EXPECT_FALSE(model->part<WindowState>().namePrompt()) << "the marker shows first";
    // qWaitFor keeps the event loop running, which the delayed prompt needs in order to open.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->part<WindowState>().namePrompt().has_value(); }));
}

TEST_F(CanvasModelTest, ThePDFOfAGroupCanvasAndAPDFThatCannotBeWritten) {
    const qint64 group = groupCanvas(catalog(), 3);
    canvases().openCanvas(group);
    int shown = 0;
    canvases().exportCanvasPDF();
    EXPECT_FALSE(model->part<WindowState>().lightbox()) << "no sheet for a canvas without pieces";

    canvases().openCanvas(group, {scaled("a.jpg")});
    QString proposed;
    canvases().choosePDF = [&](const QString& name) {
        proposed = name;
        ++shown;
        // The folder does not exist, so the file cannot be opened for writing and the save has to
        // fail.
        return std::optional<QString>(folder.filePath("no such folder/out.pdf"));
    };
    canvases().saveCanvasPDF(CanvasPDFOptions{});
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(proposed, "Fragments on a canvas.pdf");
    // As with a successful save, the outcome may come after the call has returned.
    ASSERT_TRUE(eventually([&] { return failure().has_value(); }));
    EXPECT_TRUE(failure()->startsWith("The PDF was not saved: ")) << failure()->toStdString();
    EXPECT_NE(notice(), std::optional<QString>("PDF saved at true scale → " +
                                               folder.filePath("no such folder/out.pdf")));
}
