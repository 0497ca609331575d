#include "CatalogTestSupport.h"
#include "ExpectedSchema.h"
#include "TessarinCatalog/Database/SqliteError.h"
#include "TessarinCatalog/Schema/ReadIndexes.h"

#include <gtest/gtest.h>

#include <set>
#include <sqlite3.h>

using namespace tessarin;
using namespace tessarin::test;

namespace {

// Shadow tables of the full-text index and SQLite's own bookkeeping.
bool isInternal(const QString& table) {
    // The second prefix also matches objects_fts itself, so the full-text table is left out of the
    // table comparison and has its SQL text checked in triggersViewAndFullTextTableAreThere. The
    // first covers names such as sqlite_sequence, which SQLite creates once a table uses
    // AUTOINCREMENT.
    return table.startsWith("sqlite_") || table.startsWith("objects_fts");
}

// GoogleTest builds a new fixture object for each TEST_F, so no rows or indexes carry over from
// one test to the next.
class Schema : public ::testing::Test {
protected:
    std::unique_ptr<Catalog> catalog = Catalog::inMemory();
    // Hands back whatever the writer's read returns, so a lambda can either hold its own
    // expectations or pass a value out, as anyNumberOfObjectsMayHaveNoArk does.
    template <typename F> auto read(F&& f) { return catalog->writer().read(std::forward<F>(f)); }
};

TEST_F(Schema, tablesAndColumnsAreExactlyTheDocumentedOnes) {
    read([](Connection& c) {
        std::set<QString> actual;
        for (const SqlValue& name : c.fetchColumn("SELECT name FROM sqlite_master WHERE type = 'table'"))
            if (!isInternal(name.toText()))
                actual.insert(name.toText());
        std::set<QString> wanted;
        for (const auto& table : expected::tables())
            wanted.insert(table.name);
        EXPECT_EQ(actual, wanted);

        for (const auto& table : expected::tables()) {
            const auto columns = c.fetchAll(QStringLiteral("PRAGMA table_info(%1)").arg(table.name));
            // This must be an ASSERT, because the loop below indexes both lists by the same i. On
            // failure it returns from the lambda, so the remaining tables go unchecked in that
            // run; it also means the lambda has to return void.
            ASSERT_EQ(columns.size(), table.columns.size()) << table.name;
            for (size_t i = 0; i < columns.size(); ++i) {
                // Columns are matched by position, so a column that moved within its table fails
                // even if its definition is unchanged.
                const auto& want = table.columns[i];
                const Row& got = columns[i];
                const std::string where = std::string(table.name) + "." + want.name;
                EXPECT_EQ(got["name"].toText(), want.name) << where;
                EXPECT_EQ(got["type"].toText(), want.type) << where;
                EXPECT_EQ(got["notnull"].toBool(), want.notNull) << where;
                // A null defaultValue means that the column declares no default. Otherwise the
                // text is the default as written in SQL, so a text default is expected with its
                // quotes.
                EXPECT_EQ(got["dflt_value"].optText(),
                          want.defaultValue ? std::optional<QString>(want.defaultValue) : std::nullopt)
                    << where;
                // SQLite reports 0 for a column outside the primary key and otherwise its place in
                // the key, counted from 1. In a two-column key the columns give 1 and 2, so the
                // order within the key is checked too.
                EXPECT_EQ(got["pk"].toInt(), want.primaryKey) << where;
            }
        }
    });
}

// Without AUTOINCREMENT, SQLite may reuse the highest id once its row is deleted: with rows 1 to
// 5, deleting 5 lets the next insert get 5 again. With it the next id is 6, so an old reference
// can't come to mean a new row.
TEST_F(Schema, idsAreNeverGivenOutTwice) {
    read([](Connection& c) {
        for (const auto& table : expected::tables()) {
            const QString sql =
                c.fetchValue("SELECT sql FROM sqlite_master WHERE name = ?", {table.name}).toText();
            // Looks at the first column alone, so tables that start with a text key or a reference
            // are passed over. Comparing with a std::string compares characters rather than
            // pointers.
            const bool hasIdKey = table.columns.front().name == std::string("id") &&
                                  table.columns.front().type == std::string("INTEGER");
            if (hasIdKey) {
                EXPECT_TRUE(sql.contains("AUTOINCREMENT")) << table.name;
            }
        }
    });
}

TEST_F(Schema, indexesAreExactlyTheDocumentedOnes) {
    read([](Connection& c) {
        using Key = std::tuple<QString, QString, QString, bool, bool>;
        std::set<Key> actual, wanted;
        for (const auto& table : expected::tables()) {
            for (const Row& index : c.fetchAll(QStringLiteral("PRAGMA index_list(%1)").arg(table.name))) {
                // index_info lists the columns in index order, so joining them keeps that order:
                // an index on (a, b) gives 'a,b' and doesn't match one on (b, a). It doesn't
                // report DESC, so sort direction isn't compared.
                QStringList columns;
                for (const Row& column :
                     c.fetchAll(QStringLiteral("PRAGMA index_info(%1)").arg(index["name"].toText())))
                    columns << column["name"].toText();
                // Origin 'c' marks an index made by CREATE INDEX; those behind UNIQUE and PRIMARY
                // KEY constraints have another origin. SQLite chooses the names of the latter, so
                // the name is blanked here and the index is recognised by its table, columns and
                // flags.
                const bool automatic = index["origin"].toText() != "c";
                actual.insert({table.name, automatic ? QString() : index["name"].toText(), columns.join(','),
                               index["unique"].toBool(), index["partial"].toBool()});
            }
        }
        // An entry with a null name stands for a constraint's index and gets the same blank name
        // as above.
        for (const auto& index : expected::indexes())
            wanted.insert(
                {index.table, index.name ? index.name : "", index.columns, index.unique, index.partial});
        // The indexes of the grid's reads, made by their own migration, are the only others.
        for (const auto& index : ReadIndexes::all())
            wanted.insert({index.table, index.name, index.columns, false,
                           QString::fromLatin1(index.definition).contains(" WHERE ")});
        // Two loops replace a single set comparison so that each mismatch is named. The messages
        // leave out the unique and partial flags: an index that differs just in one of those shows
        // up twice with the same text, once as missing and once as unexpected.
        for (const auto& key : wanted)
            EXPECT_TRUE(actual.count(key))
                << "missing " << std::get<0>(key).toStdString() << " " << std::get<1>(key).toStdString()
                << " " << std::get<2>(key).toStdString();
        for (const auto& key : actual)
            EXPECT_TRUE(wanted.count(key))
                << "unexpected " << std::get<0>(key).toStdString() << " " << std::get<1>(key).toStdString()
                << " " << std::get<2>(key).toStdString();
    });
}

// An older catalogue's read indexes that wider ones replaced are dropped, not kept beside them.
TEST_F(Schema, replacedReadIndexesAreDropped) {
    // The fixture's catalogue already has the current read indexes, so the two old ones are added
    // by hand to imitate an older catalogue.
    catalog->writer().write([](Connection& c) {
        c.execute("CREATE INDEX idx_derivatives_kind_object ON derivatives(kind, object_id)");
        c.execute("CREATE INDEX idx_calibrations_object_latest ON calibrations(object_id, created_at DESC, "
                  "id DESC)");
        // This runs on top of read indexes that exist already, so create has to cope with being
        // repeated as well as drop the old names.
        ReadIndexes::create(c);
        EXPECT_EQ(c.fetchValue("SELECT count(*) FROM sqlite_master WHERE name IN "
                               "('idx_derivatives_kind_object', 'idx_calibrations_object_latest')")
                      .toInt(),
                  0);
        // Exactly one proves that the index is still there after the repeated run, so the drop
        // didn't take the current index along with the old ones.
        EXPECT_EQ(
            c.fetchValue("SELECT count(*) FROM sqlite_master WHERE name = 'idx_calibrations_latest_facts'")
                .toInt(),
            1);
    });
}

TEST_F(Schema, foreignKeysAreExactlyTheDocumentedOnes) {
    read([](Connection& c) {
        using Key = std::tuple<QString, QString, QString, QString, QString>;
        std::set<Key> actual, wanted;
        for (const auto& table : expected::tables())
            for (const Row& fk : c.fetchAll(QStringLiteral("PRAGMA foreign_key_list(%1)").arg(table.name)))
                actual.insert({table.name, fk["from"].toText(), fk["table"].toText(), fk["to"].toText(),
                               fk["on_delete"].toText()});
        // The literal 'id' requires each foreign key to point at a column of that name. The delete
        // action is part of the comparison, the update action is not.
        for (const auto& fk : expected::foreignKeys())
            wanted.insert({fk.table, fk.from, fk.references, "id", fk.onDelete});
        EXPECT_EQ(actual, wanted);
    });
}

TEST_F(Schema, triggersViewAndFullTextTableAreThere) {
    read([](Connection& c) {
        std::set<QString> actual, wanted;
        // Compares trigger names alone; what some of them do is tested through ModificationStamps
        // and the delete test.
        for (const SqlValue& name : c.fetchColumn("SELECT name FROM sqlite_master WHERE type = 'trigger'"))
            actual.insert(name.toText());
        for (const char* name : expected::triggers())
            wanted.insert(name);
        EXPECT_EQ(actual, wanted);

        // Comparing with a one-element list also fails if a second view appears.
        EXPECT_EQ(c.fetchColumn("SELECT name FROM sqlite_master WHERE type = 'view'"),
                  (std::vector<SqlValue>{QStringLiteral("objects_fts_source")}));
        QStringList viewColumns;
        for (const Row& column : c.fetchAll("PRAGMA table_info(objects_fts_source)"))
            viewColumns << column["name"].toText();
        EXPECT_EQ(viewColumns, (QStringList{"id", "filename", "camera", "meta"}));

        // SQLite keeps the CREATE statement as it was written, so this match depends on spacing
        // and column order as well as on the tokenizer. Reformatting the statement in the schema
        // would need the same change here.
        const QString fts = c.fetchValue("SELECT sql FROM sqlite_master WHERE name = 'objects_fts'").toText();
        EXPECT_TRUE(fts.contains("USING fts5(filename, camera, meta, tokenize = 'unicode61')"))
            << fts.toStdString();
    });
}

// Writes that break a rule of the schema; each runs against a catalogue holding object 1, place 1.
struct RefusedWrite {
    // Becomes the last part of the test name through the generator at the end of the list, so it
    // must be unique there and hold only letters and digits.
    const char* label;
    const char* sql;
};

class RefusedWrites : public ::testing::TestWithParam<RefusedWrite> {};

// The setup write stands outside the try block, so a mistake in it ends the test with an exception
// instead of passing for a refused write.
TEST_P(RefusedWrites, failWithAConstraintError) {
    const auto catalog = Catalog::inMemory();
    catalog->writer().write([](Connection& c) {
        insertObject(c, "u1", "a.jpg");
        // Gives object 1 an ark for the sameArk case to collide with.
        c.execute("UPDATE objects SET ark = 'ark:/1'");
        c.execute("INSERT INTO places (uid, number, name) VALUES ('p1', 1, 'Room')");
        // Puts a place under place 1, which is what makes the placeThatHoldsPlaces case fail.
        c.execute("INSERT INTO places (uid, number, name, parent_id) VALUES ('p2', 2, 'Shelf', 1)");
        c.execute("INSERT INTO metadata (object_id, field, value) VALUES (1, 'title', 'Jar')");
        c.execute("INSERT INTO vocab_terms (vocab, term) VALUES ('material', 'bronze')");
        c.execute(
            "INSERT INTO archive_origin (object_id, archive_id, fetched_at) VALUES (1, 'A1', '2025-01-01')");
    });
    try {
        catalog->writer().write([](Connection& c) { c.execute(GetParam().sql); });
        // Reached only if the write went through, which means that the rule is no longer enforced.
        FAIL() << "accepted: " << GetParam().sql;
    } catch (const SqliteError& error) {
        // SQLite's detailed codes keep the general one in their low byte: a unique violation is
        // 2067 = 8 * 256 + 19, and 19 is SQLITE_CONSTRAINT. Checking the general code accepts all
        // kinds of constraint, while a misspelt table or column gives a different code and fails
        // the case.
        EXPECT_EQ(error.primaryCode(), SQLITE_CONSTRAINT) << error.what();
    }
}

// Cases are meant to break one rule at a time, so the other values stay valid: placeUid repeats
// 'p1' with the free number 3, and placeNumber repeats 1 with the free uid 'p3'. Several depend on
// the rows of the setup above, so changing 'u1', 'bronze' or 'p1' there means changing them here.
// The danglingReference case also shows that foreign keys are enforced on the connection, which
// SQLite leaves to a setting.
INSTANTIATE_TEST_SUITE_P(
    Schema, RefusedWrites,
    ::testing::Values(
        RefusedWrite{"rating6", "UPDATE objects SET rating = 6"},
        RefusedWrite{"flag", "UPDATE objects SET flag = 'maybe'"},
        RefusedWrite{"channel256", "INSERT INTO object_colors VALUES (1, 'bulk', 0, 256, 0, 0, 0.5)"},
        RefusedWrite{"shareAbove1", "INSERT INTO object_colors VALUES (1, 'bulk', 0, 1, 2, 3, 1.5)"},
        RefusedWrite{"colourRole", "INSERT INTO object_colors VALUES (1, 'accent', 0, 1, 2, 3, 0.5)"},
        RefusedWrite{"groupDisplay", "INSERT INTO fragment_groups (display) VALUES ('stack')"},
        RefusedWrite{
            "attachmentKind",
            "INSERT INTO attachments (object_id, kind, filename, path) VALUES (1, 'video', 'a', '')"},
        RefusedWrite{
            "sameUid",
            "INSERT INTO objects (uid, sha256, original_path, filename) VALUES ('u1', 'x', '/a', 'b')"},
        RefusedWrite{"sameArk", "INSERT INTO objects (uid, sha256, original_path, filename, ark) VALUES "
                                "('u2', 'x', '/a', 'b', 'ark:/1')"},
        RefusedWrite{"secondValueOfAField",
                     "INSERT INTO metadata (object_id, field, value) VALUES (1, 'title', 'Pot')"},
        RefusedWrite{"sameTermTwice", "INSERT INTO vocab_terms (vocab, term) VALUES ('material', 'bronze')"},
        RefusedWrite{"folderRating", "INSERT INTO folders (name, rating) VALUES ('f', 9)"},
        RefusedWrite{"boardFlag", "INSERT INTO boards (name, layout_json, flag) VALUES ('b', '{}', 'x')"},
        RefusedWrite{
            "schemaSource",
            "INSERT INTO schemas (id, version, name, source, json) VALUES ('s', '1', 'S', 'web', '{}')"},
        RefusedWrite{"cardFound",
                     "INSERT INTO reference_cards (name, found, squares_json, gain, lift, balance_r, "
                     "balance_g, balance_b) VALUES ('c', 'guess', '[]', 1, 0, 1, 1, 1)"},
        RefusedWrite{"danglingReference",
                     "INSERT INTO derivatives (object_id, kind, path) VALUES (99, 'thumb', 't.jpg')"},
        RefusedWrite{"sameArchiveObjectTwice",
                     "INSERT INTO archive_origin (object_id, archive_id, fetched_at) SELECT id, 'A1', '2025' "
                     "FROM objects WHERE 0 = 1 UNION ALL SELECT 1, 'A1', '2025'"},
        RefusedWrite{"placeUid", "INSERT INTO places (uid, number, name) VALUES ('p1', 3, 'x')"},
        RefusedWrite{"placeNumber", "INSERT INTO places (uid, number, name) VALUES ('p3', 1, 'x')"},
        RefusedWrite{"placeThatHoldsPlaces", "DELETE FROM places WHERE id = 1"},
        RefusedWrite{"sameSetting",
                     "INSERT INTO library_settings (key, value) VALUES ('a', '1'), ('a', '2')"}),
    [](const auto& info) { return std::string(info.param.label); });

// The counterpart of the sameArk case: SQLite treats NULLs as distinct in a unique index, so
// objects without an ark don't collide. Storing an empty string instead of NULL would make the
// second one fail.
TEST_F(Schema, anyNumberOfObjectsMayHaveNoArk) {
    catalog->writer().write([](Connection& c) {
        insertObject(c, "u1", "a.jpg");
        insertObject(c, "u2", "b.jpg");
    });
    EXPECT_EQ(read([](Connection& c) {
                  return c.fetchValue("SELECT count(*) FROM objects WHERE ark IS NULL").toInt();
              }),
              2);
}

TEST_F(Schema, deletingAnObjectTakesItsRowsAndClearsReferencesToIt) {
    catalog->writer().write([](Connection& c) {
        // Must be the first insert, because the script below writes the hero's id as a literal 1.
        const qint64 hero = insertObject(c, "hero", "a.jpg");
        const qint64 view = insertObject(c, "view", "b.jpg");
        c.execute("UPDATE objects SET view_of = ? WHERE id = ?", {hero, view});
        // Parents come before the rows that refer to them: the folder before its member, the
        // attachment before its archive link, the procedure entry before its object.
        c.executeScript(R"SQL(
            INSERT INTO object_colors VALUES (1, 'bulk', 0, 10, 20, 30, 0.7);
            INSERT INTO object_notes (object_id, text, x, y) VALUES (1, 'crack', 0.5, 0.5);
            INSERT INTO attachments (object_id, filename, path) VALUES (1, 'a.pdf', 'attachments/a.pdf');
            INSERT INTO embeddings (object_id, model, revision, dims, vector) VALUES (1, 'print', 1, 1, x'0000803f');
            INSERT INTO storage_refs (object_id, locator) VALUES (1, '/originals/a.jpg');
            INSERT INTO derivatives (object_id, kind, path) VALUES (1, 'thumb', 'thumbs/a.jpg');
            INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, ref_real_mm) VALUES (1, 10, 100, 10);
            INSERT INTO measurements (object_id, type, coords_json, value, unit) VALUES (1, 'line', '[]', 5, 'mm');
            INSERT INTO annotations (object_id, geometry_json) VALUES (1, '{}');
            INSERT INTO adjustments (object_id, recipe_json) VALUES (1, '{}');
            INSERT INTO metadata (object_id, field, value) VALUES (1, 'title', 'Jar');
            INSERT INTO folders (name) VALUES ('Finds');
            INSERT INTO folder_members VALUES (1, 1);
            INSERT INTO export_log (object_id, target_id) VALUES (1, 'tessarin-archive');
            INSERT INTO archive_sync (object_id) VALUES (1);
            INSERT INTO archive_origin (object_id, archive_id, fetched_at) VALUES (1, 'A1', '2025-01-01');
            INSERT INTO archive_attachments (attachment_id, object_id, remote_id) VALUES (1, 1, 'R1');
            INSERT INTO procedure_entries (procedure, happened_on) VALUES ('loan', '2025-01-01');
            INSERT INTO procedure_entry_objects VALUES (1, 1);
            INSERT INTO fragment_groups (primary_id) VALUES (1);
            INSERT INTO reference_cards (name, source_object_id, found, squares_json, gain, lift, balance_r, balance_g, balance_b)
                VALUES ('card', 1, 'vision', '[]', 1, 0, 1, 1, 1);
        )SQL");
        // The delete names just the objects table, so everything checked below is the work of
        // foreign keys and triggers.
        c.execute("DELETE FROM objects WHERE id = ?", {hero});
    });
    read([](Connection& c) {
        // These rows belong to the object and must go with it. A new table that hangs off objects
        // needs a row in the script and its name here, or its delete rule goes untested.
        for (const char* table :
             {"object_colors", "object_notes", "attachments", "embeddings", "storage_refs", "derivatives",
              "calibrations", "measurements", "annotations", "adjustments", "metadata", "folder_members",
              "export_log", "archive_sync", "archive_origin", "procedure_entry_objects"})
            EXPECT_EQ(c.fetchValue(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(), 0) << table;
        // The archive link stays although both its attachment and its object are gone, so its
        // remote id is still on record.
        EXPECT_EQ(c.fetchValue("SELECT count(*) FROM archive_attachments").toInt(), 1);
        // The folder and the procedure entry outlive the object and lose only the row that linked
        // them to it.
        EXPECT_EQ(c.fetchValue("SELECT count(*) FROM folders").toInt(), 1);
        EXPECT_EQ(c.fetchValue("SELECT count(*) FROM procedure_entries").toInt(), 1);
        // No WHERE is needed, since the second object is the only one left. Its view_of pointed at
        // the hero and is now cleared, rather than the object being deleted too.
        EXPECT_TRUE(c.fetchValue("SELECT view_of FROM objects").isNull());
        EXPECT_TRUE(c.fetchValue("SELECT primary_id FROM fragment_groups").isNull());
        EXPECT_TRUE(c.fetchValue("SELECT source_object_id FROM reference_cards").isNull());
        // Two objects were inserted, so one row left shows that the full-text entry of the deleted
        // one went as well.
        EXPECT_EQ(c.fetchValue("SELECT count(*) FROM objects_fts").toInt(), 1);
    });
}

TEST_F(Schema, collectionsGoWithTheirParentsAndPresetsAreUnlinked) {
    // Folders 1, 2 and 3 form a chain, while 4 stands alone. Deleting the preset first tests that
    // folders are merely unlinked: if that delete cascaded, folder 4 would vanish too. Deleting
    // folder 1 must then reach 3 by way of 2.
    catalog->writer().write([](Connection& c) {
        insertObject(c, "u1", "a.jpg");
        c.executeScript(R"SQL(
            INSERT INTO metadata_presets (name) VALUES ('Survey');
            INSERT INTO folders (id, name, preset_id) VALUES (1, 'Top', 1);
            INSERT INTO folders (id, name, parent_id) VALUES (2, 'Middle', 1);
            INSERT INTO folders (id, name, parent_id, preset_id) VALUES (3, 'Bottom', 2, 1);
            INSERT INTO folders (id, name, preset_id) VALUES (4, 'Other', 1);
            INSERT INTO folder_members VALUES (1, 1), (2, 1), (3, 1);
            DELETE FROM metadata_presets;
            DELETE FROM folders WHERE id = 1;
        )SQL");
    });
    read([](Connection& c) {
        // Before the deletes this would have listed all four ids; '4' alone shows that the whole
        // chain went.
        EXPECT_EQ(c.fetchValue("SELECT group_concat(id) FROM folders").toText(), "4");
        EXPECT_TRUE(c.fetchValue("SELECT preset_id FROM folders").isNull());
        EXPECT_EQ(c.fetchValue("SELECT count(*) FROM folder_members").toInt(), 0);
        // Object 1 was a member of each deleted folder, yet the cascade stops at the membership
        // rows.
        EXPECT_EQ(c.fetchValue("SELECT count(*) FROM objects").toInt(), 1);
    });
}

TEST_F(Schema, upsertsReplaceValuesTermsAndSettings) {
    // Uses two ways to overwrite. ON CONFLICT updates the existing row in place and needs a unique
    // key on exactly (object_id, field), while INSERT OR REPLACE deletes the clashing row and
    // inserts a new one. The places are deleted child first, the order in which the delete refused
    // in placeThatHoldsPlaces succeeds.
    catalog->writer().write([](Connection& c) {
        insertObject(c, "u1", "a.jpg");
        c.executeScript(R"SQL(
            INSERT INTO metadata (object_id, field, value) VALUES (1, 'title', 'Jar');
            INSERT INTO metadata (object_id, field, value) VALUES (1, 'title', 'Pot')
                ON CONFLICT (object_id, field) DO UPDATE SET value = excluded.value;
            INSERT OR REPLACE INTO archive_vocabulary (vocab, code, label) VALUES ('period', 'rom', 'Roman');
            INSERT OR REPLACE INTO archive_vocabulary (vocab, code, label) VALUES ('period', 'rom', 'Römisch');
            INSERT OR REPLACE INTO library_settings (key, value) VALUES ('default_schema_id', 'a');
            INSERT OR REPLACE INTO library_settings (key, value) VALUES ('default_schema_id', 'b');
            INSERT INTO places (uid, number, name) VALUES ('p1', 1, 'Room');
            INSERT INTO places (uid, number, name, parent_id) VALUES ('p2', 2, 'Shelf', 1);
            DELETE FROM places WHERE id = 2;
            DELETE FROM places WHERE id = 1;
        )SQL");
    });
    read([](Connection& c) {
        EXPECT_EQ(c.fetchValue("SELECT value FROM metadata").toText(), "Pot");
        EXPECT_EQ(c.fetchValue("SELECT label FROM archive_vocabulary").toText(), "Römisch");
        EXPECT_EQ(c.fetchValue("SELECT value FROM library_settings").toText(), "b");
        EXPECT_EQ(c.fetchValue("SELECT count(*) FROM places").toInt(), 0);
    });
}

// Which columns stamp objects.modified_at and which do not.
struct StampCase {
    const char* label;
    const char* sql; // runs against object 1
    // True if the statement must leave modified_at set, false if it must leave it NULL.
    bool stamps;
};

class ModificationStamps : public ::testing::TestWithParam<StampCase> {};

TEST_P(ModificationStamps, followTheChangedColumnOrRow) {
    const auto catalog = Catalog::inMemory();
    catalog->writer().write([](Connection& c) {
        insertObject(c, "u1", "a.jpg");
        c.execute("INSERT INTO metadata (object_id, field, value) VALUES (1, 'title', 'Jar')");
        // Wipes any stamp left by the setup, so a value found later can come only from the
        // statement under test. Testing for NULL also avoids comparing two times that may fall
        // within the same second. The update itself must not trigger a stamp, or the cases that
        // expect none would fail.
        c.execute("UPDATE objects SET modified_at = NULL");
        c.execute(GetParam().sql);
    });
    const SqlValue stamp = catalog->writer().read(
        [](Connection& c) { return c.fetchValue("SELECT modified_at FROM objects WHERE id = 1"); });
    // Checks both directions: a missing stamp fails the true cases and an unwanted one the false
    // cases.
    EXPECT_EQ(!stamp.isNull(), GetParam().stamps);
}

// The false cases change columns of objects itself, so a trigger that fired on just any update of
// that table would fail them. The last four true cases touch other tables, whose changes have to
// reach the object's row. Statements without WHERE are enough because the catalogue holds one
// object and one metadata row.
INSTANTIATE_TEST_SUITE_P(
    Schema, ModificationStamps,
    ::testing::Values(StampCase{"rating", "UPDATE objects SET rating = 4", true},
                      StampCase{"viewAngle", "UPDATE objects SET view_angle = 'front'", true},
                      StampCase{"deletedAt", "UPDATE objects SET deleted_at = datetime('now')", false},
                      StampCase{"schemaId", "UPDATE objects SET schema_id = 'dc'", false},
                      StampCase{"noteShared", "UPDATE objects SET note_shared = 1", false},
                      StampCase{"embargo", "UPDATE objects SET embargo_until = '2030-01-01'", false},
                      StampCase{"pinnedNote",
                                "INSERT INTO object_notes (object_id, text, x, y) VALUES (1, 'n', 0, 0)",
                                true},
                      StampCase{"measurement",
                                "INSERT INTO measurements (object_id, type, coords_json, value, unit) VALUES "
                                "(1, 't', '[]', 1, 'mm')",
                                true},
                      StampCase{"recordValueChanged", "UPDATE metadata SET value = 'Pot'", true},
                      StampCase{"recordValueDeleted", "DELETE FROM metadata", true}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
