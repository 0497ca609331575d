// Moves to places of the store and find spots as the catalogue writes them.
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Export/ExportRecordBuilder.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Places/FindSpotStore.h"
#include "TessarinCatalog/Places/PlaceEdits.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinCore/Places/FindSpot.h"
#include "TessarinCore/Records/ExportRecord.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

// googletest builds this fixture anew for each test, so each test starts from its own in-memory
// catalogue and can rely on the fixed ids that SetUp lays down. The tests set up rows with plain
// SQL, call the place functions, then read back both what those return and what the tables hold.
class PlaceMovesTest : public ::testing::Test {
protected:
    std::unique_ptr<Catalog> catalog = Catalog::inMemory();

    // Leaves objects 1 to 3 standing nowhere and three places: Store 1 (id 1) with B (id 2) inside
    // it, and Room 2 (id 3) at the top. Expected paths and numbers further down are worked out
    // from this tree.
    void SetUp() override {
        sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3) "
            "INSERT INTO objects (uid, sha256, original_path, filename) SELECT 'u' || i, 's', '/x', 'n' || i "
            "FROM n");
        sql("INSERT INTO places (id, uid, number, name) VALUES (1, 'a', 1, 'Store 1'), (2, 'b', 2, 'B'), (3, "
            "'c', 3, "
            "'Room 2')");
        sql("UPDATE places SET parent_id = 1 WHERE id = 2");
    }

    // Writes straight to the tables, past the checks of the place functions, so a test can build
    // states such as a loop of parents. The args fill the question marks of the statement in
    // order.
    void sql(const QString& statement, const SqlArgs& args = {}) {
        catalog->writer().write([&](Connection& db) { db.execute(statement, args); });
    }

    // Gives the single value of a query as a whole number, so it also serves to read an id, a
    // number or a parent_id.
    qint64 count(const QString& statement) {
        return catalog->writer().read([&](Connection& db) { return db.fetchValue(statement).toInt(); });
    }
};

TEST_F(PlaceMovesTest, OneEntryMovesTheObjectsNotAlreadyThereAndWritesTheirLocation) {
    // Object 3 is named twice and out of order, yet the result lists each moved object once, by
    // id, and both share one entry.
    const auto first =
        moveObjects(*catalog, {3, 1, 3}, 2, QStringLiteral("Ann"), std::nullopt, "2024-05-01", std::nullopt);
    EXPECT_EQ(first.moved, (std::vector<qint64>{1, 3}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM procedure_entries"), 1);
    EXPECT_EQ(currentPlaces(*catalog), (std::map<qint64, qint64>{{1, 2}, {3, 2}}));
    // The place is called just "B": its level word is put in front of it for the location, while
    // internal_shelf keeps the bare name.
    EXPECT_EQ(metadataValues(*catalog, 1).at("internal_location"), "Store 1 · Shelf B");
    EXPECT_EQ(metadataValues(*catalog, 1).at("internal_shelf"), "B");

    // Object 1 already stands in place 2, so only object 2 counts as moved.
    const auto again =
        moveObjects(*catalog, {1, 2}, 2, std::nullopt, std::nullopt, "2024-05-02", std::nullopt);
    EXPECT_EQ(again.moved, (std::vector<qint64>{2}));
    // Expected elsewhere: left alone and reported.
    const auto conflict = moveObjects(*catalog, {1}, 3, std::nullopt, std::nullopt, "2024-05-03",
                                      std::map<qint64, std::optional<qint64>>{{1, std::nullopt}});
    // The last argument says where the caller believes each object to be. Here it says object 1
    // stands nowhere, but it stands in place 2, so nothing moves and the conflict names place 2.
    EXPECT_TRUE(conflict.moved.empty());
    EXPECT_EQ(conflict.conflicts.at(1), 2);
    // No place has id 99, and an unknown target is an error of the whole call, unlike a conflict,
    // which is returned per object.
    EXPECT_THROW(moveObjects(*catalog, {1}, 99, std::nullopt, std::nullopt, "2024-05-03", std::nullopt),
                 PlaceError);
}

TEST_F(PlaceMovesTest, APlaceDeeperThanTheStorageLevelsKeepsItsDeepestName) {
    sql("INSERT INTO places (id, uid, number, name, parent_id) VALUES (10, 'k', 10, 'Building A', NULL), "
        "(11, 'l', 11, 'Room 2.14', 10), (12, 'm', 12, 'Shelf C3', 11), (13, 'n', 13, 'Box 117', 12)");
    // The chain 10, 11, 12, 13 is four deep, and the location must name all four. "Shelf C3" and
    // "Box 117" already carry their level word, so it is not put in front a second time.
    moveObjects(*catalog, {1}, 13, std::nullopt, std::nullopt, "2024-05-01", std::nullopt);
    EXPECT_EQ(metadataValues(*catalog, 1).at("internal_location"),
              "Building A · Room 2.14 · Shelf C3 · Box 117");
}

TEST_F(PlaceMovesTest, AFindSpotReplacesItsPlaceInTheContextAndLeavesThePublicFlag) {
    setMetadata(*catalog, 1, "context", "Ploughed field");
    setMetadata(*catalog, 1, "find_public", "1");
    // The call returns the values as they were before it. A field that had none, like find_lat
    // here, comes back as an empty string rather than being left out.
    auto before = setFindSpot(*catalog, 1, FindSpot::Spot{56.6634, 16.3568, QStringLiteral("Sandby")});
    EXPECT_EQ(before.at("context"), "Ploughed field");
    EXPECT_EQ(before.at("find_lat"), "");
    auto values = metadataValues(*catalog, 1);
    // Coordinates are stored as text with six decimals, so 56.6634 becomes 56.663400. The place of
    // the spot is added to the typed context after a semicolon.
    EXPECT_EQ(values.at("find_lat"), "56.663400");
    EXPECT_EQ(values.at("context"), "Ploughed field; Sandby");
    setFindSpot(*catalog, 1, FindSpot::Spot{10, 20, std::nullopt});
    EXPECT_EQ(metadataValues(*catalog, 1).at("context"), "Ploughed field")
        << "a spot without a place takes the old one out";
    // Clearing the spot removes the find_lat value altogether instead of storing an empty one.
    // What was typed in context and the public flag are not part of the spot and stay.
    setFindSpot(*catalog, 1, std::nullopt);
    values = metadataValues(*catalog, 1);
    EXPECT_EQ(values.at("context"), "Ploughed field");
    EXPECT_EQ(values.count("find_lat"), 0u);
    EXPECT_EQ(values.at("find_public"), "1");
}

} // namespace

TEST_F(PlaceMovesTest, APlaceMovesAnywhereButUnderItself) {
    // Store 1 › B; Room 2 at the top.
    movePlace(*catalog, 3, 2);
    // The list runs down the tree with each parent before its children: Store 1, B, then Room 2 at
    // index 2. Paths of places are joined with "›", unlike the location values of objects, which
    // use "·".
    EXPECT_EQ(places(*catalog)[2].pathText(), QString::fromUtf8("Store 1 \u203A B \u203A Room 2"));
    // Three ways into itself: Room 2 under Room 2, Store 1 under Store 1, and Store 1 under B,
    // which is its own child. The last needs a walk up the parents of the target, not just a
    // comparison of two ids.
    for (const qint64 under : {qint64(3), qint64(1), qint64(2)}) {
        SCOPED_TRACE(under);
        try {
            movePlace(*catalog, under == 3 ? 3 : 1, under);
            FAIL() << "moved under itself";
        } catch (const PlaceError& error) {
            EXPECT_EQ(error.kind(), PlaceError::Case::intoItself);
            EXPECT_EQ(error.message(), "A place cannot be put inside itself");
        }
    }
    // No parent means the top level. Room 2 then comes before Store 1 although its number is 3
    // against 1, because places side by side are listed by name.
    movePlace(*catalog, 3, std::nullopt);
    EXPECT_EQ(places(*catalog)[0].pathText(), "Room 2");
}

// Rows on a loop of parents are not in the tree; one of them may still be given as a new parent (the
// moved place then leaves the tree with it), while a loop through the listed tree is refused.
TEST_F(PlaceMovesTest, AWalkUpThroughUnlistedRowsStopsWhereTheTreeEnds) {
    sql("INSERT INTO places (id, uid, number, name) VALUES (20, 'x', 20, 'Lost'), (21, 'y', 21, 'Found')");
    sql("UPDATE places SET parent_id = 21 WHERE id = 20");
    sql("UPDATE places SET parent_id = 20 WHERE id = 21");
    // Rows 20 and 21 name each other as parent, so neither can be reached from a top-level place
    // and only the three rows of SetUp are listed.
    ASSERT_EQ(places(*catalog).size(), 3u);

    EXPECT_NO_THROW(movePlace(*catalog, 3, 20));
    EXPECT_EQ(count("SELECT parent_id FROM places WHERE id = 3"), 20);
    EXPECT_EQ(places(*catalog).size(), 2u) << "the moved place went out of the tree with the loop";
    EXPECT_THROW(movePlace(*catalog, 1, 2), PlaceError) << "Store 1 holds B";
}

// Moving a shelf, or the box under it, or renaming it, carries its objects along: their location
// values and the location every export gives follow the place.
TEST_F(PlaceMovesTest, WhatAPlaceHoldsMovesAndIsRenamedWithIt) {
    sql("INSERT INTO places (id, uid, number, parent_id, name) VALUES (4, 'd', 4, 2, '7')");
    moveObjects(*catalog, {1}, 4, std::nullopt, std::nullopt, "2024-05-01", std::nullopt);
    moveObjects(*catalog, {2}, 2, std::nullopt, std::nullopt, "2024-05-01", std::nullopt);
    // Collects the stored location, the stored shelf and the location in the export record, so
    // that one comparison shows whether all three agree. It uses at(), which throws for a missing
    // value, so it suits only objects that stand in a place.
    const auto where = [&](qint64 object) {
        const auto values = metadataValues(*catalog, object);
        const std::optional<ExportRecord> record = buildRecord(*catalog, object, false);
        return std::vector<QString>{values.at("internal_location"), values.at("internal_shelf"),
                                    record ? record->collectionStatus.at("current_location") : QString()};
    };
    ASSERT_EQ(where(1),
              (std::vector<QString>{"Store 1 · Shelf B · Box 7", "B", "Store 1 · Shelf B · Box 7"}));

    // Object 2 stands on the shelf itself and object 1 in the box below it, so the change has to
    // reach the whole subtree. The shelf value stays "B", since only the room above it changed.
    movePlace(*catalog, 2, 3);
    EXPECT_EQ(where(1), (std::vector<QString>{"Room 2 · Shelf B · Box 7", "B", "Room 2 · Shelf B · Box 7"}));
    EXPECT_EQ(where(2), (std::vector<QString>{"Room 2 · Shelf B", "B", "Room 2 · Shelf B"}));
    renamePlace(*catalog, 2, "C4");
    EXPECT_EQ(where(1),
              (std::vector<QString>{"Room 2 · Shelf C4 · Box 7", "C4", "Room 2 · Shelf C4 · Box 7"}));
    EXPECT_EQ(where(2), (std::vector<QString>{"Room 2 · Shelf C4", "C4", "Room 2 · Shelf C4"}));
    EXPECT_FALSE(metadataValues(*catalog, 3).count("internal_location"))
        << "an object elsewhere is left alone";
}

// A rename or move whose objects' location values cannot be written is undone with them: the user
// is told it failed, and it did.
TEST_F(PlaceMovesTest, APlaceWhoseObjectsCannotFollowIsNeitherRenamedNorMoved) {
    // The object is placed before the triggers exist, because moveObjects writes location values
    // too and would be stopped by them.
    moveObjects(*catalog, {1}, 2, std::nullopt, std::nullopt, "2024-05-01", std::nullopt);
    // Two triggers are needed since a value may be written as an update or as an insert. In
    // SQLite, ABORT undoes only the failing statement, so the place itself goes back to its old
    // state only if its change is rolled back together with the values.
    sql("CREATE TRIGGER refused BEFORE UPDATE ON metadata BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    sql("CREATE TRIGGER refusedToo BEFORE INSERT ON metadata BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    const std::vector<Place> before = places(*catalog);
    EXPECT_ANY_THROW(renamePlace(*catalog, 2, "C4"));
    EXPECT_ANY_THROW(movePlace(*catalog, 2, 3));
    // Comparing the whole list catches a changed name as well as a changed parent.
    EXPECT_EQ(places(*catalog), before);
    EXPECT_EQ(metadataValues(*catalog, 1).at("internal_location"), "Store 1 · Shelf B");
}

// A name is kept without white space and line breaks at its ends, and a name of nothing else is
// refused, when a place is made and when it is renamed.
TEST_F(PlaceMovesTest, NamesAreTrimmedOfWhiteSpaceAndLineBreaks) {
    struct Case {
        const char* typed;
        std::optional<QString> kept; // none: refused
    };
    // Besides plain blanks and line breaks the cases cover the no-break space, the em space and
    // the line and paragraph separators of Unicode. A line break inside a name, as in "Box
    // 4\nlid", is kept.
    const Case cases[] = {
        {"  Box 4\n", QStringLiteral("Box 4")},
        {"\r\n\tShelf C \u2028", QStringLiteral("Shelf C")},
        {"Box 4\nlid", QStringLiteral("Box 4\nlid")},
        {"\u00a0Drawer\u2003", QStringLiteral("Drawer")},
        {"\n\n", std::nullopt},
        {" \r\n\t\u2029", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.typed);
        const QString typed = QString::fromUtf8(test.typed);
        // Runs an edit and hands back the PlaceError it threw, or nothing if it went through. Any
        // other exception passes on and fails the test.
        const auto refusal = [](const auto& edit) -> std::optional<PlaceError> {
            try {
                edit();
            } catch (const PlaceError& error) {
                return error;
            }
            return std::nullopt;
        };
        std::optional<qint64> made;
        const auto addRefused = refusal([&] { made = addPlace(*catalog, typed, 1); });
        const auto renameRefused = refusal([&] { renamePlace(*catalog, 3, typed); });
        if (!test.kept) {
            for (const auto& refused : {addRefused, renameRefused}) {
                ASSERT_TRUE(refused);
                EXPECT_EQ(refused->kind(), PlaceError::Case::noName);
                EXPECT_EQ(refused->message(), "A place needs a name");
            }
            // A refused rename leaves the old name. This can be checked against "Room 2" in each
            // round because a round that was accepted puts that name back at its end.
            EXPECT_EQ(place(*catalog, qint64(3))->name, "Room 2");
            continue;
        }
        ASSERT_FALSE(addRefused);
        ASSERT_FALSE(renameRefused);
        EXPECT_EQ(place(*catalog, *made)->name, *test.kept);
        EXPECT_EQ(place(*catalog, qint64(3))->name, *test.kept);
        // Undoes both edits so that the next case meets the same tree. made holds an id here,
        // since the assertion above has ruled out a refused addPlace.
        removePlace(*catalog, *made);
        renamePlace(*catalog, 3, "Room 2");
    }
}

TEST_F(PlaceMovesTest, OnlyAnEmptyPlaceIsRemovedAndTheTrashHoldsNothing) {
    moveObjects(*catalog, {1}, 3, std::nullopt, std::nullopt, "2024-05-01", std::nullopt);
    // Gives the message of the refusal, or an empty text when the place was removed, so an
    // expected "" below means the removal worked.
    const auto refusal = [&](qint64 id) -> QString {
        try {
            removePlace(*catalog, id);
        } catch (const PlaceError& error) {
            return error.message();
        }
        return {};
    };
    // Store 1 is held back by the place B inside it, Room 2 by object 1, and both get the same
    // sentence with their own name.
    EXPECT_EQ(refusal(1), "Store 1 still holds objects or places");
    EXPECT_EQ(refusal(3), "Room 2 still holds objects or places");
    EXPECT_EQ(refusal(9), "No such place");
    // An object with deleted_at set lies in the trash and no longer holds its place.
    sql("UPDATE objects SET deleted_at = '2024-06-01' WHERE id = 1");
    EXPECT_EQ(refusal(3), "");
    // B has to go before Store 1, which counts as holding something as long as B is there.
    EXPECT_EQ(refusal(2), "");
    EXPECT_EQ(refusal(1), "");
    EXPECT_TRUE(places(*catalog).empty());
    // The entry of the move outlasts the place it points to.
    EXPECT_EQ(count("SELECT COUNT(*) FROM procedure_entries"), 1);
}

// An entry that names its place by path alone (typed in collection management, or older than the
// tree) gets its places made, under those already there, so its object stands in a place; two
// objects on one path share the places, and an entry whose uid is known is left to that place.
TEST_F(PlaceMovesTest, PathsRecordedWithoutAKnownPlaceAreAdopted) {
    // Writes an entry and ties it to one object. The second statement finds the entry through
    // last_insert_rowid(), so no other insert may come between the two.
    const auto entry = [&](qint64 object, const QString& fields) {
        sql("INSERT INTO procedure_entries (procedure, happened_on, fields_json) VALUES ('location', "
            "'2026-01-01', ?)",
            {fields});
        sql("INSERT INTO procedure_entry_objects (entry_id, object_id) VALUES (last_insert_rowid(), ?)",
            {object});
    };
    // The uid "gone" belongs to no place, so the path decides. The next entry has blanks around
    // "Store 1" and no uid at all, and must lead to the same box. The third has the uid of Room 2,
    // although its path says Store 1.
    entry(1, R"({"places":{"to":["Store 1","B","Box 9"]},"values":{"place":"gone"}})");
    entry(2, R"({"places":{"to":[" Store 1 ","B","Box 9"]}})");
    entry(3, R"({"places":{"to":["Store 1"]},"values":{"place":"c"}})");
    adoptLocationPaths(*catalog);
    // The second run finds the box already there and must not make another: three places plus one
    // box gives the four counted below.
    adoptLocationPaths(*catalog);
    EXPECT_EQ(count("SELECT COUNT(*) FROM places"), 4) << "one box made, under Store 1 › B, once";
    const qint64 box = count("SELECT id FROM places WHERE name = 'Box 9' AND parent_id = 2");
    ASSERT_GT(box, 0);
    // The new box gets the number after the highest in use, which is 3.
    EXPECT_EQ(count("SELECT number FROM places WHERE name = 'Box 9'"), 4);
    const auto current = currentPlaces(*catalog);
    EXPECT_EQ(current.at(1), box);
    EXPECT_EQ(current.at(2), box);
    EXPECT_EQ(current.at(3), 3) << "a known uid wins over the path";
    EXPECT_EQ(count("SELECT COUNT(*) FROM procedure_entries WHERE fields_json LIKE '%Box 9%'"), 2)
        << "entries stay as written";
}
