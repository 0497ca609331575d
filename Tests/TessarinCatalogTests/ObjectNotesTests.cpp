/*
 * Exercises the notes an object can carry, one culling note and any number of pinned notes,
 * together with its annotations and colour shares. The tests write through the catalogue functions
 * and read the result back, by SQL where a function would hide a detail such as a time stamp.
 * Deleting a pinned note or an annotation hands back a KeptRow, which restore later puts back in
 * its table. Tests of the second suite share one object made in SetUp, while those of the first
 * add their own.
 */
#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/Database/SqliteError.h"
#include "TessarinCatalog/ObjectParts/CullingNote.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"

#include <stdexcept>

using namespace tessarin;

class CullingNoteTest : public ObjectCatalogTest {};

TEST_F(CullingNoteTest, NotesAreTrimmedAndABlankNoteIsNone) {
    const qint64 a = addObject("a.jpg"), b = addObject("b.jpg");
    // Nothing but spaces trims to no text, so both objects read as having no note rather than a
    // blank one.
    setCullingNote(*catalog, "  ", {a, b});
    EXPECT_FALSE(cullingNote(*catalog, a));
    EXPECT_FALSE(cullingNote(*catalog, b));
    // The list names b twice and 999, which is no object. Neither may make the write fail, and b
    // must still get its trimmed text.
    setCullingNote(*catalog, "\n rim \t", {b, b, 999});
    EXPECT_EQ(cullingNote(*catalog, b), "rim");
    EXPECT_FALSE(cullingNote(*catalog, 999));
    // An object in the trash still takes a note, so setCullingNote must not filter on deleted
    // objects.
    trash(a);
    setCullingNote(*catalog, "in the trash", {a});
    EXPECT_EQ(cullingNote(*catalog, a), "in the trash");
}

TEST_F(CullingNoteTest, AnEmptyListWritesNothing) {
    const qint64 a = addObject("a.jpg");
    const qint64 before = catalog->changeCount();
    setCullingNote(*catalog, "note", {});
    // The change count would move even if a write left the note reading as none.
    EXPECT_EQ(catalog->changeCount(), before);
    EXPECT_FALSE(cullingNote(*catalog, a));
}

TEST_F(CullingNoteTest, AListPastTheParameterLimitIsOneWrite) {
    const qint64 first = addObject("a.jpg"), last = addObject("b.jpg");
    // More ids than SQLite takes parameters (32766), most of them naming no object.
    std::vector<qint64> ids = {first};
    for (qint64 id = 100000; id < 140000; ++id)
        ids.push_back(id);
    // The list now holds 40002 ids with the two real ones at its ends, so a write that handled
    // only a first batch would miss `last`.
    ids.push_back(last);
    setCullingNote(*catalog, "batch", ids);
    EXPECT_EQ(cullingNote(*catalog, first), "batch");
    EXPECT_EQ(cullingNote(*catalog, last), "batch");
}

TEST_F(CullingNoteTest, NoteTextsListTheCullingNoteThenPinnedNotes) {
    const qint64 a = addObject("a.jpg");
    EXPECT_TRUE(noteTexts(*catalog, a).empty());
    addObjectNote(*catalog, a, "A", 0.1, 0.1, std::nullopt, false);
    addObjectNote(*catalog, a, "", 0.2, 0.2, std::nullopt, false);
    addObjectNote(*catalog, a, "C", 0.3, 0.3, std::nullopt, false);
    // Pinned notes with a text come back in the order they were added.
    EXPECT_EQ(noteTexts(*catalog, a), (std::vector<QString>{"A", "C"}));
    // Written straight to the column, past the trimming in setCullingNote. cullingNote returns
    // what is stored, while noteTexts still lists only the pinned notes.
    setColumn(a, "note", QString(""));
    EXPECT_EQ(cullingNote(*catalog, a), "");
    EXPECT_EQ(noteTexts(*catalog, a), (std::vector<QString>{"A", "C"}));
    setCullingNote(*catalog, "cull", {a});
    EXPECT_EQ(noteTexts(*catalog, a), (std::vector<QString>{"cull", "A", "C"}));
    EXPECT_TRUE(noteTexts(*catalog, 999).empty());
}

TEST_F(CullingNoteTest, SharingThePrivateNote) {
    const qint64 a = addObject("a.jpg");
    EXPECT_FALSE(privateNoteShared(*catalog, a));
    // An id that names no object reads as not shared instead of throwing.
    EXPECT_FALSE(privateNoteShared(*catalog, 999));
    setPrivateNoteShared(*catalog, true, a);
    EXPECT_TRUE(privateNoteShared(*catalog, a));
}

// Starts each test with one object. SetUp calls no base SetUp, so the base fixture has to be
// usable as soon as it is constructed.
class PinnedNotesTest : public ObjectCatalogTest {
protected:
    qint64 object = 0;
    void SetUp() override { object = addObject("a.jpg"); }
    QString updatedAt(qint64 note) {
        return value("SELECT updated_at FROM object_notes WHERE id = ?", {note}).toText();
    }
};

TEST_F(PinnedNotesTest, NotesComeBackInTheOrderAdded) {
    // The first note lies at 0.9 and the second at 0.1, so sorting by position would swap them.
    // Its spaces must survive, because adding a note stores the text untrimmed, unlike
    // updateObjectNote.
    const qint64 first = addObjectNote(*catalog, object, " rim ", 0.9, 0.9, QString("#ff0000"), true);
    const qint64 second = addObjectNote(*catalog, object, "base", 0.1, 0.1, std::nullopt, false);
    const auto notes = objectNotes(*catalog, object);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0], (ObjectNote{first, object, " rim ", QString("#ff0000"), true, 0.9, 0.9}));
    EXPECT_EQ(notes[1].id, second);
    // A note needs an existing object; the database itself refuses the row for 999.
    EXPECT_THROW(addObjectNote(*catalog, 999, "x", 0, 0, std::nullopt, false), SqliteError);
}

TEST_F(PinnedNotesTest, ChangesTouchOnlyTheGivenParts) {
    const qint64 note = addObjectNote(*catalog, object, "rim", 0.5, 0.5, QString("blue"), false);
    // Stamps of this form resolve to one second, so a change made right after the note was added
    // might not show. An old stamp makes any new one differ.
    sql("UPDATE object_notes SET updated_at = '2020-01-01 00:00:00' WHERE id = ?", {note});
    // With no part given there is nothing to change, and the stamp must stay as it is.
    updateObjectNote(*catalog, note, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(updatedAt(note), "2020-01-01 00:00:00");
    updateObjectNote(*catalog, note, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true);
    EXPECT_NE(updatedAt(note), "2020-01-01 00:00:00");
    // Text, x and colour are given, y and the flag are not: y stays 0.5 and the flag keeps the
    // true set by the call before.
    updateObjectNote(*catalog, note, QString("  lip\n\t"), 0.25, std::nullopt, QString(""), std::nullopt);
    EXPECT_EQ(objectNotes(*catalog, object)[0],
              (ObjectNote{note, object, "lip", QString(""), true, 0.25, 0.5}))
        << "a changed text is stored trimmed of spaces and line breaks";
    // A text that is blank once trimmed deletes the note, whatever other parts are given with it.
    updateObjectNote(*catalog, note, QString(" \n "), 0.1, 0.1, std::nullopt, false);
    EXPECT_TRUE(objectNotes(*catalog, object).empty());
}

TEST_F(PinnedNotesTest, ADeletedNoteComesBackExactly) {
    const qint64 note = addObjectNote(*catalog, object, "rim", 0.5, 0.25, QString("red"), true);
    // Two different old stamps, so a restore that stamped the row anew would be noticed.
    sql("UPDATE object_notes SET created_at = '2021-01-01 00:00:00', updated_at = '2022-02-02 00:00:00'");
    // Takes every column of the row, including the times that the ObjectNote values compared in
    // these tests do not hold.
    const auto before = catalog->writer().read([&](Connection& db) {
        return db.fetchOne("SELECT * FROM object_notes WHERE id = ?", {note})->values();
    });
    const std::optional<KeptRow> kept = deleteObjectNote(*catalog, note);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->table, "object_notes");
    EXPECT_TRUE(objectNotes(*catalog, object).empty());
    // The row is gone, so a second delete has nothing to keep and returns an empty optional.
    EXPECT_FALSE(deleteObjectNote(*catalog, note));
    restore(*catalog, *kept);
    const auto after = catalog->writer().read([&](Connection& db) {
        return db.fetchOne("SELECT * FROM object_notes WHERE id = ?", {note})->values();
    });
    EXPECT_EQ(after, before);
    EXPECT_THROW(restore(*catalog, *kept), SqliteError); // its id is in use again
}

// Table and column names cannot be bound as SQL parameters, so they are checked before a statement
// is built from them.
TEST_F(PinnedNotesTest, KeptRowsOnlyEverTouchTheirOwnTables) {
    EXPECT_THROW(deleteKeeping(*catalog, "objects", object), std::invalid_argument);
    EXPECT_THROW(restore(*catalog, KeptRow{"objects; DROP TABLE objects", {"id"}, {SqlValue(1)}}),
                 std::invalid_argument);
    // One column name holding quotes, which would end a quoted identifier early and read as two
    // columns.
    EXPECT_THROW(restore(*catalog, KeptRow{"object_notes", {"id\", \"x"}, {SqlValue(1)}}),
                 std::invalid_argument);
    // Two columns with one value: the counts must agree.
    EXPECT_THROW(restore(*catalog, KeptRow{"object_notes", {"id", "text"}, {SqlValue(1)}}),
                 std::invalid_argument);
    EXPECT_EQ(value("SELECT count(*) FROM objects").toInt(), 1);
}

TEST_F(PinnedNotesTest, AnnotationsReadTheirTypeFromTheGeometry) {
    const std::vector<std::pair<QString, QString>> cases = {
        {R"({"type": "polygon", "points": []})", "polygon"},
        {"{}", "point"},
        {"not json", "point"},
        {R"({"type": 3})", "point"},
        {R"(["type"])", "point"},
    };
    for (const auto& [geometry, type] : cases)
        sql("INSERT INTO annotations (object_id, geometry_json, label) VALUES (?, ?, 'L')",
            {object, geometry});
    const auto rows = annotations(*catalog, object);
    ASSERT_EQ(rows.size(), cases.size());
    // Compared by position, so annotations must come back in the order they were inserted.
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(rows[i].type, cases[i].second) << cases[i].first.toStdString();
    const std::optional<KeptRow> kept = deleteAnnotation(*catalog, rows[0].id);
    ASSERT_TRUE(kept);
    EXPECT_EQ(annotations(*catalog, object).size(), cases.size() - 1);
    restore(*catalog, *kept);
    EXPECT_EQ(annotations(*catalog, object).front(), rows.front());
}

TEST_F(PinnedNotesTest, ColorsAreLowerCaseHexInTheirOrder) {
    EXPECT_EQ(objectColorShares(*catalog, object), ObjectColorShares{});
    // The bulk colours go in with ord 1 before ord 0, so the expected order can only come from
    // sorting. Channels are padded to two digits: 10, 11, 12 gives #0a0b0c and 200, 100, 0 gives
    // #c86400.
    sql("INSERT INTO object_colors (object_id, role, ord, r, g, b, share) VALUES "
        "(?1, 'tinge', 0, 200, 100, 0, 0.05), (?1, 'bulk', 1, 255, 255, 255, 0.2), (?1, 'bulk', 0, 10, 11, "
        "12, 0.7)",
        {object});
    const ObjectColorShares colors = objectColorShares(*catalog, object);
    EXPECT_EQ(colors.bulk, (std::vector<ObjectColor>{{"#0a0b0c", 0.7}, {"#ffffff", 0.2}}));
    EXPECT_EQ(colors.tinge, (std::vector<ObjectColor>{{"#c86400", 0.05}}));
}
