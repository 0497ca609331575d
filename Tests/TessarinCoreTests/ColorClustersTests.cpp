/*
 * Checks how the colours of an object are drawn from its pixels and how they are written, read and
 * named as text. Raw bytes pass through objectPixels, which drops ground and transparency, and the
 * remaining pixels are grouped by dominantColors and tingeColors; extractPalette covers the whole
 * way from bytes to hex texts. The pixel counts are chosen so that the shares come out as simple
 * fractions. The ColorTexts tests cover hex parsing, hue families, match radii and the stored
 * JSON.
 */
#include "TessarinCore/Chart/ColorClusters.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessarin;

namespace {

std::vector<Rgb> repeat(Rgb color, int times) {
    return std::vector<Rgb>(size_t(times), color);
}

// Keeps the parts in the order given, so a test decides which colour is met first.
std::vector<Rgb> join(std::initializer_list<std::vector<Rgb>> parts) {
    std::vector<Rgb> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace

TEST(ColorClusters, ObjectPixelsLeaveOutGroundAndTransparency) {
    const std::vector<std::uint8_t> rgba{
        10,  20,  30,  255, // kept
        250, 240, 230, 255, // near white: ground
        10,  20,  30,  127, // transparent
        201, 201, 199, 128, // one channel not above 200: kept
        5,   5,             // incomplete pixel
    };
    // Alpha 127 is dropped and 128 kept, which fixes the threshold. The two stray bytes at the end
    // must not be read as a pixel.
    EXPECT_EQ(Colors::objectPixels(rgba, 4), (std::vector<Rgb>{{10, 20, 30}, {201, 201, 199}}));
    // Without an alpha channel just the ground rule applies: 220, 210 and 205 are all above 200,
    // so the middle pixel goes.
    const std::vector<std::uint8_t> rgb{10, 20, 30, 220, 210, 205, 0, 0, 0};
    EXPECT_EQ(Colors::objectPixels(rgb, 3), (std::vector<Rgb>{{10, 20, 30}, {0, 0, 0}}));
    EXPECT_TRUE(Colors::objectPixels({}, 4).empty());
}

TEST(ColorClusters, DominantColorsAreGreedyClustersLargestFirst) {
    // Brown 60%, a close brown 10% (inside brown's radius), blue 30%.
    const std::vector<Rgb> pixels =
        join({repeat({140, 90, 60}, 60), repeat({150, 95, 62}, 10), repeat({20, 40, 160}, 30)});
    // The close brown differs by (10, 5, 2), a distance of about 11.4, and joins the larger brown.
    // The cluster keeps the exact colour it started from, not an average, and its share is (60 +
    // 10) / 100 = 0.7.
    const std::vector<DominantColor> colors = Colors::dominantColors(pixels, 5, 0.2);
    ASSERT_EQ(colors.size(), 2u);
    EXPECT_EQ(colors[0].color, (Rgb{140, 90, 60}));
    EXPECT_DOUBLE_EQ(colors[0].share, 0.7);
    EXPECT_EQ(colors[1].color, (Rgb{20, 40, 160}));
    EXPECT_DOUBLE_EQ(colors[1].share, 0.3);

    EXPECT_EQ(Colors::dominantColors(pixels, 1, 0.2).size(), 1u);
    // A limit of zero clusters and an empty pixel list both give an empty result; the shares must
    // not lead to a division by zero.
    EXPECT_TRUE(Colors::dominantColors(pixels, 0, 0.2).empty());
    EXPECT_TRUE(Colors::dominantColors({}, 5, 0.2).empty());
}

TEST(ColorClusters, BinRepresentativeIsItsMostFrequentExactColor) {
    // Same five-bit bin; the second colour is more frequent.
    const std::vector<Rgb> pixels = join({repeat({100, 100, 100}, 2), repeat({102, 101, 100}, 3)});
    const std::vector<DominantColor> colors = Colors::dominantColors(pixels, 3, 0.2);
    ASSERT_EQ(colors.size(), 1u);
    EXPECT_EQ(colors[0].color, (Rgb{102, 101, 100}));
    EXPECT_DOUBLE_EQ(colors[0].share, 1);
}

TEST(ColorClusters, TingesAreTheVividColorOfEachHueFamily) {
    // Mostly grey, with an unmistakable green and a trace of red below half a percent.
    const std::vector<Rgb> pixels = join({repeat({120, 120, 122}, 800), repeat({60, 140, 70}, 150),
                                          repeat({40, 200, 60}, 46), repeat({200, 30, 30}, 4)});
    const std::vector<TingeColor> tinges = Colors::tingeColors(pixels, 3, 0.2);
    // The greys have a chroma of 2 and give no tinge, and red has 4 of 1000 pixels, or 0.4%, which
    // is too few.
    ASSERT_EQ(tinges.size(), 1u);
    // Both greens belong to one family. The one with the higher chroma stands for it, 200 - 40 =
    // 160 against 140 - 60 = 80, though it has fewer pixels. The share counts the family, (150 +
    // 46) / 1000 = 0.196.
    EXPECT_EQ(tinges[0].color, (Rgb{40, 200, 60}));
    EXPECT_DOUBLE_EQ(tinges[0].share, 0.196);
    EXPECT_DOUBLE_EQ(tinges[0].chroma, 160);
    EXPECT_TRUE(Colors::tingeColors(repeat({90, 90, 95}, 10), 3, 0.2).empty());
}

TEST(ColorClusters, HueAndFamilies) {
    // The channels are only 7 apart, too near to grey for a hue to mean anything.
    EXPECT_EQ(Colors::hueOf(100, 100, 107), std::nullopt);
    EXPECT_DOUBLE_EQ(*Colors::hueOf(255, 0, 0), 0);
    EXPECT_DOUBLE_EQ(*Colors::hueOf(0, 255, 0), 120);
    EXPECT_DOUBLE_EQ(*Colors::hueOf(0, 0, 255), 240);
    // Red is the largest channel and blue exceeds green, so the raw angle is -60 × 64 / 255, about
    // -15.06, and has to be wrapped to 344.94.
    EXPECT_DOUBLE_EQ(*Colors::hueOf(255, 0, 64), 360 - 60.0 * 64 / 255);
    // A family includes its lower bound: 15 already belongs to family 1, while 14.9 is still 0.
    // Family 0 spans the wrap at 360, and angles outside the circle are brought back first: -10
    // becomes 350 and 725 becomes 5.
    const std::pair<double, int> families[] = {{350, 0}, {14.9, 0}, {15, 1},    {45, 2},  {70, 3},
                                               {170, 4}, {260, 5},  {344.9, 5}, {-10, 0}, {725, 0}};
    for (const auto& [hue, family] : families)
        EXPECT_EQ(Colors::hueFamily(hue), family) << hue;
    EXPECT_EQ(Colors::hueFamilyNames().at(3), QStringLiteral("green"));
}

namespace {

TEST(ColorTexts, NormalisingHexTexts) {
    struct Case {
        const char* text;
        std::optional<QString> expected;
    };
    // Surrounding spaces, a missing # and upper case are accepted, and a three-digit text has each
    // digit doubled. A second # or a wrong length is refused, not repaired.
    const Case cases[] = {{" #ABC ", QStringLiteral("#aabbcc")},
                          {"FF8000", QStringLiteral("#ff8000")},
                          {"##abc", std::nullopt},
                          {"12345", std::nullopt},
                          {"#12g456", std::nullopt},
                          {"", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(Colors::normaliseHex(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_FALSE(Colors::normaliseHex(QStringLiteral("12\uff133")));
}

TEST(ColorTexts, FamiliesValuesAndRadii) {
    EXPECT_EQ(Colors::colorFamilyName("#ff0000"), QStringLiteral("red"));
    EXPECT_EQ(Colors::colorFamilyName("#00ff00"), QStringLiteral("green"));
    EXPECT_EQ(Colors::colorFamilyName("#3050d0"), QStringLiteral("blue"));
    EXPECT_FALSE(Colors::colorFamilyName("#808080"));
    EXPECT_FALSE(Colors::colorFamilyName("red"));
    EXPECT_DOUBLE_EQ(Colors::valueOf("#ff8000"), 1);
    // NaN marks an unreadable text. It compares unequal even to itself, so callers need isnan to
    // detect it.
    EXPECT_TRUE(std::isnan(Colors::valueOf("#zz")));
    EXPECT_DOUBLE_EQ(Colors::spanRadius({0, 0, 0}, 0.2), 9.6);
    // White is √3 × 255, about 441.67, away from black, and 0.2 of that is 88.33. Black itself
    // would get a radius of zero by this rule, so dark colours have a minimum.
    EXPECT_NEAR(Colors::spanRadius({255, 255, 255}, 0.2), 88.33, 0.01);
    EXPECT_DOUBLE_EQ(Colors::luminanceOf(255, 255, 255), 1);
    EXPECT_EQ(Colors::chromaOf(10, 200, 30), 190);
}

TEST(ColorTexts, StoredColourJson) {
    EXPECT_TRUE(Colors::storedColors(std::nullopt).empty());
    EXPECT_TRUE(Colors::storedColors(QString()).empty());
    EXPECT_EQ(Colors::storedColors(QStringLiteral(R"(["#102030"])")), std::vector<QString>{"#102030"});
    // Two layouts are read: a bare array, and an object whose colors come first and whose tinge
    // entries follow.
    EXPECT_EQ(
        Colors::storedColors(QStringLiteral(R"({"colors":["#102030"],"tinge":["#ff0000"],"shares":[1]})")),
        (std::vector<QString>{"#102030", "#ff0000"}));
    // An entry that is not a string is skipped without losing the others. An object without colors
    // gives nothing, even when it has a tinge.
    EXPECT_EQ(Colors::storedColors(QStringLiteral(R"({"colors":["#102030"],"tinge":[1]})")),
              std::vector<QString>{"#102030"});
    EXPECT_TRUE(Colors::storedColors(QStringLiteral(R"({"tinge":["#ff0000"]})")).empty());
    EXPECT_TRUE(Colors::storedColors(QStringLiteral(R"("#102030")")).empty());
    EXPECT_TRUE(Colors::storedColors(QStringLiteral("not json")).empty());
}

TEST(ColorTexts, PaletteOfBytesAndSortingByShare) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 30; ++i)
        bytes.insert(bytes.end(), {200, 40, 30, 255});
    for (int i = 0; i < 10; ++i)
        bytes.insert(bytes.end(), {20, 40, 200, 255});
    for (int i = 0; i < 50; ++i)
        bytes.insert(bytes.end(), {250, 250, 250, 255});
    // White has the most pixels, 50 of 90, but counts as ground, so the palette starts with the
    // red of 30 pixels and then the blue of 10.
    EXPECT_EQ(Colors::extractPalette(bytes, Colors::paletteSize, 4), (QStringList{"#c8281e", "#1428c8"}));
    // Colours 1 and 3 tie at 0.1 and must keep their input order behind colour 2, or the same
    // picture could list its tinges differently.
    const std::vector<TingeColor> sorted = Colors::stableSortedByShareDescending(
        {{{1, 0, 0}, 0.1, 0}, {{2, 0, 0}, 0.3, 0}, {{3, 0, 0}, 0.1, 0}});
    EXPECT_EQ(sorted[0].color.r, 2);
    EXPECT_EQ(sorted[1].color.r, 1);
    EXPECT_EQ(sorted[2].color.r, 3);
}

} // namespace
