/*
 * Checks the arithmetic of the at-scale view on plain numbers, with no window or library. The
 * factor, in points a millimetre, determines the scale bar and the tiles, and rows() breaks sizes
 * into lines.
 */
#include "TessarinCatalog/Scale/ScaleInfo.h"
#include "TessarinUI/Model/Measure/AtScale.h"

#include <gtest/gtest.h>

using namespace tessarin;

TEST(AtScaleTest, theLargestObjectFillsACardAndTheBarIsARoundLength) {
    EXPECT_FALSE(AtScale::factor({}, 176));
    EXPECT_FALSE(AtScale::factor({{0, 0}}, 176));
    // The longest side of any object counts, here 120, and 8 points of the card stay free: (176 -
    // 8) / 120 = 1.4.
    EXPECT_DOUBLE_EQ(*AtScale::factor({{120, 40}, {30, 60}}, 176), 1.4);

    struct Case {
        double factor;
        int mm;
        double px;
        QString label;
    };
    // At 0.3 a bar of 500 mm takes 150 points, while 1000 mm would take 300 and exceed the card.
    // At 200 even 1 mm is too wide, yet the bar goes no lower.
    const Case cases[] = {
        {2, 50, 100, "5 cm"}, {200, 1, 200, "1 mm"}, {30, 5, 150, "5 mm"}, {0.3, 500, 150, "50 cm"}};
    for (const Case& c : cases) {
        const AtScale::Bar bar = AtScale::bar(c.factor, 176);
        EXPECT_EQ(bar.mm, c.mm) << c.factor;
        EXPECT_DOUBLE_EQ(bar.px, c.px) << c.factor;
        EXPECT_EQ(bar.label(), c.label) << c.factor;
    }
}

TEST(AtScaleTest, aTileHoldsTheBoxAtScaleWithAirAboveAndAtTheSides) {
    ScaleInfo info;
    info.pxPerMm = 10;
    info.boxX = 100;
    info.boxY = 50;
    info.boxW = 400;
    info.boxH = 200;
    info.imgW = 1000;
    info.imgH = 800;
    const std::optional<AtScale::Tile> bare = AtScale::tile(info, 2, 0); // 0.2 points a pixel
    ASSERT_TRUE(bare);
    EXPECT_DOUBLE_EQ(bare->w, 80);
    EXPECT_DOUBLE_EQ(bare->h, 40);
    // The box starts 100 pixels into the picture, 20 points at this scale.
    EXPECT_DOUBLE_EQ(bare->imgX, bare->bleedLeft - 20);
    EXPECT_DOUBLE_EQ(bare->imgY, bare->bleedTop - 10);
    EXPECT_DOUBLE_EQ(bare->bleedRight, 40);
    EXPECT_DOUBLE_EQ(bare->bleedBottom, 40);
    EXPECT_DOUBLE_EQ(bare->imgW, 200);

    const std::optional<AtScale::Tile> aired = AtScale::tile(info, 2, 1);
    EXPECT_DOUBLE_EQ(aired->w, 88);
    EXPECT_DOUBLE_EQ(aired->h, 44);

    info.boxW = 0;
    info.boxH = 0;
    EXPECT_DOUBLE_EQ(AtScale::tile(info, 2, 1)->w, 8) << "never below 8 points";
    info.pxPerMm.reset();
    EXPECT_FALSE(AtScale::tile(info, 2, 1));
}

TEST(AtScaleTest, rowsFillGreedilyInOrder) {
    using Rows = std::vector<AtScale::Row>;
    EXPECT_TRUE(AtScale::rows({}, 100, 4).empty());
    // A row is as high as its tallest item.
    EXPECT_EQ(AtScale::rows({{48, 10}, {48, 20}, {30, 5}}, 100, 4), (Rows{{{0, 1}, 20}, {{2}, 5}}))
        << "48 + 4 + 48 fills the width exactly";
    EXPECT_EQ(AtScale::rows({{150, 10}, {120, 30}}, 100, 4), (Rows{{{0}, 10}, {{1}, 30}}))
        << "a row takes its first item even when it is too wide";
}
