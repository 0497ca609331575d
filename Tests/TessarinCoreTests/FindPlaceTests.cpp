// Find places: placed objects gathered by the five-decimal text of their point.
#include "TessarinCore/Places/FindPlace.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

// Builds a placed object; the name and the eras may be left out.
PlacedObject at(qint64 id, double latitude, double longitude, std::optional<QString> place = std::nullopt,
                std::set<Epoch> epochs = {}) {
    return {id, FindSpot::Spot{latitude, longitude, std::move(place)}, std::move(epochs)};
}

} // namespace

TEST(FindPlaces, ObjectsShareAPlaceWhenTheirPointsPrintAlikeWithFiveDecimals) {
    EXPECT_TRUE(FindPlace::group({}).empty());
    // Both latitudes print as 37.97150 and both longitudes as 23.72570, though they differ in the
    // sixth decimal. That shared text is also the id of the place.
    const auto near = FindPlace::group({at(1, 37.971504, 23.725701), at(2, 37.971496, 23.725698)});
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0].id(), "37.97150,23.72570");
    // One step in the fourth decimal changes the text and so makes a second place.
    EXPECT_EQ(FindPlace::group({at(1, 37.9715, 23.7257), at(2, 37.9716, 23.7257)}).size(), 2u);
    EXPECT_EQ(FindPlace::group({at(1, -0.000001, 5), at(2, 0.000001, 5)}).size(), 2u)
        << "-0.00000 and 0.00000 are two texts";
}

TEST(FindPlaces, ThePlaceTakesTheFirstPointTheFirstNameAndEveryEraInOrder) {
    // Given in the order 9, 3, 7 but gathered by id. Object 3 gives the point, and as it has no
    // name, "Hill" from object 7 wins over "Ridge" from 9. Stone occurs twice and is listed once,
    // ahead of iron.
    const auto places = FindPlace::group(
        {at(9, 10.000014, 20, QStringLiteral("Ridge"), {Epoch::iron, Epoch::stone}),
         at(3, 10.000011, 20, std::nullopt, {Epoch::stone}), at(7, 10.000012, 20, QStringLiteral("Hill"))});
    ASSERT_EQ(places.size(), 1u);
    EXPECT_DOUBLE_EQ(places[0].latitude, 10.000011) << "the point of the lowest id";
    EXPECT_EQ(places[0].place, "Hill");
    EXPECT_EQ(places[0].ids, (std::vector<qint64>{3, 7, 9}));
    EXPECT_EQ(places[0].epochs, (std::vector<Epoch>{Epoch::stone, Epoch::iron}));
    EXPECT_TRUE(FindPlace::group({at(1, 1, 1)})[0].epochs.empty());
}
