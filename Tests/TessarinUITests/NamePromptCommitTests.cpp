/*
 * Drives the name prompt as the window would: it opens the sheet for one kind of prompt, types a
 * text, commits, and then reads the result back. Results are mostly read by SQL rather than from
 * the model, so a change that only reached the model would not pass. Three outcomes are told
 * apart: the change is written and the sheet closes, the text is refused and the sheet stays open,
 * or the write fails, the sheet closes and the failure line says why. The canvas tests also check
 * what the open canvas shows, since it keeps its own list of pinned notes.
 */
#include "ModelFixture.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/Collections/GalleryModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sidebar/PlacesModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Window/NamePromptView.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

using namespace tessarin;
using namespace tessarin::NamePrompts;

namespace {

class NamePromptCommit : public ModelTest {
protected:
    // The rows are written in a fresh library, so their ids are known: objects 1 to 3, collection
    // 1 and place 1. The tests name them by these numbers, and ids given later follow on, such as
    // 2 for the next collection.
    void SetUp() override {
        addObjects(3);
        sql("INSERT INTO folders (name) VALUES ('Amphorae')");
        sql("INSERT INTO places (uid, number, name) VALUES ('p1', 1, 'Store')");
        makeModel();
    }

    // Opens the sheet for the prompt, types the text and commits; answers whether it closed.
    bool commit(const NamePrompt& prompt, const QString& text,
                const std::function<void(NamePromptView&)>& before = {}) {
        // Set only by the sheet's own close callback, so false means that the commit was refused.
        bool closed = false;
        NamePromptView view(*model, prompt, ViewEnv{}, LightboxClose{[&closed] { closed = true; }});
        view.field()->setText(text);
        // Runs after the text is typed and before the commit, which lets a test check or click the
        // sheet's other controls.
        if (before)
            before(view);
        view.commit();
        return closed;
    }

    // No failure reads as an empty text, so a test can compare directly with QString().
    QString failure() const { return model->part<NoticeModel>().failure().value_or(QString()); }

    // Gives the object a 200 × 100 pixel preview at 10 pixels per millimetre, so it can stand on a canvas.
    void scale(qint64 id) {
        // The path is kept relative to the library's root in the catalogue, while the image is
        // saved under the full path.
        const QString path = QString("derivatives/preview_%1.png").arg(id);
        QDir(library->root()).mkpath("derivatives");
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(QColor(120, 90, 60));
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(image.save(library->root() + "/" + path));
        sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', ?)", {id, path});
        // The numbers agree with each other: 100 pixels over 10 millimetres is 10 pixels per
        // millimetre, which makes the preview 20 by 10 millimetres.
        sql("INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, ref_real_mm) "
            "VALUES (?, 10, 100, 10)",
            {id});
    }
};

// Every kind the window offers does what it says, read back from the catalogue.
TEST_F(NamePromptCommit, EveryOfferedKindWritesItsChange) {
    struct Case {
        const char* what;
        NamePrompt prompt;
        QString text;
        // Yields one value, which is compared as text; queries about several columns join them
        // into one string.
        QString query;
        QString expected;
    };
    // The cases run in order on one library. Blanks around a note are dropped: " cracked " is
    // stored as "cracked" on both objects 1 and 3. A note made without a position lands in the
    // middle, at 0.5 0.5, with no colour and not public. The vocabulary term is written twice, to
    // the word list and to the record of object 2. The new place takes number 2 because Store has
    // 1, and renaming Store leaves its number alone.
    const std::vector<Case> cases{
        {"new collection", NewCollection{}, "Brooches", "SELECT name FROM folders WHERE id = 2", "Brooches"},
        {"sub-collection", NewSubCollection{1, "Amphorae"}, "Rims",
         "SELECT parent_id FROM folders WHERE name = 'Rims'", "1"},
        {"rename collection", RenameCollection{1, "Amphorae"}, "Jars",
         "SELECT name FROM folders WHERE id = 1", "Jars"},
        {"folder note", FolderNote{1, ""}, "From the 1962 dig", "SELECT note FROM folders WHERE id = 1",
         "From the 1962 dig"},
        {"rename object", RenameObject{1, "n1.jpg"}, "Fibula", "SELECT filename FROM objects WHERE id = 1",
         "Fibula"},
        {"culling note", CullingNote{{1, 3}, ""}, " cracked ",
         "SELECT group_concat(note, '|') FROM objects WHERE id IN (1, 3)", "cracked|cracked"},
        {"template", SaveTemplate{2}, "Sandby borg 2026", "SELECT name FROM metadata_presets",
         "Sandby borg 2026"},
        {"object note", NamePrompts::ObjectNote{2}, " chipped edge ",
         "SELECT text || ' ' || x || ' ' || y || ' ' || ifnull(color, '-') || ' ' || is_public FROM "
         "object_notes WHERE object_id = 2",
         "chipped edge 0.5 0.5 - 0"},
        {"vocabulary term", VocabTerm{2, "material", "materials", "Material"}, "ceramic",
         "SELECT (SELECT term FROM vocab_terms WHERE vocab = 'materials') || '/' || "
         "(SELECT value FROM metadata WHERE object_id = 2 AND field = 'material')",
         "ceramic/ceramic"},
        {"new place", NewPlace{1, "Store"}, "Shelf 2",
         "SELECT parent_id || ' ' || number FROM places WHERE name = 'Shelf 2'", "1 2"},
        {"rename place", RenamePlace{1, "Store"}, "Cellar",
         "SELECT name || ' ' || number FROM places WHERE id = 1", "Cellar 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(commit(c.prompt, c.text)) << c.what;
        // A closed sheet is not proof of success, because it closes after a failed write too.
        EXPECT_EQ(failure(), QString()) << c.what;
        EXPECT_EQ(value(c.query).toText(), c.expected) << c.what;
    }
}

TEST_F(NamePromptCommit, EmptyTextClearsWhereTheKindAcceptsIt) {
    sql("UPDATE folders SET note = 'old', note_visible = 1");
    sql("UPDATE objects SET note = 'old'");
    EXPECT_TRUE(commit(FolderNote{1, "old"}, ""));
    // The note becomes null, not an empty text.
    EXPECT_TRUE(value("SELECT note FROM folders WHERE id = 1").isNull());
    EXPECT_TRUE(commit(CullingNote{{1, 2}, "old"}, ""));
    // Objects 1 and 2 are cleared; object 3 was not in the prompt and keeps its old note, so the
    // count is 2 out of 3.
    EXPECT_EQ(value("SELECT count(*) FROM objects WHERE note IS NULL").toInt(), 2);

    EXPECT_FALSE(commit(RenamePlace{1, "Store"}, " \t ")) << "a blank name keeps the sheet open";
    EXPECT_EQ(value("SELECT name FROM places WHERE id = 1").toText(), "Store");
}

TEST_F(NamePromptCommit, FailuresGoToTheFailureLineAndTheSheetStillCloses) {
    // There is no place 99 to put the box in. Unlike a blank name, which is refused before
    // anything is tried, this is tried and fails, so the sheet closes.
    EXPECT_TRUE(commit(NewPlace{99, "Gone"}, "Box"));
    EXPECT_EQ(failure(), "No place was made: No such place");
    EXPECT_EQ(value("SELECT count(*) FROM places").toInt(), 1);
    // Object 999 does not exist. Only the start of the message is compared, since the rest comes
    // from the error.
    EXPECT_TRUE(commit(ObjectNoteAt{999, 0.2, 0.3}, "ghost"));
    EXPECT_TRUE(failure().startsWith("The note was not saved: ")) << failure().toStdString();
}

TEST_F(NamePromptCommit, APlaceIsOpenedInSortAndShowsInThePlaceList) {
    // Neither a parent id nor a parent name is given, so the place is made at the top level.
    EXPECT_TRUE(commit(NewPlace{std::nullopt, std::nullopt}, "Annex"));
    const auto& places = model->part<PlacesModel>().places();
    ASSERT_EQ(places.size(), 2u);
    // Annex comes before Store although its number is higher, so the list does not follow the
    // numbers.
    EXPECT_EQ(places[0].name, "Annex");
    EXPECT_EQ(places[0].number, 2);
    // Making the place also sets the filter of the sort grid to it.
    EXPECT_EQ(model->part<SortModel>().grid().query.placeID, places[0].id);
}

TEST_F(NamePromptCommit, PinnedNotesTakeTheChosenColourAndVisibility) {
    EXPECT_TRUE(commit(ObjectNoteAt{1, 0.25, 0.75}, "  rim  ", [](NamePromptView& view) {
        // A new note starts with this colour and not public, before anything is clicked.
        EXPECT_EQ(view.color(), "#ff5c38");
        EXPECT_FALSE(view.isPublic());
        // Holds every button of the sheet; a swatch is known by its accessible name, which is its
        // colour, and the visibility choice by its label.
        auto swatches = view.findChildren<QAbstractButton*>();
        for (QAbstractButton* swatch : swatches)
            if (swatch->accessibleName() == "#4c8dff")
                swatch->click();
        for (QAbstractButton* choice : swatches)
            if (choice->text() == "Public")
                choice->click();
    }));
    const auto notes = objectNotes(catalog(), 1);
    ASSERT_EQ(notes.size(), 1u);
    // The blanks around the typed "  rim  " are gone.
    EXPECT_EQ(notes[0].text, "rim");
    EXPECT_EQ(notes[0].color, QString("#4c8dff"));
    EXPECT_TRUE(notes[0].isPublic);
    EXPECT_DOUBLE_EQ(notes[0].x, 0.25);

    // A note without a colour opens on the uncoloured amber, which none of the swatches is.
    const qint64 plain = addObjectNote(catalog(), 2, "plain", 0.1, 0.1, std::nullopt, true);
    {
        // The view is only looked at and never committed, so it needs no close callback. It is
        // gone at the end of the block, before the next sheet is opened.
        NamePromptView view(*model, ObjectNoteEdit{plain, "plain"}, ViewEnv{}, LightboxClose{});
        EXPECT_EQ(view.color(), "#f59e0b");
        EXPECT_TRUE(view.isPublic());
        for (QAbstractButton* swatch : view.findChildren<QAbstractButton*>())
            if (swatch->accessibleName().startsWith('#')) {
                // The leading # picks the colour swatches out of the sheet's other buttons.
                EXPECT_FALSE(swatch->isChecked()) << swatch->accessibleName().toStdString();
            }
    }
    EXPECT_TRUE(commit(ObjectNoteEdit{plain, "plain"}, "plainer"));
    EXPECT_EQ(objectNote(catalog(), plain)->text, "plainer");
    EXPECT_TRUE(commit(ObjectNoteEdit{plain, "plainer"}, " "));
    EXPECT_FALSE(objectNote(catalog(), plain).has_value()) << "an emptied note is deleted";
}

// Emptying a pinned note's prompt deletes the note as a deletion elsewhere does: one step that Undo
// takes back, and a failure that says the note was not deleted. A failed edit leaves the notes on the
// canvas as they were read.
TEST_F(NamePromptCommit, AnEmptiedPinnedNoteIsDeletedUndoablyAndFailuresSayWhatWasNotDone) {
    // The object needs its preview and scale before the canvas is made from it.
    scale(1);
    ASSERT_TRUE(commit(NewCanvas{{1}}, "Plate 1"));
    // Written straight to the catalogue, past the model, so the canvas has to be told to read its
    // notes before it shows this one.
    const qint64 rim = addObjectNote(catalog(), 1, "rim", 0.2, 0.2, std::nullopt, false);
    model->part<CanvasModel>().loadCanvasObjectNotes();
    ASSERT_EQ(model->part<CanvasModel>().state().objectNotes.size(), 1u);

    // Blanks, or a pasted line break alone, empty the note.
    for (const QString& emptied : {QStringLiteral(" \t "), QStringLiteral("\n"), QStringLiteral(" \r\n ")}) {
        SCOPED_TRACE(emptied.toStdString());
        EXPECT_TRUE(commit(ObjectNoteEdit{rim, "rim"}, emptied));
        EXPECT_FALSE(objectNote(catalog(), rim).has_value()) << "the emptied note is deleted";
        // Nothing asks for the notes to be read here: the deletion itself has to bring the canvas
        // up to date.
        EXPECT_TRUE(model->part<CanvasModel>().state().objectNotes.empty()) << "and gone from the canvas";
        EXPECT_EQ(failure(), QString());
        ASSERT_TRUE(model->part<UndoModel>().canUndo());
        model->part<UndoModel>().undo();
        ASSERT_TRUE(objectNote(catalog(), rim).has_value()) << "Undo brings the note back";
        EXPECT_EQ(objectNote(catalog(), rim)->text, "rim");
        // The canvas is read afresh, so the next round starts with one note shown whatever Undo
        // did to the list.
        model->part<CanvasModel>().loadCanvasObjectNotes();
        ASSERT_EQ(model->part<CanvasModel>().state().objectNotes.size(), 1u);
    }

    // SQLite stops each deletion with this text, which then has to appear in the failure line.
    sql("CREATE TRIGGER notes_locked BEFORE DELETE ON object_notes "
        "BEGIN SELECT RAISE(ABORT, 'the notes are locked'); END");
    EXPECT_TRUE(commit(ObjectNoteEdit{rim, "rim"}, ""));
    EXPECT_EQ(failure(), "The note was not deleted: the notes are locked");
    EXPECT_TRUE(objectNote(catalog(), rim).has_value());

    // A note written behind the canvas's back shows only once the notes are read again, which a
    // failed edit does not do.
    sql("CREATE TRIGGER notes_frozen BEFORE UPDATE ON object_notes "
        "BEGIN SELECT RAISE(ABORT, 'the notes are frozen'); END");
    // Neither trigger stops an insertion, so the catalogue now holds two notes for the object
    // while the canvas still shows one.
    addObjectNote(catalog(), 1, "chip", 0.6, 0.6, std::nullopt, false);
    EXPECT_TRUE(commit(ObjectNoteEdit{rim, "rim"}, "rim, worn"));
    EXPECT_EQ(failure(), "The note was not saved: the notes are frozen");
    // Still 1: a count of 2 would mean that the failed edit had read the notes again.
    EXPECT_EQ(model->part<CanvasModel>().state().objectNotes.size(), 1u) << "the notes were read again";
}

// The canvas kinds, each on the canvas the first of them makes, read back from the stored canvas.
TEST_F(NamePromptCommit, EveryCanvasKindWritesItsChange) {
    scale(1);
    scale(2);
    ASSERT_TRUE(commit(NewCanvas{{1, 2}}, "Plate 1"));
    EXPECT_EQ(failure(), QString());
    // The id is looked up by name, since the prompt does not hand it back; the checks below need
    // it.
    const qint64 id = value("SELECT id FROM boards WHERE name = 'Plate 1'").toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(model->part<CanvasModel>().state().openCanvasID, id);
    EXPECT_EQ(
        value("SELECT json_array_length(layout_json, '$.items') FROM boards WHERE id = ?", {id}).toInt(), 2);

    const QString board = " FROM boards WHERE id = " + QString::number(id);
    // The canvas is stored as JSON, and json_each gives a row for each piece. The first marker
    // takes the path of the wanted field and the second the object's id, so each case picks one
    // field of one piece.
    const QString piece = "SELECT json_extract(value, '%1') FROM boards, json_each(json_extract(layout_json, "
                          "'$.items')) WHERE boards.id = " +
                          QString::number(id) + " AND json_extract(value, '$.objectId') = %2";
    // Joins the annotations as text, colour and visibility, with "-" where no visibility is
    // stored. The two outer ifnull calls turn a canvas without annotations into an empty text
    // instead of null, which is what the last case compares with.
    const QString annotations = "SELECT ifnull(group_concat(json_extract(value, '$.text') || ' ' || "
                                "json_extract(value, '$.color') || ' ' || ifnull(json_extract(value, "
                                "'$.isPublic'), '-'), '|'), '')"
                                " FROM boards, json_each(ifnull(json_extract(layout_json, '$.annotations'), "
                                "'[]')) WHERE boards.id = " +
                                QString::number(id);
    struct Case {
        const char* what;
        NamePrompt prompt;
        QString text;
        QString query;
        QString expected;
    };
    // Order matters here: the annotation made by the third case is number 0, the fourth edits it
    // and the last empties it. Its text goes from "glaze run" to "glaze drip" to nothing, and the
    // colour stays the same through the edit.
    const std::vector<Case> cases{
        {"rename canvas", RenameCanvas{id, "Plate 1"}, "Plate 2", "SELECT name" + board, "Plate 2"},
        {"canvas note", CanvasNote{id, ""}, "Drawn for the report", "SELECT note" + board,
         "Drawn for the report"},
        {"note on the canvas", NamePrompts::CanvasAnnotation{120, 80}, " glaze run ", annotations,
         "glaze run #ff5c38 -"},
        {"canvas note edited", CanvasAnnotationEdit{0, "glaze run"}, "glaze drip", annotations,
         "glaze drip #ff5c38 -"},
        {"piece title", CanvasPieceTitle{1, ""}, "Front", piece.arg("$.title").arg(1), "Front"},
        {"piece note", CanvasPieceNote{2, ""}, "Rim sherd", piece.arg("$.note").arg(2), "Rim sherd"},
        {"canvas note deleted", CanvasAnnotationEdit{0, "glaze drip"}, "", annotations, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(commit(c.prompt, c.text)) << c.what;
        EXPECT_EQ(failure(), QString()) << c.what;
        EXPECT_EQ(value(c.query).toText(), c.expected) << c.what;
    }

    // A note pinned on an object of the open canvas shows on the canvas at once.
    EXPECT_TRUE(commit(ObjectNoteAt{2, 0.5, 0.5}, "chip"));
    // The notes are not loaded by the test, so the commit itself must have refreshed the canvas.
    const auto& pinned = model->part<CanvasModel>().state().objectNotes;
    ASSERT_EQ(pinned.size(), 1u);
    EXPECT_EQ(pinned[0].text, "chip");
    EXPECT_EQ(pinned[0].objectID, 2);
}

} // namespace

// A collection's note is a mark: the open gallery's card shows it at once, and the grid is not read again.
TEST_F(NamePromptCommit, AFolderNoteShowsOnTheOpenGallerysCardWithoutReadingTheGrid) {
    // The gallery is opened before the commit, so its card already exists and has to be changed in
    // place.
    model->part<WindowState>().setGalleryOpen(true);
    ASSERT_EQ(model->part<GalleryModel>().galleryCards().size(), 1u);
    int gridReads = 0;
    // Connected after the gallery is open, so a grid read caused by opening it does not count.
    QObject::connect(&model->part<SortModel>(), &SortModel::changed, [&gridReads](SortModel::Field field) {
        if (field == SortModel::Field::cards)
            ++gridReads;
    });
    EXPECT_TRUE(commit(FolderNote{1, ""}, "  From the 1962 dig \n"));
    const FolderCard& card = model->part<GalleryModel>().galleryCards().at(0);
    // The line break at the end is dropped along with the blanks.
    EXPECT_EQ(card.note, QString("From the 1962 dig"));
    // Visibility was never set by the test: writing a note through the prompt makes it visible.
    EXPECT_TRUE(card.noteVisible);
    // Lets queued work run first, so that a grid read put off to the event loop would still be
    // counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(gridReads, 0);
}
