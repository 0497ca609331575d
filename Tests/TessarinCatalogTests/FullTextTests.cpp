/*
 * Checks that the full-text table objects_fts follows the objects and metadata tables through
 * inserts, updates, trashing, restoring and deletion. The tests change those tables with plain SQL
 * through write(), so the index has to keep up without any call that refreshes it. search() then
 * asks the index directly, and expectIndexIsRight() compares it with the view objects_fts_source,
 * which defines what should be indexed. One test goes through cards() instead, to cover the path a
 * typed search takes.
 */
#include "CatalogTestSupport.h"
#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCatalog/Objects/ObjectCards.h"

#include <gtest/gtest.h>

using namespace tessarin;
using namespace tessarin::test;

namespace {

// A catalogue with two objects, as search sees it.
class FullText : public ::testing::Test {
protected:
    // jar has a camera and pot has none, so both cases are present in every test. jar is inserted
    // first, which gives it the lower id.
    void SetUp() override {
        catalog->writer().write([&](Connection& c) {
            jar = insertObject(c, "jar", "jar_F.jpg", "/originals/jar.jpg", QStringLiteral("Nikon Z7"));
            pot = insertObject(c, "pot", "pot.jpg", "/originals/pot.jpg");
        });
    }

    void write(const QString& sql, const SqlArgs& args = {}) {
        catalog->writer().write([&](Connection& c) { c.execute(sql, args); });
    }

    // The rowids of the index are object ids. The words are bound as an FTS5 query expression, not
    // as literal text: jar_F is a valid bare word, while a name with a dot would need quotes
    // inside the string. Equal ranks are settled by rowid, so results are repeatable.
    std::vector<qint64> search(const QString& words) const {
        return catalog->writer().read([&](Connection& c) {
            std::vector<qint64> ids;
            for (const SqlValue& id : c.fetchColumn(
                     "SELECT rowid FROM objects_fts WHERE objects_fts MATCH ? ORDER BY rank, rowid", {words}))
                ids.push_back(id.toInt());
            return ids;
        });
    }

    // The index holds exactly the source view's rows, and SQLite finds nothing wrong with it.
    void expectIndexIsRight() const {
        catalog->writer().read([](Connection& c) {
            // EXCEPT finds source rows that the index lacks or holds differently. It would miss
            // surplus index rows, such as those of a trashed object, so the row counts are
            // compared as well.
            const auto differences = c.fetchValue(
                "SELECT count(*) FROM (SELECT id, filename, camera, meta FROM objects_fts_source "
                "EXCEPT SELECT rowid, filename, camera, meta FROM objects_fts)");
            EXPECT_EQ(differences.toInt(), 0);
            EXPECT_EQ(c.fetchValue("SELECT count(*) FROM objects_fts").toInt(),
                      c.fetchValue("SELECT count(*) FROM objects_fts_source").toInt());
            EXPECT_TRUE(c.fetchAll("PRAGMA foreign_key_check").empty());
        });
        // FTS5 takes this command as an INSERT into the column named after the table, hence the
        // write. Damage is reported as an SQL error, not as a result row.
        catalog->writer().write([](Connection& c) {
            c.execute("INSERT INTO objects_fts (objects_fts) VALUES ('integrity-check')");
        });
    }

    // Googletest builds a new fixture object for each test, so each starts with its own empty
    // in-memory catalogue.
    std::unique_ptr<Catalog> catalog = Catalog::inMemory();
    qint64 jar = 0, pot = 0;
};

using Ids = std::vector<qint64>;

TEST_F(FullText, findsNamesCamerasValuesAndNotes) {
    write("INSERT INTO metadata (object_id, field, value) VALUES (?, 'material', 'Bronze')", {pot});
    write("UPDATE objects SET note = 'rim chipped' WHERE id = ?", {jar});
    EXPECT_EQ(search("jar_F"), Ids{jar});
    EXPECT_EQ(search("nikon"), Ids{jar});
    EXPECT_EQ(search("bronze"), Ids{pot});
    EXPECT_EQ(search("chipped"), Ids{jar});
    catalog->writer().read([&](Connection& c) {
        // pot has one value and no note, so meta is exactly that value, with no separator left
        // over. A missing camera reads as empty text in the view, not as NULL.
        EXPECT_EQ(c.fetchValue("SELECT meta FROM objects_fts_source WHERE id = ?", {pot}).toText(), "Bronze");
        EXPECT_EQ(c.fetchValue("SELECT camera FROM objects_fts_source WHERE id = ?", {pot}).toText(), "");
    });
    expectIndexIsRight();
}

TEST_F(FullText, aChangedNoteIsIndexedAfresh) {
    write("UPDATE objects SET note = 'handle missing' WHERE id = ?", {pot});
    // The second update has to take out the words of the first note as well as add its own;
    // otherwise "handle" would still match.
    write("UPDATE objects SET note = 'base repaired' WHERE id = ?", {pot});
    EXPECT_EQ(search("repaired"), Ids{pot});
    EXPECT_TRUE(search("handle").empty());
    expectIndexIsRight();
}

TEST_F(FullText, trashedObjectsLeaveTheIndexAndComeBackOnRestore) {
    write("INSERT INTO metadata (object_id, field, value) VALUES (?, 'material', 'Bronze')", {jar});
    write("UPDATE objects SET deleted_at = datetime('now') WHERE id = ?", {jar});
    EXPECT_TRUE(search("bronze").empty());
    // A value changed while in the trash does not bring the object back.
    write("UPDATE metadata SET value = 'Bronze alloy' WHERE object_id = ?", {jar});
    EXPECT_TRUE(search("bronze").empty());
    expectIndexIsRight();

    // Restoring has to index the value as it is now, "Bronze alloy", not as it was when the object
    // was trashed.
    write("UPDATE objects SET deleted_at = NULL WHERE id = ?", {jar});
    EXPECT_EQ(search("alloy"), Ids{jar});
    expectIndexIsRight();

    write("DELETE FROM objects WHERE id = ?", {jar});
    EXPECT_TRUE(search("alloy").empty());
    expectIndexIsRight();
}

TEST_F(FullText, recordValuesReindexTheirObjects) {
    write("INSERT INTO metadata (object_id, field, value) VALUES (?, 'site', 'Vindolanda')", {jar});
    EXPECT_EQ(search("vindolanda"), Ids{jar});
    // A change of the value on the same object: old and new rows are the same object.
    write("UPDATE metadata SET value = 'Corbridge' WHERE object_id = ?", {jar});
    EXPECT_EQ(search("corbridge"), Ids{jar});
    EXPECT_TRUE(search("vindolanda").empty());
    expectIndexIsRight();

    // The value moves to the other object: both are indexed again.
    write("UPDATE metadata SET object_id = ? WHERE object_id = ?", {pot, jar});
    EXPECT_EQ(search("corbridge"), Ids{pot});
    // jar has lost its one value but stays in the index under its file name; reindexing must not
    // drop an object that has no values.
    EXPECT_EQ(search("jar_F"), Ids{jar});
    expectIndexIsRight();

    write("DELETE FROM metadata");
    EXPECT_TRUE(search("corbridge").empty());
    EXPECT_EQ(search("pot"), Ids{pot});
    expectIndexIsRight();
}

// A year typed in the search field finds the record values that hold it, whole or as part of a
// date; the capture and import dates are columns of the object, not record values, and are not
// searched.
TEST_F(FullText, aYearFindsTheRecordValuesThatHoldIt) {
    // This object has 2024 in its two date columns and in no record value, so finding it would
    // mean that those columns are searched.
    const qint64 dated = insertObject(*catalog, "dated", "dated.jpg");
    write("INSERT INTO metadata (object_id, field, value) VALUES (?, 'acquisition_date', '2024-05-17'), "
          "(?, 'period_from', '2024')",
          {jar, pot});
    write("UPDATE objects SET captured_at = '2024-03-01T10:00:00Z', created_at = '2024-03-02T09:00:00Z' "
          "WHERE id = ?",
          {dated});
    CardQuery query;
    query.search = QStringLiteral("2024");
    std::vector<qint64> found;
    for (const ObjectCard& card : cards(*catalog, query))
        found.push_back(card.id);
    // The order of the cards does not matter here, so the ids are sorted; jar has the lower one.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (Ids{jar, pot}));
}

TEST_F(FullText, aFilledCatalogueIsConsistent) {
    // Everything happens in one write, so the index has to cope with objects that are added,
    // changed, moved and trashed together.
    catalog->writer().write([&](Connection& c) {
        for (int i = 0; i < 30; ++i) {
            const qint64 id =
                insertObject(c, QStringLiteral("obj-%1").arg(i), QStringLiteral("find%1.jpg").arg(i),
                             QStringLiteral("/originals/find%1.jpg").arg(i), QStringLiteral("Canon"));
            c.execute("INSERT INTO metadata (object_id, field, value) VALUES (?, 'title', ?)",
                      {id, QStringLiteral("Sherd number %1").arg(i)});
            // An empty value adds a metadata row without any words; the view and the index still
            // have to agree on the text made from it.
            c.execute("INSERT INTO metadata (object_id, field, value) VALUES (?, 'material', '')", {id});
            // Ten objects, i = 0, 3, … 27, become views of jar. Neither 5 nor 7 is among them, so
            // all ten views count towards the 28 matches below.
            if (i % 3 == 0)
                c.execute("UPDATE objects SET view_of = ?, view_angle = 'back' WHERE id = ?", {jar, id});
            c.execute("INSERT INTO storage_refs (object_id, locator) VALUES (?, ?)",
                      {id, QStringLiteral("/originals/find%1.jpg").arg(i)});
        }
        // The title moves to pot and is then deleted there, so both find7 and pot must end up
        // without the word "Sherd".
        c.execute("UPDATE metadata SET object_id = ? WHERE field = 'title' AND value = 'Sherd number 7'",
                  {pot});
        c.execute("DELETE FROM metadata WHERE object_id = ? AND field = 'title'", {pot});
        c.execute("UPDATE objects SET deleted_at = datetime('now') WHERE uid = 'obj-5'");
    });
    EXPECT_EQ(search("sherd").size(), 28u); // 30, less the moved-then-deleted value, less the trashed object
    expectIndexIsRight();
}

} // namespace
