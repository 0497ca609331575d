// Lists of places taken into the tree whole, or refused with the catalogue unchanged.
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Places/PlaceImport.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinCatalog/StorePlaces/Places.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace tessarin;

namespace {

class PlaceImportTest : public ::testing::Test {
protected:
    std::unique_ptr<Catalog> catalog = Catalog::inMemory();

    // Starts each test with Shelf inside Store and Loose at the top level; a NULL parent marks a
    // top-level place.
    void SetUp() override {
        catalog->writer().write([](Connection& db) {
            db.execute("INSERT INTO places (id, uid, number, name, parent_id) VALUES (1, 'store', 1, "
                       "'Store', NULL), "
                       "(2, 'shelf', 2, 'Shelf', 1), (3, 'loose', 3, 'Loose', NULL)");
        });
    }

    // Renders the whole tree as one line per place, with number and full path, so that a single
    // comparison catches a changed name, number, parent or order.
    QStringList tree() {
        QStringList paths;
        for (const Place& place : places(*catalog))
            paths << place.numberLabel() + " " + place.pathText();
        return paths;
    }
};

std::optional<QString> none = std::nullopt;

} // namespace

TEST_F(PlaceImportTest, ListedPlacesAreUpdatedOrAddedAndPutUnderTheirParents) {
    // An empty list is accepted and reports nothing added or updated.
    EXPECT_EQ(importPlaces(*catalog, {}), PlaceImportResult{});
    // The list runs child first: box names shelf, which comes later, and shelf names annex, which
    // comes last. Parents must therefore be resolved against the whole list. Shelf already exists
    // by its uid, so it is updated, moving from number 2 to 5. The spaces and newline around "Box
    // 10" are dropped.
    const auto result = importPlaces(*catalog, {{"box", 10, "  Box 10\n", QString("shelf")},
                                                {"shelf", 5, "Shelf A", QString("annex")},
                                                {"annex", 6, "Annex", none}});
    EXPECT_EQ(result.added, (std::vector<QString>{"annex", "box"}));
    EXPECT_EQ(result.updated, (std::vector<QString>{"shelf"}));
    // Siblings are expected by name and not by number: Annex (6) comes before Loose (3) and Store
    // (1), and each parent comes directly before what it holds.
    EXPECT_EQ(
        tree(),
        (QStringList{QString::fromUtf8("000006 Annex"), QString::fromUtf8("000005 Annex › Shelf A"),
                     QString::fromUtf8("000010 Annex › Shelf A › Box 10"), "000003 Loose", "000001 Store"}));
}

TEST_F(PlaceImportTest, RefusedListsChangeNothing) {
    struct Case {
        const char* name;
        std::vector<PlaceImport> list;
        PlaceImportError refusal;
    };
    // The first case breaks two rules at once and fixes which is reported: the blank name wins
    // over the repeated uid. In "through a place here" the loop closes only with the stored tree:
    // store goes into box, box into shelf, and shelf already lies in store. In "number held here"
    // the new place asks for 2 while the same list moves shelf from 2 to 20; it is refused all the
    // same.
    const Case cases[] = {
        {"blank name before repeats",
         {{"a", 7, "A", none}, {"b", 8, " ", none}, {"a", 9, "A", none}},
         PlaceImportError::noName("b")},
        {"uid twice", {{"a", 7, "A", none}, {"a", 9, "A", none}}, PlaceImportError::repeatedUID({"a"})},
        {"number twice", {{"a", 7, "A", none}, {"b", 7, "B", none}}, PlaceImportError::numberInUse({7})},
        {"parent nowhere",
         {{"a", 7, "A", QString("zz")}, {"b", 8, "B", QString("yy")}},
         PlaceImportError::parentMissing({"yy", "zz"})},
        {"itself", {{"a", 7, "A", QString("a")}}, PlaceImportError::cycle("a")},
        {"each other",
         {{"a", 7, "A", QString("b")}, {"b", 8, "B", QString("a")}},
         PlaceImportError::cycle("a")},
        {"through a place here",
         {{"store", 1, "Store", QString("box")}, {"box", 9, "Box", QString("shelf")}},
         PlaceImportError::cycle("store")},
        {"number held here",
         {{"new", 2, "New", none}, {"shelf", 20, "Shelf", QString("store")}},
         PlaceImportError::numberInUse({2})},
    };
    // Taken once before the loop, so a change that leaked from one refused list would also show in
    // the cases after it.
    const QStringList before = tree();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            importPlaces(*catalog, c.list);
            ADD_FAILURE() << "not refused";
        } catch (const PlaceImportError& error) {
            EXPECT_EQ(error, c.refusal) << error.what();
        }
        EXPECT_EQ(tree(), before);
    }
    // Confirms that equality looks at both the kind of error and its details; without that, the
    // comparison with `c.refusal` would prove little.
    EXPECT_FALSE(PlaceImportError::cycle("a") == PlaceImportError::cycle("b"));
    EXPECT_FALSE(PlaceImportError::noName("a") == PlaceImportError::cycle("a"));
}

// A colleague's rename or move of a place reaches the objects it holds: their location values name
// the place as the imported tree has it, and an import whose values cannot be written is undone.
TEST_F(PlaceImportTest, ObjectsInAnImportedPlaceTakeItsNewPathIntoTheirLocationValues) {
    catalog->writer().write([](Connection& db) {
        db.execute("INSERT INTO places (id, uid, number, name, parent_id) VALUES (4, 'box', 4, 'Box 3', 2)");
        db.execute("INSERT INTO objects (uid, sha256, original_path, filename) VALUES ('o1', 's', '/x', "
                   "'a'), ('o2', 's', '/x', 'b'), ('o3', 's', '/x', 'c')");
    });
    // Puts one object in the nested box, one directly on the shelf and one in Loose, which the
    // import does not mention. The objects were inserted without ids into an empty table, so they
    // have ids 1 to 3.
    moveObjects(*catalog, {1}, 4, std::nullopt, std::nullopt, "2024-05-01", std::nullopt);
    moveObjects(*catalog, {2}, 2, std::nullopt, std::nullopt, "2024-05-01", std::nullopt);
    moveObjects(*catalog, {3}, 3, std::nullopt, std::nullopt, "2024-05-01", std::nullopt);
    // Returns the location and shelf values, with "-" for one that is absent, so a missing value
    // differs from an empty one.
    const auto where = [&](qint64 object) {
        const auto values = metadataValues(*catalog, object);
        return QStringList{values.count("internal_location") ? values.at("internal_location") : "-",
                           values.count("internal_shelf") ? values.at("internal_shelf") : "-"};
    };
    ASSERT_EQ(where(1), (QStringList{QString::fromUtf8("Store · Shelf · Box 3"), "-"}));

    const std::vector<PlaceImport> moved = {{"shelf", 2, "Shelf B", QString("annex")},
                                            {"annex", 6, "Room 1", none}};
    // Blocks both ways of writing a value, since an object may already have a row for it or need a
    // new one. RAISE(ABORT) makes the statement fail with an error, which must undo the place
    // changes too.
    catalog->writer().write([](Connection& db) {
        db.execute("CREATE TRIGGER refused BEFORE INSERT ON metadata BEGIN SELECT RAISE(ABORT, 'disk full'); "
                   "END");
        db.execute("CREATE TRIGGER refusedToo BEFORE UPDATE ON metadata BEGIN SELECT RAISE(ABORT, 'disk "
                   "full'); END");
    });
    const QStringList before = tree();
    EXPECT_ANY_THROW(importPlaces(*catalog, moved));
    EXPECT_EQ(tree(), before) << "the places stay as they were when their objects cannot follow";
    catalog->writer().write([](Connection& db) {
        db.execute("DROP TRIGGER refused");
        db.execute("DROP TRIGGER refusedToo");
    });

    // The very list that failed now goes through, so the failed attempt left nothing behind that
    // stands in its way.
    importPlaces(*catalog, moved);
    // Box 3 is not in the list, yet its object follows because two places above it changed. The
    // shelf value appears only now: "Shelf B" yields "B", while plain "Shelf" gave none.
    EXPECT_EQ(where(1), (QStringList{QString::fromUtf8("Room 1 · Shelf B · Box 3"), "B"}));
    EXPECT_EQ(where(2), (QStringList{QString::fromUtf8("Room 1 · Shelf B"), "B"}));
    EXPECT_EQ(where(3), (QStringList{"Loose", "-"})) << "an object elsewhere keeps its values";
}
