/*
 * Checks how places on the map are gathered into discs at a given zoom, and the projection that
 * distances on the map rest on. Places are taken as leaders by their own number of objects, the
 * largest first, and each leader takes in the neighbours within reach. World distances double with
 * each zoom level, so places that gather from far away part as the map is zoomed in.
 */
#include "TessarinUI/Map/MapProjection.h"
#include "TessarinUI/Map/PlaceGathering.h"

#include <gtest/gtest.h>

using namespace tessarin;
using PlaceGathering::Placed;

namespace {

struct GatheringCase {
    const char* what;
    std::vector<Placed> places;
    double zoom;
    // The members of each gathering, in the order they are made.
    std::vector<std::vector<size_t>> expected;
};

// Near Sandby borg: 0.01° of longitude is 29 points at zoom 12 and 58 at zoom 13.
const Placed sandby{56.54, 16.64, 2};
const Placed nextField{56.54, 16.65, 1};

} // namespace

TEST(PlaceGathering, PlacesGatherWhenTheirPinsWouldMeetAtTheZoom) {
    // The cases bracket a leader's reach: 29 points still gather, while 0.008° at zoom 13, about
    // 47 points, does not. Distance counts from the leader alone, so a neighbour's neighbour stays
    // out. Members are indices into the case's own list in ascending order, even when the leader
    // is not the first of them. At the deepest zoom even a millionth of a degree keeps two places
    // apart.
    const std::vector<GatheringCase> cases = {
        {"nothing to gather", {}, 8, {}},
        {"one place stands alone", {sandby}, 8, {{0}}},
        {"1 km apart, seen from far away", {sandby, nextField}, 6, {{0, 1}}},
        {"1 km apart at 29 points", {nextField, sandby}, 12, {{0, 1}}},
        {"1 km apart at 58 points", {sandby, nextField}, 13, {{0}, {1}}},
        {"Öland and Gotland at zoom 3", {sandby, {57.64, 18.29, 1}}, 3, {{0, 1}}},
        {"Öland and Gotland at zoom 5", {sandby, {57.64, 18.29, 1}}, 5, {{0}, {1}}},
        // 0.004° is 23 points at zoom 13: the place with the most objects takes in its neighbours only.
        {"a row led from its middle",
         {{56.54, 16.640, 1}, {56.54, 16.644, 5}, {56.54, 16.648, 1}},
         13,
         {{0, 1, 2}}},
        {"a row led from its end",
         {{56.54, 16.640, 5}, {56.54, 16.644, 1}, {56.54, 16.648, 1}},
         13,
         {{0, 1}, {2}}},
        {"equals: the first leads",
         {{56.54, 16.640, 1}, {56.54, 16.644, 1}, {56.54, 16.648, 1}},
         13,
         {{0, 1}, {2}}},
        {"a hair apart just above the deepest zoom", {sandby, {56.54, 16.640001, 1}}, 18.9, {{0, 1}}},
        {"a hair apart at the deepest zoom",
         {sandby, {56.54, 16.640001, 1}},
         MapProjection::maxZoom,
         {{0}, {1}}},
    };
    for (const GatheringCase& c : cases) {
        std::vector<std::vector<size_t>> made;
        for (const auto& gathering : PlaceGathering::gather(c.places, c.zoom))
            made.push_back(gathering.members);
        EXPECT_EQ(made, c.expected) << c.what;
    }
}

TEST(PlaceGathering, AGatheringCountsTheObjectsOfItsPlacesAndSitsAmongThem) {
    const std::vector<Placed> places = {{56.54, 16.64, 3}, {56.54, 16.65, 1}, {57.64, 18.29, 4}};
    const auto gatherings = PlaceGathering::gather(places, 9);
    ASSERT_EQ(gatherings.size(), 2u);
    // The leaders hold 4 and 3 objects themselves, which settles the order; the totals, 4 and 3 +
    // 1, are equal and could not.
    EXPECT_EQ(gatherings[0].members, (std::vector<size_t>{2})) << "the place with the most objects leads";
    EXPECT_EQ(gatherings[0].objects, 4);
    EXPECT_EQ(gatherings[1].members, (std::vector<size_t>{0, 1}));
    EXPECT_EQ(gatherings[1].objects, 4);
    const QPointF west = MapProjection::world(56.54, 16.64, 9);
    const QPointF east = MapProjection::world(56.54, 16.65, 9);
    // The position is a mean weighted by objects: (3 × west + 1 × east) / 4 lies a quarter of the
    // way from west to east.
    EXPECT_NEAR(gatherings[1].at.x(), west.x() + (east.x() - west.x()) / 4, 1e-6)
        << "three objects in the west pull the disc towards them";
    EXPECT_NEAR(gatherings[1].at.y(), west.y(), 1e-6);
}

TEST(MapProjection, WorldPointsComeBackAsTheirCoordinates) {
    for (const auto& [lat, lon] : {std::pair{0.0, 0.0}, {56.54, 16.64}, {-33.86, 151.21}, {85.0, -179.9}})
        for (double zoom : {1.0, 7.5, 19.0}) {
            // The way back needs the same zoom, and it returns latitude in x and longitude in y,
            // although on the map longitude runs along x.
            const QPointF back = MapProjection::fromWorld(MapProjection::world(lat, lon, zoom), zoom);
            EXPECT_NEAR(back.x(), lat, 1e-9);
            EXPECT_NEAR(back.y(), lon, 1e-9);
        }
    // Latitude and longitude zero lie in the middle of the world, so each axis gives half of 256.
    EXPECT_EQ(MapProjection::world(0, 0, 0), QPointF(128, 128)) << "the world is 256 points wide at zoom 0";
}
