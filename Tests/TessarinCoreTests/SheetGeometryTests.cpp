/*
 * Checks the fixed facts about the printed boards and loose tiles: model names, marker ids, sizes
 * and corners in millimetres, the pass or fail gate, and serial numbers. Most tests walk a table
 * of inputs and expected values, and print the failing input where a bare mismatch would not
 * identify it. The gate takes its marker ids, error and perspective as plain numbers, so no
 * picture is needed here.
 */
#include "TessarinCore/Markers/SheetGeometry.h"

#include "TessarinCore/Markers/MarkerPlane.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessarin;

TEST(SheetGeometry, modelTextsAreExact) {
    EXPECT_EQ(sheetModelFromString("PMINI"), SheetModel::PMINI);
    // Names are matched whole: a change of case, an inner space or a trailing space each makes the
    // text unknown, with no trimming beforehand.
    for (const char* text : {"p60", "P 60", "P60 ", "MARKERS", ""})
        EXPECT_FALSE(sheetModelFromString(text)) << text;
    for (SheetModel model : allSheetModels())
        EXPECT_EQ(sheetModelFromString(toString(model)), model);
}

TEST(SheetGeometry, boardFromIdsCountsRepeatsAndBreaksTiesInOrder) {
    struct Case {
        std::vector<int> ids;
        std::optional<SheetModel> model;
    };
    // The model with the most ids in view wins. {0, 4} gives P60 and P40 one marker each, and the
    // tie goes to P60; adding 5 tips it to P40. Tile ids such as 12 and 13 vote for no board.
    const Case cases[] = {
        {{0, 4, 5}, SheetModel::P40}, {{0, 4}, SheetModel::P60}, {{9, 4, 5, 8}, SheetModel::P40},
        {{12, 13}, std::nullopt},     {{}, std::nullopt},        {{0, 0, 4}, SheetModel::P60},
        {{10, 11}, SheetModel::PMINI}};
    for (const Case& c : cases)
        EXPECT_EQ(SheetGeometry::modelFromIds(c.ids), c.model) << ::testing::PrintToString(c.ids);
}

TEST(SheetGeometry, markerSquares) {
    const SheetGeometry& p60 = SheetGeometry::of(SheetModel::P60);
    EXPECT_EQ(p60.markerCornersMm(1), (std::vector<Point>{{505, 25}, {575, 25}, {575, 95}, {505, 95}}));
    EXPECT_FALSE(p60.markerCornersMm(12));
    // Given a centre, an id that is not on the board still gets a square, and it takes the board's
    // 70 mm side: 100 ± 35 gives 65 to 135. Corners run top-left, top-right, bottom-right,
    // bottom-left, with y growing downwards.
    EXPECT_EQ(p60.markerCornersMm(12, Point{100, 100}),
              (std::vector<Point>{{65, 65}, {135, 65}, {135, 135}, {65, 135}}));
    EXPECT_EQ(SheetGeometry::of(SheetModel::PMINI).boardMm, (Size{100, 150}));
}

TEST(SheetGeometry, markerSizesById) {
    const std::pair<int, std::optional<double>> cases[] = {
        {2, 70}, {7, 30}, {11, 18}, {19, 25}, {20, 18}, {27, 18}, {28, std::nullopt}, {-1, std::nullopt}};
    for (const auto& [id, size] : cases)
        EXPECT_EQ(MarkerPlane::sizeMm(id), size) << id;
    // Id 28 has no size on the marker plane, yet the nominal size still answers 25, so a nominal
    // size does not prove that the id is known.
    EXPECT_EQ(Tiles::nominalSizeMm(28), 25);
    EXPECT_TRUE(Tiles::isTile(12));
    EXPECT_FALSE(Tiles::isTile(11));
    EXPECT_EQ(Tiles::all().size(), 16u);
}

TEST(SheetGeometry, gateReasons) {
    const SheetGeometry& p60 = SheetGeometry::of(SheetModel::P60);
    struct Case {
        std::vector<int> ids;
        double error;
        double keystone;
        QStringList reasons;
    };
    // Both limits are inclusive, so exactly 2 px and 3% pass. Repeated ids, foreign ids and order
    // do not matter. The unrounded value is compared: 2.004 fails although its message shows 2.00.
    // NaN must fail too, which a plain "error > 2" check would miss, as that is false for NaN.
    const Case cases[] = {
        {{0, 1, 2, 3}, 2, 3, {}},
        {{3, 2, 1, 0, 0, 12}, 0.5, 0.5, {}},
        {{0, 2}, 1, 1, {"only 2 of 4 markers found (missing id 1, 3)"}},
        {{0, 1, 2, 3}, 2.004, 1, {"reprojection error 2.00 px RMS exceeds 2 px"}},
        {{0, 1, 2, 3}, 1, 12.34, {"residual perspective 12.3% exceeds 3%"}},
        {{0, 1, 2, 3},
         NAN,
         NAN,
         {"reprojection error NaN px RMS exceeds 2 px", "residual perspective NaN% exceeds 3%"}},
    };
    for (const Case& c : cases) {
        const SheetGateResult gate = evaluateSheetGate(p60, c.ids, c.error, c.keystone);
        EXPECT_EQ(gate.reasons, c.reasons);
        EXPECT_EQ(gate.passed, c.reasons.isEmpty());
    }
}

TEST(SheetGeometry, serials) {
    EXPECT_EQ(SheetSerials::parse(" \tTESSARIN-P60-000123\r\n"), (SheetSerial{SheetModel::P60, 123}));
    EXPECT_EQ(SheetSerials::parse("TESSARIN-PM-000001"), (SheetSerial{SheetModel::PMINI, 1}));
    EXPECT_EQ(SheetSerials::parse("TESSARIN-P40-999999"), (SheetSerial{SheetModel::P40, 999999}));
    // Exactly six digits are required, and only ASCII ones: the last entry uses Arabic-Indic
    // digits, which a Unicode-aware test such as QChar::isDigit would accept.
    for (const char* text :
         {"TESSARIN-P60-00123", "TESSARIN-P60-0001234", "tessarin-P60-000123", "xTESSARIN-P60-000123",
          "TESSARIN-P60-000123 x", "TESSARIN-P50-000123", "TESSARIN-P60-٠٠٠١٢٣"})
        EXPECT_FALSE(SheetSerials::parse(QString::fromUtf8(text))) << text;
    EXPECT_EQ(SheetSerials::certifiedLabel(SheetModel::PMINI, 7, 12), "PM-000007-000012");
    // Six digits is a minimum width in labels, so a seven-digit number is written out in full and
    // not cut.
    EXPECT_EQ(SheetSerials::certifiedLabel(SheetModel::P60, 1234567, 3), "P60-1234567-000003");
}
