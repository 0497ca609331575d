/*
 * Checks hex text and colour matching, the enlargement factor for straightened pictures, and the
 * padding of place numbers, each with plain values.
 */
#include "TessarinCore/Chart/Colors.h"
#include "TessarinCore/Corrections/Straighten.h"
#include "TessarinCore/Places/PlaceNumber.h"

#include <gtest/gtest.h>

using namespace tessarin;

TEST(ColorsTest, HexTextAndMatch) {
    EXPECT_EQ(Colors::hexOf({255, 0, 16}), "#ff0010");
    // Channels outside 0 to 255 are clamped, not wrapped: 300 becomes ff and -4 becomes 00.
    EXPECT_EQ(Colors::hexOf({300, -4, 171}), "#ff00ab");
    EXPECT_EQ(Colors::parseHex("#FF0010"), (Rgb{255, 0, 16}));
    EXPECT_EQ(Colors::parseHex("#ff00"), std::nullopt);
    EXPECT_EQ(Colors::parseHex("#gg0010"), std::nullopt);

    // Black's radius is 0.2 × 48 = 9.6 units.
    EXPECT_TRUE(Colors::matchesColor({"bad", "#050505"}, "#000000", 0.2));
    EXPECT_FALSE(Colors::matchesColor({"#0a0a0a"}, "#000000", 0.2));
    EXPECT_FALSE(Colors::matchesColor({}, "#000000", 1));
    EXPECT_FALSE(Colors::matchesColor({"#000000"}, "", 1));
}

TEST(StraightenTest, FullSizeFactor) {
    const auto level = Straighten::fullSizeFactor(4000, 3000, 0);
    EXPECT_DOUBLE_EQ(level.longestSide, 4000);
    EXPECT_DOUBLE_EQ(level.factor, 2);
    const auto small = Straighten::fullSizeFactor(1000, 800, 90);
    EXPECT_NEAR(small.factor, 1, 1e-12);
    // A square turned by 45 degrees is as wide as its diagonal, 1000 × √2.
    const auto turned = Straighten::fullSizeFactor(1000, 1000, 45);
    EXPECT_NEAR(turned.longestSide, 1414.2135623730951, 1e-9);
    EXPECT_NEAR(turned.factor, 1, 1e-12);
    EXPECT_DOUBLE_EQ(Straighten::fullSizeFactor(0, 0, 0).factor, 1);
}

TEST(PlaceNumberTest, SixDigits) {
    EXPECT_EQ(PlaceNumber::label(7), "000007");
    EXPECT_EQ(PlaceNumber::label(42), "000042");
    // Longer numbers are kept whole, never cut to six digits.
    EXPECT_EQ(PlaceNumber::label(1234567), "1234567");
}
