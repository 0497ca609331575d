/*
 * Pins the sheet's tile ids, sizes and centres, and checks that the frames cut round neighbouring
 * tiles meet without a gap.
 */
#include "TessarinCore/Markers/MarkerSheet.h"

#include "TessarinCore/Markers/RectifyRecipe.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

struct Frame {
    double left, top, right, bottom;
};

// The frame leaves 6 on three sides and 12 below. Tile 12, centred at (49.5, 66.5), ends at 49.5 +
// 12.5 + 6 = 68 on the right and 66.5 + 12.5 + 12 = 91 at the bottom.
Frame frameOf(const PlacedMarker& tile) {
    const double s = tile.sizeMm;
    return {tile.x - s / 2 - 6, tile.y - s / 2 - 6, tile.x + s / 2 + 6, tile.y + s / 2 + 12};
}

const PlacedMarker& tile(int id) {
    for (const PlacedMarker& placed : MarkerSheet::layout())
        if (placed.id == id)
            return placed;
    // An unknown id throws, as there is no tile to refer to.
    throw std::out_of_range("no tile");
}

} // namespace

TEST(MarkerSheet, laysOutSixteenTilesInFourCentredRows) {
    const std::vector<PlacedMarker>& layout = MarkerSheet::layout();
    ASSERT_EQ(layout.size(), 16u);
    std::vector<int> ids;
    for (const PlacedMarker& placed : layout)
        ids.push_back(placed.id);
    EXPECT_EQ(ids, (std::vector<int>{12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27}));
    EXPECT_EQ(tile(12), (PlacedMarker{12, 25, 49.5, 66.5, 0}));
    EXPECT_EQ(tile(19), (PlacedMarker{19, 25, 160.5, 109.5, 0}));
    EXPECT_EQ(tile(20), (PlacedMarker{20, 18, 60, 163, 0}));
    EXPECT_EQ(tile(27), (PlacedMarker{27, 18, 150, 199, 0}));
    // Neighbouring cut frames touch.
    EXPECT_DOUBLE_EQ(frameOf(tile(12)).right, 68);
    EXPECT_DOUBLE_EQ(frameOf(tile(13)).left, 68);
    EXPECT_DOUBLE_EQ(frameOf(tile(12)).bottom, 91);
    EXPECT_DOUBLE_EQ(frameOf(tile(16)).top, 91);
    // The smaller tiles keep the same margins: 163 + 9 + 12 = 184.
    EXPECT_DOUBLE_EQ(frameOf(tile(20)).bottom, 184);
    EXPECT_DOUBLE_EQ(frameOf(tile(24)).top, 184);
}
