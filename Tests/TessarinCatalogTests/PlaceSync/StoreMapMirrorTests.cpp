// The local side of the shared store map: what is sent, its fingerprint, the comparison with the
// organisation's map and the mirroring.
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/PlaceSync/StoreMapMirror.h"
#include "TessarinCatalog/PlaceSync/StoreMapWire.h"
#include "TessarinCatalog/Places/PlaceEdits.h"
#include "TessarinCatalog/Places/PlaceImport.h"
#include "TessarinCatalog/Places/PlaceMoves.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

using namespace tessarin;

namespace {

// Works out the expected digest apart from the code under test, as lower-case hex.
QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Room › Shelf › Box, and a Hall beside them.
class StoreMapMirrorTest : public ::testing::Test {
protected:
    std::unique_ptr<Catalog> catalog = Catalog::inMemory();

    void sql(const QString& statement, const SqlArgs& args = {}) {
        catalog->writer().write([&](Connection& db) { db.execute(statement, args); });
    }

    // Kept out of a SetUp because one test needs the tree empty. The rows go in without parents
    // first and are then hung below each other by id.
    void makeStore() {
        sql("INSERT INTO places (id, uid, number, name) VALUES (1, 'room', 1, 'Room'), (2, 'shelf', 2, "
            "'Shelf'), "
            "(3, 'box', 3, 'Box'), (4, 'hall', 4, 'Hall')");
        sql("UPDATE places SET parent_id = 1 WHERE id = 2");
        sql("UPDATE places SET parent_id = 2 WHERE id = 3");
    }

    // The tree of makeStore as the organisation would send it, with parents given by uid. The two
    // must be changed together, and Hall must stay last, since a test drops it by position.
    std::vector<SharedPlace> sameAsHere() {
        return {{"room", "Room", 1, std::nullopt},
                {"shelf", "Shelf", 2, QStringLiteral("room")},
                {"box", "Box", 3, QStringLiteral("shelf")},
                {"hall", "Hall", 4, std::nullopt}};
    }
};

TEST_F(StoreMapMirrorTest, AnEmptyTreeSendsNothingAndHashesEmptyInput) {
    EXPECT_TRUE(placeMapForSharing(*catalog).empty());
    // The fingerprint of an empty tree is the digest of no bytes, not an empty string.
    EXPECT_EQ(placeMapFingerprint(*catalog), sha256Hex({}));
}

TEST_F(StoreMapMirrorTest, TheListFollowsTheTreeWithParentUids) {
    makeStore();
    // Parents come before their children and neighbours go by name, so Hall with number 4 precedes
    // Room with number 1. Parents are named by uid, as row ids mean nothing outside this
    // catalogue.
    EXPECT_EQ(placeMapForSharing(*catalog),
              (std::vector<PlaceImport>{{"hall", 4, "Hall", std::nullopt},
                                        {"room", 1, "Room", std::nullopt},
                                        {"shelf", 2, "Shelf", QStringLiteral("room")},
                                        {"box", 3, "Box", QStringLiteral("shelf")}}));
}

TEST_F(StoreMapMirrorTest, TheFingerprintIgnoresOrderAndSeesEveryField) {
    // One place makes one line of uid, number, name and parent uid with bars between. Without a
    // parent the line still ends in its bar, and lines are joined by a line break with none after
    // the last.
    EXPECT_EQ(placeMapFingerprint({{"u1", 7, "Hall", std::nullopt}}), sha256Hex("u1|7|Hall|"));
    const std::vector<PlaceImport> list = {{"a", 1, "A|B", std::nullopt}, {"b", 2, "B", QStringLiteral("a")}};
    const QString print = placeMapFingerprint(list);
    EXPECT_EQ(print, sha256Hex("a|1|A|B|\nb|2|B|a"));
    // The lines are brought into a fixed order before hashing, so the same places in another order
    // give the same print.
    EXPECT_EQ(placeMapFingerprint({list[1], list[0]}), print);
    // Each variant differs from the list in one field only: the name, then the number, then the
    // parent of b. A field left out of the hash would show up as an equal print.
    const std::vector<std::vector<PlaceImport>> changed = {
        {{"a", 1, "A|C", std::nullopt}, list[1]},
        {{"a", 9, "A|B", std::nullopt}, list[1]},
        {list[0], {"b", 2, "B", std::nullopt}},
    };
    for (const auto& other : changed)
        EXPECT_NE(placeMapFingerprint(other), print);
}

TEST_F(StoreMapMirrorTest, TheFingerprintChangesWithAnEditOfTheTree) {
    makeStore();
    const QString before = placeMapFingerprint(*catalog);
    renamePlace(*catalog, 4, QStringLiteral("Great Hall"));
    EXPECT_NE(placeMapFingerprint(*catalog), before);
}

struct ComparisonCase {
    const char* name;
    std::vector<SharedPlace> map;
    PlaceMapDifference expected;
    const char* words;
};

TEST_F(StoreMapMirrorTest, TheComparisonSaysWhatTakingTheMapInWouldChange) {
    makeStore();
    // The same word in two spellings of Unicode: here an e followed by a combining accent, in the
    // table one single character. The comparison must treat them as the same name, or Hall would
    // show up as renamed.
    const QString decomposed = QStringLiteral("Cafe\u0301");
    sql("UPDATE places SET name = ? WHERE id = 4", {QStringLiteral("Caf\u00e9")});
    // The expected lists are added, renamed, moved and only here. In the last case Shelf is both
    // renamed and moved to the top, Box goes from Shelf to Room, and Hall from the top into Room,
    // which makes three moves. Moved places appear under the name the map gives them. A number
    // that differs or is missing changes nothing.
    const std::vector<ComparisonCase> cases = {
        {"the same map",
         {{"room", "Room", 1, std::nullopt},
          {"shelf", "Shelf", 2, QStringLiteral("room")},
          {"box", "Box", 3, QStringLiteral("shelf")},
          {"hall", decomposed, 4, std::nullopt}},
         {},
         "nothing to change"},
        {"numbers alone differ, places only here",
         {{"room", "Room", 90, std::nullopt}, {"shelf", "Shelf", std::nullopt, QStringLiteral("room")}},
         {{}, {}, {}, {"Café", "Box"}},
         "nothing to change, 2 only on this computer"},
        {"added, renamed and moved",
         {{"new1", "Annex", std::nullopt, std::nullopt},
          {"room", "Room", 1, std::nullopt},
          {"shelf", "Shelf A", 2, std::nullopt},
          {"box", "Box", 3, QStringLiteral("room")},
          {"hall", decomposed, 4, QStringLiteral("room")},
          {"new2", "Cellar", 9, QStringLiteral("room")}},
         {{"Annex", "Cellar"}, {{"Shelf", "Shelf A"}}, {"Shelf A", "Box", decomposed}, {}},
         "2 new, 1 renamed, 3 moved"},
    };
    for (const ComparisonCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PlaceMapDifference difference = whatTheMapWouldDo(*catalog, c.map);
        EXPECT_EQ(difference, c.expected);
        EXPECT_EQ(difference.words(), QString::fromUtf8(c.words));
        // Places found only here do not count as a change, so the second case is nothing to do
        // although two names are listed.
        EXPECT_EQ(difference.isNothing(),
                  c.expected.added.empty() && c.expected.renamed.empty() && c.expected.moved.empty());
    }
}

TEST_F(StoreMapMirrorTest, MirroringTakesAwayDeepestFirstAndKeepsWhatStillHoldsObjects) {
    makeStore();
    sql("INSERT INTO objects (uid, sha256, original_path, filename) VALUES ('o1', 's', '/x', 'o1.jpg')");
    moveObjects(*catalog, {1}, 3, QStringLiteral("Ann"), std::nullopt, "2026-01-02", std::nullopt);

    // The uids passed in are the places to keep. The object in Box holds Box, which holds Shelf,
    // which holds Room, so all three stay and are reported from the deepest up.
    const PlaceMirrorResult held = mirrorPlaces(*catalog, {"hall"});
    EXPECT_EQ(held.removed, std::vector<QString>{});
    EXPECT_EQ(held.kept, (std::vector<QString>{"Box", "Shelf", "Room"}));

    EXPECT_EQ(mirrorPlaces(*catalog, {"hall", "room", "shelf", "box"}), PlaceMirrorResult{});

    // With its only object in the trash, Box can go, which empties Shelf and then Room. Started
    // from the top, Room would still hold Shelf and could not be removed.
    sql("UPDATE objects SET deleted_at = '2026-01-03' WHERE id = 1");
    const PlaceMirrorResult emptied = mirrorPlaces(*catalog, {"hall"});
    EXPECT_EQ(emptied.removed, (std::vector<QString>{"Box", "Shelf", "Room"}));
    EXPECT_TRUE(emptied.kept.empty());
    EXPECT_EQ(placeMapForSharing(*catalog), (std::vector<PlaceImport>{{"hall", 4, "Hall", std::nullopt}}));
}

TEST_F(StoreMapMirrorTest, AnImportedMapThenMirroredLeavesTheTreeAsTheOrganisationHasIt) {
    makeStore();
    std::vector<SharedPlace> map = sameAsHere();
    // Takes out Hall, the fourth entry. What is left already runs from parent to child, so it can
    // be compared directly with the list sent from here at the end.
    map.erase(map.begin() + 3);
    std::vector<PlaceImport> list;
    for (const SharedPlace& place : map)
        list.push_back({place.uid, *place.number, place.name, place.parentUid});
    importPlaces(*catalog, list);
    // Hall is not among the uids to keep and holds nothing, so it must be gone for the two trees
    // to match.
    mirrorPlaces(*catalog, {"room", "shelf", "box"});
    EXPECT_EQ(placeMapForSharing(*catalog), list);
}

} // namespace
