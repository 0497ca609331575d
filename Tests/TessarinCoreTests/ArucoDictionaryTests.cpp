/*
 * Checks the table of marker words: a few entries against published values, then two properties of
 * the whole table, that each marker's words are successive quarter turns of one pattern and that
 * the closest two words differ in four bits.
 */
#include "TessarinCore/Markers/ArucoDictionary.h"

#include <gtest/gtest.h>

#include <bit>

using namespace tessarin;

namespace {

// The pattern turned 90° counter-clockwise: new (r, c) is old (c, 3 − r).
std::uint16_t turned(std::uint16_t word) {
    // Bit 15 is row 0, column 0, counting row by row. For r = 0, c = 0 the bit read is 15 − 3 =
    // 12, the old top right corner.
    std::uint16_t out = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if ((word >> (15 - (c * 4 + 3 - r))) & 1)
                out |= std::uint16_t(1u << (15 - (r * 4 + c)));
    return out;
}

} // namespace

TEST(ArucoDictionary, matchesPublishedWords) {
    const auto& codes = ArucoDictionary::codes();
    // Words of the published DICT_4X4_50 (OpenCV's aruco byte list read as big-endian pairs).
    EXPECT_EQ(codes[0], (ArucoDictionary::Words{46386, 60232, 19629, 4823}));
    EXPECT_EQ(codes[1], (ArucoDictionary::Words{3994, 25927, 23024, 58022}));
    EXPECT_EQ(codes[2], (ArucoDictionary::Words{13101, 56849, 46284, 34939}));
    EXPECT_EQ(codes[49], (ArucoDictionary::Words{20499, 45440, 51210, 397}));
}

TEST(ArucoDictionary, wordsAreTheTurnsOfTheUprightPattern) {
    for (const ArucoDictionary::Words& words : ArucoDictionary::codes())
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(turned(words[k]), words[(k + 1) % 4]);
}

TEST(ArucoDictionary, everyTwoWordsDifferInAtLeastFourBits) {
    const auto& codes = ArucoDictionary::codes();
    int closest = 16;
    // a / 4 is the marker and a % 4 its turn, so a marker is also compared with its own turns.
    for (int a = 0; a < 200; ++a)
        for (int b = a + 1; b < 200; ++b)
            closest = std::min(closest, std::popcount(unsigned(codes[a / 4][a % 4] ^ codes[b / 4][b % 4])));
    EXPECT_EQ(closest, 4);
}
