// Placed objects: the live objects of a collection or of the library that have a find spot.
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Places/PlacedObjects.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

// Each test starts from the same six objects, of which two, 1 and 5, are left as placed. The other
// four each fail for one reason, so a wrong id in a result points to the rule that broke.
class PlacedObjectsTest : public ::testing::Test {
protected:
    std::unique_ptr<Catalog> catalog = Catalog::inMemory();
    void SetUp() override {
        // The insert names no ids; the rest of the setup counts on the six rows being numbered 1
        // to 6.
        sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6) "
            "INSERT INTO objects (uid, sha256, original_path, filename) SELECT 'u' || i, 's' || i, '/x' || "
            "i, "
            "'n' || i FROM n");
        for (qint64 id : {1, 2, 3, 4, 5}) {
            setMetadata(*catalog, id, "find_lat", "56.5");
            setMetadata(*catalog, id, "find_lon", "16.6");
        }
        // Replaces the 16.6 set in the loop, so object 2 keeps a good latitude beside a longitude
        // that is no number.
        setMetadata(*catalog, 2, "find_lon", "abc");
        setMetadata(*catalog, 1, "period_from", "-500");
        setMetadata(*catalog, 1, "period_to", "100");
        // Object 6 is dated but was left out of the loop, so it has no coordinates.
        setMetadata(*catalog, 6, "period", "Iron Age");
        sql("UPDATE objects SET deleted_at = '2024-01-01' WHERE id = 3");
        sql("UPDATE objects SET view_of = 1 WHERE id = 4");
    }
    void sql(const QString& statement) {
        catalog->writer().write([&](Connection& db) { db.execute(statement); });
    }
    // Keeps the order of the result, so the comparisons check order as well as membership.
    static std::vector<qint64> ids(const std::vector<PlacedObject>& placed) {
        std::vector<qint64> result;
        for (const PlacedObject& object : placed)
            result.push_back(object.id);
        return result;
    }
};

TEST_F(PlacedObjectsTest, OnlyLiveObjectsWithBothCoordinatesArePlaced) {
    const auto placed = placedObjects(*catalog, std::nullopt);
    EXPECT_EQ(ids(placed), (std::vector<qint64>{1, 5}))
        << "no bad longitude, no trashed object, no view, no dating alone";
    EXPECT_FALSE(placed[0].epochs.empty()) << "the dating gives its eras";
    EXPECT_TRUE(placed[1].epochs.empty());
}

TEST_F(PlacedObjectsTest, ACollectionKeepsItsMembersAndAFilteredQueryWhatItShows) {
    sql("INSERT INTO folders (id, name) VALUES (7, 'Trench')");
    sql("INSERT INTO folder_members (folder_id, object_id) VALUES (7, 5)");
    // Object 1 is placed too but is no member of collection 7, so it drops out here.
    EXPECT_EQ(ids(placedObjects(*catalog, std::optional<qint64>(7))), (std::vector<qint64>{5}));
    CardQuery query;
    EXPECT_EQ(ids(placedObjects(*catalog, query)), (std::vector<qint64>{1, 5}));
    // Object 5 gets a rating of 4, which meets the minimum of 3; object 1 is given none. The
    // assertion makes sure that the last check really runs with a filtered query.
    query.minRating = 3;
    sql("UPDATE objects SET rating = 4 WHERE id = 5");
    ASSERT_TRUE(query.isFiltered());
    EXPECT_EQ(ids(placedObjects(*catalog, query)), (std::vector<qint64>{5}));
}

} // namespace
