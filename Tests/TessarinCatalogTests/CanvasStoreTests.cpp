/*
 * Exercises the canvas store against an in-memory catalog and the boards table behind it. The
 * tests create, rename, mark, update and delete canvases through the store's functions, then judge
 * the result both through the store and by plain SQL, which shows what was really written. SQL
 * also plants states the store would not produce itself, such as fixed change times and damaged
 * layouts. Steps within a test build on one another, so their order matters.
 */
#include "TessarinCatalog/Canvas/CanvasLayout.h"
#include "TessarinCatalog/Canvas/CanvasLayoutError.h"
#include "TessarinCatalog/Canvas/CanvasStore.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

class CanvasStoreTest : public ::testing::Test {
protected:
    // Initialised anew for each test, because the test framework builds a fresh fixture object
    // every time, so ids and rows do not carry over.
    std::shared_ptr<Catalog> catalog = Catalog::inMemory();

    // Binds the id to the statement's single placeholder and returns the first value as text, so
    // numbers and joined strings can be compared in the same way.
    QString text(const QString& sql, qint64 id) const {
        return catalog->writer().read([&](Connection& db) { return db.fetchValue(sql, {id}).toText(); });
    }
    void run(const QString& sql) const {
        catalog->writer().write([&](Connection& db) { db.execute(sql); });
    }
    // Keeps the order of the cards as the gallery gets them, which lets a test check sorting and
    // hiding with one comparison.
    std::vector<QString> listedNames() const {
        std::vector<QString> names;
        for (const CanvasCard& card : canvasCards(*catalog))
            names.push_back(card.name);
        return names;
    }
};

} // namespace

TEST_F(CanvasStoreTest, StoresTheTrimmedNameAndTheLayoutAsCompactJson) {
    CanvasLayout layout;
    layout.items.push_back({7, 10.5, 20, 90.0, QString("Rim")});
    const qint64 id = createCanvas(*catalog, "  Bowls \n", layout);
    // A name of nothing but white space is empty once trimmed, and the store then falls back to
    // "Untitled canvas" rather than refusing.
    const qint64 untitled = createCanvas(*catalog, " \t", CanvasLayout{});
    EXPECT_EQ(text("SELECT name FROM boards WHERE id = ?", id), "Bowls");
    // The exact text matters: no spaces, keys in alphabetical order, 90.0 written as 90 and 10.5
    // kept, and item fields that were not set left out.
    EXPECT_EQ(text("SELECT layout_json FROM boards WHERE id = ?", id).toStdString(),
              R"({"items":[{"objectId":7,"r":90,"title":"Rim","x":10.5,"y":20}]})");
    EXPECT_EQ(text("SELECT name FROM boards WHERE id = ?", untitled), "Untitled canvas");
    EXPECT_EQ(canvas(*catalog, id)->layout, layout);
    EXPECT_FALSE(canvas(*catalog, 999));
}

TEST_F(CanvasStoreTest, ListsVisibleCanvasesByLastChangeThenId) {
    // Two items on this canvas and none on the others, so the count checked below can only come
    // from its own layout.
    const qint64 old = createCanvas(*catalog, "Old", CanvasLayout{{{1, 0, 0}, {2, 5, 5}}});
    const qint64 same1 = createCanvas(*catalog, "Same one", {});
    const qint64 same2 = createCanvas(*catalog, "Same two", {});
    // Canvases whose names begin with "__composite:" or "__group:" belong to other features and
    // must stay out of the list.
    createCanvas(*catalog, "__composite:3", {});
    groupCanvas(*catalog, 4);
    // The times are set by hand, since canvases created within the same second would leave the
    // order to their ids alone.
    run(QString("UPDATE boards SET updated_at = '2020-01-01 00:00:00' WHERE id = %1").arg(old));
    run(QString("UPDATE boards SET updated_at = '2021-01-01 00:00:00' WHERE id IN (%1, %2)")
            .arg(same1)
            .arg(same2));
    // Newest change first, and on a tie the higher id first: both "Same" canvases carry the 2021
    // time, so the later one leads, and "Old" from 2020 comes last.
    EXPECT_EQ(listedNames(), (std::vector<QString>{"Same two", "Same one", "Old"}));
    EXPECT_EQ(canvasCards(*catalog).back().count, 2);

    // Hiding goes by the name alone, so an ordinary canvas renamed to a reserved prefix leaves the
    // list too.
    renameCanvas(*catalog, same2, "__group:9");
    EXPECT_EQ(listedNames(), (std::vector<QString>{"Same one", "Old"}));
}

TEST_F(CanvasStoreTest, AnUnreadableArrangementOpensEmptyAndIsNeverReplaced) {
    const qint64 id = createCanvas(*catalog, "Broken", {});
    // Valid JSON, but the item has no x, so it cannot be read as a layout.
    const QString stored = R"({"items":[{"objectId":1,"y":0}]})";
    run(QString("UPDATE boards SET layout_json = '%1', updated_at = '2020-01-01 00:00:00' WHERE id = %2")
            .arg(stored)
            .arg(id));
    // The count is taken from the entries in the stored text, so the card still says 1 although
    // the canvas opens empty.
    EXPECT_EQ(canvasCards(*catalog).at(0).count, 1);
    EXPECT_EQ(canvas(*catalog, id)->layout, CanvasLayout{});
    try {
        // Saving here would overwrite an arrangement the user has only seen as empty, so the store
        // throws and leaves both the text and the change time as they were.
        updateCanvas(*catalog, id, CanvasLayout{{{2, 0, 0}}});
        FAIL() << "an unreadable arrangement was replaced";
    } catch (const CanvasLayoutError& error) {
        EXPECT_EQ(error.kind(), CanvasLayoutError::Case::unreadable);
        EXPECT_TRUE(error.message().startsWith("its stored arrangement could not be read"));
    }
    EXPECT_EQ(text("SELECT layout_json FROM boards WHERE id = ?", id), stored);
    EXPECT_EQ(text("SELECT updated_at FROM boards WHERE id = ?", id), "2020-01-01 00:00:00");

    // Blank text holds no arrangement that could be lost, so an update is accepted again.
    run(QString("UPDATE boards SET layout_json = '  ' WHERE id = %1").arg(id));
    updateCanvas(*catalog, id, CanvasLayout{{{2, 0, 0}}});
    EXPECT_EQ(canvas(*catalog, id)->layout.items.size(), 1u);
    // Updating an id that does not exist is quietly ignored, not an error.
    EXPECT_NO_THROW(updateCanvas(*catalog, 999, {}));
}

TEST_F(CanvasStoreTest, AnUnwritableArrangementChangesNothing) {
    const qint64 id = createCanvas(*catalog, "Plate", {});
    // JSON has no way to write infinity, so the layout is refused and the row keeps its empty item
    // list.
    EXPECT_THROW(updateCanvas(*catalog, id, CanvasLayout{{{1, std::numeric_limits<double>::infinity(), 0}}}),
                 CanvasLayoutError);
    EXPECT_EQ(text("SELECT layout_json FROM boards WHERE id = ?", id), R"({"items":[]})");
}

TEST_F(CanvasStoreTest, RenamesAndUpdatesMoveTheCanvasButMarksDoNot) {
    const qint64 id = createCanvas(*catalog, "Plate", {});
    // "then" is not a time the store would write, so a change to updated_at is certain to show,
    // even within the same second.
    const auto reset = [&] { run(QString("UPDATE boards SET updated_at = 'then' WHERE id = %1").arg(id)); };
    reset();
    // A blank new name is ignored altogether: name and time, joined into one string, are both
    // unchanged.
    renameCanvas(*catalog, id, " \n ");
    EXPECT_EQ(text("SELECT name || updated_at FROM boards WHERE id = ?", id), "Platethen");
    renameCanvas(*catalog, id, " Plate 2 ");
    EXPECT_EQ(text("SELECT name FROM boards WHERE id = ?", id), "Plate 2");
    EXPECT_NE(text("SELECT updated_at FROM boards WHERE id = ?", id), "then");

    reset();
    // Ratings are held between 0 and 5, so 9 is stored as 5 here and -2 as 0 further down.
    setCanvasRating(*catalog, 9, id);
    setCanvasFlag(*catalog, Flag::reject, id);
    setCanvasColorLabel(*catalog, ColorLabel::blue, id);
    setCanvasNote(*catalog, " kiln \n", id);
    // Opening a canvas records lastOpenedAt only; if it moved updatedAt, looking at a canvas would
    // reorder the gallery.
    touchCanvas(*catalog, id);
    CanvasCard card = canvasCards(*catalog).at(0);
    EXPECT_EQ(card.updatedAt, "then");
    EXPECT_EQ(card.rating, 5);
    EXPECT_EQ(card.flag, Flag::reject);
    EXPECT_EQ(card.colorLabel, ColorLabel::blue);
    EXPECT_EQ(card.note, "kiln");
    EXPECT_TRUE(card.noteVisible);
    EXPECT_TRUE(card.lastOpenedAt);

    setCanvasRating(*catalog, -2, id);
    setCanvasFlag(*catalog, std::nullopt, id);
    setCanvasColorLabel(*catalog, std::nullopt, id);
    setCanvasNoteVisible(*catalog, false, id);
    card = canvasCards(*catalog).at(0);
    EXPECT_EQ(card.rating, 0);
    EXPECT_FALSE(card.flag);
    EXPECT_FALSE(card.colorLabel);
    EXPECT_FALSE(card.noteVisible);
    // Writing a note makes it visible again after it was hidden, while a blank note removes the
    // text and the visibility together.
    setCanvasNote(*catalog, "again", id);
    EXPECT_TRUE(canvasCards(*catalog).at(0).noteVisible);
    setCanvasNote(*catalog, "   ", id);
    card = canvasCards(*catalog).at(0);
    EXPECT_FALSE(card.note);
    EXPECT_FALSE(card.noteVisible);

    deleteCanvas(*catalog, id);
    EXPECT_TRUE(canvasCards(*catalog).empty());
}

TEST_F(CanvasStoreTest, AGroupHasOneHiddenCanvas) {
    const qint64 first = groupCanvas(*catalog, 12);
    // Asking again for the same group returns the canvas made the first time, so a group never
    // gathers duplicates.
    EXPECT_EQ(groupCanvas(*catalog, 12), first);
    EXPECT_NE(groupCanvas(*catalog, 13), first);
    // The count and the name come back as one string, so "1__group:12" proves both a single row
    // and its exact name.
    EXPECT_EQ(text("SELECT COUNT(*) || name FROM boards WHERE name = '__group:' || ?", 12), "1__group:12");
    EXPECT_EQ(canvas(*catalog, first)->layout, CanvasLayout{});
    EXPECT_TRUE(canvasCards(*catalog).empty());
}

// One damaged row must not hide every other canvas from the gallery and the sidebar.
TEST_F(CanvasStoreTest, ARowThatIsNotJsonListsWithNoItemsBesideTheOthers) {
    const qint64 good = createCanvas(*catalog, "Good", CanvasLayout{{{1, 0, 0}}, std::nullopt, std::nullopt});
    const qint64 broken = createCanvas(*catalog, "Broken", {});
    // The unknown color label must read as no label, and the old time puts this row after the good
    // one.
    run(QString("UPDATE boards SET layout_json = 'not json', color_label = 'mauve', "
                "updated_at = '2020-01-01 00:00:00' WHERE id = %1")
            .arg(broken));
    const auto cards = canvasCards(*catalog);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards.at(0).id, good);
    EXPECT_EQ(cards.at(0).count, 1);
    EXPECT_EQ(cards.at(1).count, 0);
    EXPECT_FALSE(cards.at(1).colorLabel);
    EXPECT_EQ(canvas(*catalog, broken)->layout, CanvasLayout{});
    // Even an empty layout may not replace text that could not be read.
    EXPECT_THROW(updateCanvas(*catalog, broken, {}), CanvasLayoutError);
}
