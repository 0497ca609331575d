/*
 * Runs the schema migrations on in-memory databases that start empty, half migrated, too new or
 * blocked, and checks both the recorded versions and the data that was rewritten. Most tests take
 * the same path: migrateOnly brings the database to chosen versions, rows are inserted in the
 * shape of that time, Migrations::migrate applies the rest and a read compares the outcome. The
 * order matters, because rows inserted after the last step would never pass through the data steps
 * under test. Migrations run through writeWithoutTransaction, and a step that fails is undone
 * without losing the steps before it.
 */
#include "CatalogTestSupport.h"
#include "TessarinCatalog/Database/SqliteError.h"
#include "TessarinCatalog/Schema/CatalogError.h"

#include <gtest/gtest.h>

using namespace tessarin;
using namespace tessarin::test;

namespace {

// Takes the versions from the list itself, so a new migration needs no change in the tests that
// compare with it. They are widened to qint64 to match what recordedVersions returns.
std::vector<qint64> everyVersion() {
    std::vector<qint64> versions;
    for (const Migration& m : Migrations::all())
        versions.push_back(m.version);
    return versions;
}

TEST(Migrations, theListGrowsAndSkipsEleven) {
    // Starting from 0 makes the first version at least 1, and the strict comparison rules out
    // duplicates. Together with the newest version 27 and the size 26 this leaves no gap other
    // than 11. A new migration has to raise both numbers.
    int previous = 0;
    for (const Migration& m : Migrations::all()) {
        EXPECT_GT(m.version, previous);
        EXPECT_NE(m.version, 11);
        previous = m.version;
    }
    EXPECT_EQ(Migrations::newestVersion(), 27);
    EXPECT_EQ(Migrations::all().size(), 26u);
}

TEST(Migrations, anEmptyDatabaseGetsEveryMigration) {
    auto db = Database::openInMemory();
    db->writeWithoutTransaction([](Connection& c) { Migrations::migrate(c); });
    // Compares the order as well as the content, so the versions must be read back in the order of
    // the list.
    EXPECT_EQ(recordedVersions(*db), everyVersion());
    db->read([](Connection& c) {
        EXPECT_EQ(c.fetchValue("SELECT name FROM schema_migrations WHERE version = 24").toText(),
                  "reference-card-source-find");
        EXPECT_EQ(c.fetchValue("SELECT name FROM schema_migrations WHERE version = 25").toText(),
                  "card-thumbnail-and-scale");
        EXPECT_EQ(c.fetchValue("SELECT name FROM schema_migrations WHERE version = 26").toText(),
                  "card-preview");
        EXPECT_EQ(c.fetchValue("SELECT name FROM schema_migrations WHERE version = 27").toText(),
                  "read-indexes");
    });
}

TEST(Migrations, anUpToDateCatalogueIsNotWritten) {
    auto db = Database::openInMemory();
    db->writeWithoutTransaction([](Connection& c) { Migrations::migrate(c); });
    // total_changes() counts the rows inserted, updated or deleted on a connection since it was
    // opened. The same number after a second run means that nothing was written, not even a
    // version record that was already there.
    const qint64 before =
        db->read([](Connection& c) { return c.fetchValue("SELECT total_changes()").toInt(); });
    db->writeWithoutTransaction([](Connection& c) { Migrations::migrate(c); });
    EXPECT_EQ(db->read([](Connection& c) { return c.fetchValue("SELECT total_changes()").toInt(); }), before);
}

TEST(Migrations, aMissingVersionBelowTheHighestIsStillApplied) {
    std::vector<int> recorded = versionsUpTo(16);
    // Leaves out 17 while 18 is recorded. A run that only looked at the highest recorded version
    // would pass over 17 for good.
    recorded.push_back(18);
    auto db = Database::openInMemory();
    db->writeWithoutTransaction([&](Connection& c) {
        migrateOnly(c, recorded);
        // The object has to exist before migrate runs, since its file name is the visible proof
        // that 17 was applied: find12.jpg becomes find12_L.jpg.
        insertObject(c, "u1", "find12.jpg");
        c.execute("UPDATE objects SET view_angle = 'left'");
        Migrations::migrate(c);
    });
    EXPECT_EQ(recordedVersions(*db), everyVersion());
    // 17 gave the letter, 23 kept it (left stays left).
    EXPECT_EQ(db->read([](Connection& c) { return c.fetchValue("SELECT filename FROM objects").toText(); }),
              "find12_L.jpg");
}

TEST(Migrations, aNewerCatalogueIsRefusedBeforeAnyChange) {
    auto db = Database::openInMemory();
    db->writeWithoutTransaction([](Connection& c) {
        // Only version 1 is recorded besides 28, so many migrations are still pending. If the
        // check for a newer catalogue came after them, the versions read at the end would be more
        // than 1 and 28.
        migrateOnly(c, {1});
        c.execute("INSERT INTO schema_migrations (version, name) VALUES (28, 'later')");
    });
    // Caught by hand instead of with EXPECT_THROW because the error's kind and both versions are
    // checked too. FAIL ends the test when nothing is thrown.
    try {
        db->writeWithoutTransaction([](Connection& c) { Migrations::migrate(c); });
        FAIL();
    } catch (const CatalogError& error) {
        EXPECT_EQ(error.kind(), CatalogError::Case::newerThanApp);
        EXPECT_EQ(error.fileVersion(), 28);
        EXPECT_EQ(error.appVersion(), 27);
    }
    EXPECT_EQ(recordedVersions(*db), (std::vector<qint64>{1, 28}));
}

TEST(Migrations, aFailingMigrationIsRolledBackAndStopsTheRun) {
    auto db = Database::openInMemory();
    db->writeWithoutTransaction([](Connection& c) {
        migrateOnly(c, versionsUpTo(8));
        // A table of this name stands in the way of migration 12, which then fails. Versions 9 and
        // 10 run before it and succeed.
        c.execute("CREATE TABLE schemas (x)");
    });
    EXPECT_THROW(db->writeWithoutTransaction([](Connection& c) { Migrations::migrate(c); }), SqliteError);
    // The steps finished before the failure stay recorded, so the last one is 10. The rollback
    // covers the failing migration and not the whole run.
    EXPECT_EQ(recordedVersions(*db).back(), 10);
    db->read([](Connection& c) {
        // Nothing of 12 (its library_settings table) and nothing later remains.
        EXPECT_EQ(
            c.fetchValue("SELECT count(*) FROM sqlite_master WHERE name IN ('library_settings', 'places')")
                .toInt(),
            0);
    });
    // The next run starts again at 12.
    db->writeWithoutTransaction([](Connection& c) {
        // The table must go first, or 12 would fail again in the same way.
        c.execute("DROP TABLE schemas");
        Migrations::migrate(c);
    });
    EXPECT_EQ(recordedVersions(*db), everyVersion());
}

TEST(Migrations, cardsKeptBeforeLeaveTheirPhotographsInReferenceCards) {
    auto db = Database::openInMemory();
    db->writeWithoutTransaction([](Connection& c) {
        migrateOnly(c, versionsUpTo(23));
        // The card is inserted at version 23, before source_is_find is filled in for it. Existing
        // rows must come out as 0, which is what the read at the end checks.
        const qint64 chart = insertObject(c, "chart", "chart.jpg");
        c.execute("INSERT INTO reference_cards (name, source_object_id, found, squares_json, gain, lift, "
                  "balance_r, balance_g, balance_b) VALUES ('Card', ?, 'vision', '[]', 1, 0, 1, 1, 1)",
                  {chart});
        Migrations::migrate(c);
    });
    EXPECT_EQ(db->read([](Connection& c) {
                    return c.fetchValue("SELECT source_is_find FROM reference_cards");
                }).toInt(),
              0);
}

TEST(Migrations, loanStatusReplacesHolding) {
    auto db = Database::openInMemory();
    db->writeWithoutTransaction([](Connection& c) {
        migrateOnly(c, versionsUpTo(8));
        const qint64 a = insertObject(c, "a", "a.jpg");
        const qint64 b = insertObject(c, "b", "b.jpg");
        const qint64 d = insertObject(c, "d", "d.jpg");
        const qint64 e = insertObject(c, "e", "e.jpg");
        Statement meta = c.prepare("INSERT INTO metadata (object_id, field, value) VALUES (?, ?, ?)");
        // Object a has both loan dates. Its own loan_end of 2025-01-01 wins and loan_return
        // disappears, while b has only loan_return and keeps that date under the name loan_end.
        meta.execute({a, "holding", "In collection"});
        meta.execute({a, "loan_return", "2024-01-01"});
        meta.execute({a, "loan_end", "2025-01-01"});
        meta.execute({b, "holding", "On loan"});
        meta.execute({b, "loan_return", "2024-06-01"});
        // This value has no matching loan status, so it is kept as text in internal_notes and d
        // gets no loan_status at all.
        meta.execute({d, "holding", "Not in collection"});
        // Object e has no holding, but a location is enough to make it "In storage". The location
        // itself stays.
        meta.execute({e, "collection_location", "Shelf 4"});
        Migrations::migrate(c);
    });
    // Sorting by uid and field gives a fixed order, so one comparison also catches rows that
    // should have gone, such as a leftover holding.
    const auto values = db->read([](Connection& c) {
        QStringList lines;
        for (const Row& r :
             c.fetchAll("SELECT o.uid, m.field, m.value FROM metadata m JOIN objects o ON o.id = m.object_id "
                        "ORDER BY o.uid, m.field"))
            lines << r[0].toText() + " " + r[1].toText() + "=" + r[2].toText();
        return lines;
    });
    EXPECT_EQ(values,
              (QStringList{"a loan_end=2025-01-01", "a loan_status=In storage", "b loan_end=2024-06-01",
                           "b loan_status=On loan", "d internal_notes=Holding: Not in collection",
                           "e collection_location=Shelf 4", "e loan_status=In storage"}));
}

TEST(Migrations, modifiedAtStartsFromTheLatestRecordedChange) {
    auto db = Database::openInMemory();
    db->writeWithoutTransaction([](Connection& c) {
        migrateOnly(c, versionsUpTo(9));
        const qint64 plain = insertObject(c, "plain", "p.jpg");
        const qint64 measured = insertObject(c, "measured", "m.jpg");
        // Both objects get the same old creation date, so a later modified_at can only come from
        // what was recorded about the object.
        c.execute("UPDATE objects SET created_at = '2020-01-01 00:00:00'");
        c.execute("INSERT INTO measurements (object_id, type, coords_json, value, unit, created_at) "
                  "VALUES (?, 'line', '[]', 1, 'mm', '2021-05-05 10:00:00')",
                  {measured});
        // The note is newer than the object but older than the measurement. The result must be the
        // latest of the three dates, 2021-05-05, and not that of the row inserted last.
        c.execute("INSERT INTO object_notes (object_id, text, x, y, updated_at) VALUES (?, 'n', 0, 0, "
                  "'2021-01-01 00:00:00')",
                  {measured});
        Q_UNUSED(plain);
        Migrations::migrate(c);
    });
    db->read([](Connection& c) {
        EXPECT_EQ(c.fetchValue("SELECT modified_at FROM objects WHERE uid = 'plain'").toText(),
                  "2020-01-01 00:00:00");
        EXPECT_EQ(c.fetchValue("SELECT modified_at FROM objects WHERE uid = 'measured'").toText(),
                  "2021-05-05 10:00:00");
    });
}

TEST(Migrations, theModificationTriggersAreEighteenPlusOne) {
    const QString sql = Migrations::modifiedTriggers();
    // The statements are joined without a line break, which is why the text checked next has
    // "END;" directly followed by "CREATE TRIGGER". The exact text is compared, so a change in
    // spacing also fails here.
    EXPECT_EQ(sql.count("CREATE TRIGGER"), 19);
    EXPECT_TRUE(sql.contains("END;CREATE TRIGGER metadata_modified_delete AFTER DELETE ON metadata BEGIN\n"));
    EXPECT_TRUE(
        sql.endsWith("CREATE TRIGGER object_notes_modified_update AFTER UPDATE ON object_notes BEGIN\n"
                     "UPDATE objects SET modified_at = datetime('now') WHERE id = NEW.object_id;\nEND;"));
}

// The data steps that rewrite view angles and file names, each from the version before it.
struct AngleCase {
    // Becomes the last part of the test name, so it must be unique in the list and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* label;
    int from; // the catalogue records every migration up to here
    const char* filename;
    const char* angle;
    const char* expectedFilename;
    const char* expectedAngle;
};

class AngleSteps : public ::testing::TestWithParam<AngleCase> {};

// Runs the remaining migrations in full and not just the step a case is named after, so the
// expected values are those after the newest version. A new migration that touches names or angles
// can change them.
TEST_P(AngleSteps, renameAsTheyShould) {
    const AngleCase& c = GetParam();
    auto db = Database::openInMemory();
    db->writeWithoutTransaction([&](Connection& conn) {
        migrateOnly(conn, versionsUpTo(c.from));
        insertObject(conn, "u", c.filename);
        // Needs no WHERE, since the database holds a single object. The read below relies on that
        // too.
        conn.execute("UPDATE objects SET view_angle = ?", {c.angle});
        Migrations::migrate(conn);
    });
    const auto row =
        db->read([](Connection& conn) { return *conn.fetchOne("SELECT filename, view_angle FROM objects"); });
    EXPECT_EQ(row[0].toText(), c.expectedFilename);
    EXPECT_EQ(row[1].toText(), c.expectedAngle);
}

// A case that starts early passes through several steps: pot_U.jpg with top becomes above with _A
// at 20, then front with _F at 23. Version 23 maps above to front and also front to top, and these
// must not chain: jar_A.tif ends as jar_F.tif, not jar_T.tif. In ".jpg" the dot opens the name, so
// the letter goes at the very end. A file name is left alone when the angle is already a code, as
// with vase_DFL.png and atl.
INSTANTIATE_TEST_SUITE_P(
    Migrations, AngleSteps,
    ::testing::Values(
        // 17 adds the letter of the time; 23 then turns it into today's.
        AngleCase{"m17_adds_the_letter", 16, "find12.jpg", "left", "find12_L.jpg", "left"},
        AngleCase{"m17_keeps_a_name_with_it", 16, "find12_L.jpg", "left", "find12_L.jpg", "left"},
        AngleCase{"m17_a_leading_dot_is_no_extension", 16, ".jpg", "left", ".jpg_L", "left"},
        AngleCase{"m17_then_20_then_23_for_top", 16, "pot.jpg", "top", "pot_F.jpg", "front"},
        // 20 turns top into above with its letter; a stem of only "_U" stays.
        AngleCase{"m20_top_U_becomes_front", 19, "pot_U.jpg", "top", "pot_F.jpg", "front"},
        AngleCase{"m20_a_bare_U_stays", 19, "_U.jpg", "top", "_U_F.jpg", "front"},
        AngleCase{"m20_bottom_becomes_back", 19, "pot_D.jpg", "bottom", "pot_B.jpg", "back"},
        // 23 maps old names to codes and letters.
        AngleCase{"m23_above", 22, "jar_A.tif", "above", "jar_F.tif", "front"},
        AngleCase{"m23_under", 22, "jar_U.tif", "under", "jar_B.tif", "back"},
        AngleCase{"m23_front_is_now_top", 22, "jar_F.tif", "front", "jar_T.tif", "top"},
        AngleCase{"m23_diagonal", 22, "vase_DFL.png", "diagonal-front-left", "vase_ATL.png", "atl"},
        AngleCase{"m23_a_code_stays", 22, "vase_DFL.png", "atl", "vase_DFL.png", "atl"},
        AngleCase{"m23_a_label_stays", 22, "sherd.jpg", "detail", "sherd.jpg", "detail"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
