// The find spot in an object's record: read from its coordinates, and the context words kept with it.
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Places/FindSpotStore.h"
#include "TessarinCore/Places/FindSpot.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

// Holds a catalogue in memory with a single object. As the first row of a fresh table it has id 1,
// the literal id used throughout the tests.
class FindSpotRecordTest : public ::testing::Test {
protected:
    std::unique_ptr<Catalog> catalog = Catalog::inMemory();
    void SetUp() override {
        catalog->writer().write([](Connection& db) {
            db.execute(
                "INSERT INTO objects (uid, sha256, original_path, filename) VALUES ('u', 's', '/x', 'n')");
        });
    }
    // Returns a marker when the field is missing altogether, so a removed context can be told from
    // one that holds an empty text.
    QString context() {
        const auto values = metadataValues(*catalog, 1);
        return values.count("context") ? values.at("context") : QStringLiteral("<none>");
    }
};

// spot() trims the place, and blanks alone leave no place. Coordinates are worded with five
// decimals, so 37.9715 reads 37.97150.
TEST(FindSpotValue, APlaceIsTrimmedAndABlankOneIsNone) {
    const FindSpot::Spot athens = FindSpot::spot(37.9715, 23.7257, QStringLiteral("  Athens\n"));
    EXPECT_EQ(athens.place, "Athens");
    EXPECT_EQ(athens.words(), "Athens (37.97150, 23.72570)");
    EXPECT_EQ(athens.coordinates(), "37.97150, 23.72570");
    EXPECT_EQ(FindSpot::spot(1, 2, QStringLiteral("   ")).place, std::nullopt);
}

// Reading is strict: both fields must be numbers in range, though blanks around them are accepted.
// Latitude 95 fails because it lies beyond 90.
TEST_F(FindSpotRecordTest, OnlyTwoCoordinatesInRangeMakeASpot) {
    const struct {
        QString latitude, longitude;
        bool spot;
    } cases[] = {{"45.1", "abc", false}, {"95", "10", false}, {" 45.1 ", "7.25", true}, {"", "7", false}};
    // The same object is reused, so each round has to overwrite both fields or a value of the
    // round before would leak in.
    for (const auto& c : cases) {
        setMetadata(*catalog, 1, "find_lat", c.latitude);
        setMetadata(*catalog, 1, "find_lon", c.longitude);
        EXPECT_EQ(findSpot(*catalog, 1).has_value(), c.spot) << c.latitude.toStdString();
    }
    // The setter stores 95 with six decimals without checking it; the refusal comes when the spot
    // is read back.
    setFindSpot(*catalog, 1, FindSpot::Spot{95, 10, std::nullopt});
    EXPECT_EQ(metadataValues(*catalog, 1).at("find_lat"), "95.000000") << "written unchecked";
    EXPECT_FALSE(findSpot(*catalog, 1));
}

TEST_F(FindSpotRecordTest, TheContextCarriesThePlaceThroughSettingMovingAndClearing) {
    setMetadata(*catalog, 1, "context", "Pit 3");
    const auto before = setFindSpot(*catalog, 1, FindSpot::spot(37.9715, 23.7257, QStringLiteral("Athens")));
    // The setter hands back the former values of the four fields it may touch, with an empty text
    // for one that was not set.
    EXPECT_EQ(before.size(), 4u);
    EXPECT_EQ(before.at("find_place"), "");
    // Existing words are kept and the place is added after a semicolon, which lets clearing the
    // spot take exactly that piece away again.
    EXPECT_EQ(context(), "Pit 3; Athens");
    setFindSpot(*catalog, 1, FindSpot::spot(37.9715, 23.7257, QStringLiteral("Athens")));
    EXPECT_EQ(context(), "Pit 3; Athens") << "the same spot again changes nothing";
    setFindSpot(*catalog, 1, std::nullopt);
    EXPECT_EQ(context(), "Pit 3");
    EXPECT_EQ(metadataValues(*catalog, 1).count("find_lat"), 0u);

    // Here the place stands inside a sentence with its coordinates. The whole piece "Athens
    // (37.97150, 23.72570)" is replaced by the new place alone.
    setMetadata(*catalog, 1, "context", "Found near Athens (37.97150, 23.72570)");
    setMetadata(*catalog, 1, "find_lat", "37.9715");
    setMetadata(*catalog, 1, "find_lon", "23.7257");
    setMetadata(*catalog, 1, "find_place", "Athens");
    setFindSpot(*catalog, 1, FindSpot::spot(37.0819, 22.4303, QStringLiteral("Sparta")));
    EXPECT_EQ(context(), "Found near Sparta");

    setMetadata(*catalog, 1, "context", "");
    setFindSpot(*catalog, 1, FindSpot::spot(1, 2, std::nullopt));
    EXPECT_EQ(context(), "<none>") << "a spot without a place adds no words";
}

} // namespace
