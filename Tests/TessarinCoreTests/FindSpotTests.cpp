/*
 * Checks that coordinates are removed from free texts, and fixes the key names under which a
 * record keeps its find spot.
 */
#include "TessarinCore/Places/FindSpot.h"

#include <gtest/gtest.h>

using namespace tessarin;

TEST(FindSpot, CoordinatePairsAreTakenOutOfTexts) {
    // Brackets and separators left behind go as well. A pair with one decimal, such as "45.1,
    // 7.2", stays, while four decimals are enough to count as coordinates.
    const std::vector<std::pair<QString, QString>> cases = {
        {"Hillside (37.97150, 23.72570); pit 3", "Hillside; pit 3"},
        {"37.97150, 23.72570; ; pit 3", "pit 3"},
        {"45.1, 7.2", "45.1, 7.2"},
        {"(55.12345, 13.12345)", ""},
        {"Pit 3 -33.8688,151.2093", "Pit 3"},
        {"  words only  ", "words only"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(FindSpot::withoutCoordinates(text), expected) << text.toStdString();
}

TEST(FindSpot, RecordKeys) {
    EXPECT_EQ(FindSpot::latitudeKey, "find_lat");
    EXPECT_EQ(FindSpot::longitudeKey, "find_lon");
    EXPECT_EQ(FindSpot::placeKey, "find_place");
    EXPECT_EQ(FindSpot::publicKey, "find_public");
    EXPECT_EQ(FindSpot::contextKey, "context");
}
