/*
 * Checks how numbers become text and how they are rounded. Format::fixed writes a set number of
 * decimals, Format::trim the shortest text that still names the same double, and Format::jsRound
 * rounds to a whole number. Most checks run over tables of values chosen at the limits of binary
 * fractions, signs and ranges. The last test switches the C locale for the whole process and has
 * to put it back.
 */
#include "TessarinCore/Text/Format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

using namespace tessarin;

namespace {

struct FixedCase {
    double value;
    int decimals;
    const char* expected;
};

// Expected texts are JavaScript's toFixed, except for 1e21, which JavaScript writes in exponent form
// and we always write in plain digits.
const FixedCase fixedCases[] = {
    {1.005, 2, "1.00"},
    {9.995, 2, "9.99"},
    {9.9999, 2, "10.00"},
    {99.96, 1, "100.0"},
    {0.5, 0, "1"},
    {-0.004, 2, "-0.00"},
    {-0.0, 2, "0.00"},
    {2.5, 0, "3"},
    {-2.5, 0, "-3"},
    {1.45, 1, "1.4"},
    {0.000001, 3, "0.000"},
    {123.456, 5, "123.45600"},
    {1.255, 2, "1.25"},
    {8.345, 2, "8.35"},
    {-1.5, 0, "-2"},
    {0.05, 1, "0.1"},
    {1e-10, 12, "0.000000000100"},
    {4.35, 1, "4.3"},
    {3.14159, -1, "3"},
    {1e21, 2, "1000000000000000000000.00"},
    {999.5, 0, "1000"},
    {0.0, 0, "0"},
};

// The exact binary value is what gets rounded: 1.005 is stored slightly below its decimal text and
// gives 1.00, while 8.345 is stored slightly above and gives 8.35. True halves go away from zero,
// so -2.5 gives -3. A negative count of decimals is taken as 0.
TEST(FormatFixed, MatchesJavaScriptToFixed) {
    for (const auto& c : fixedCases)
        EXPECT_EQ(Format::fixed(c.value, c.decimals).toStdString(), c.expected)
            << c.value << " with " << c.decimals << " decimals";
}

TEST(FormatFixed, NonFiniteValuesAreNamed) {
    EXPECT_EQ(Format::fixed(std::nan(""), 2), "NaN");
    EXPECT_EQ(Format::fixed(std::numeric_limits<double>::infinity(), 2), "Infinity");
    EXPECT_EQ(Format::fixed(-std::numeric_limits<double>::infinity(), 0), "-Infinity");
}

TEST(FormatFixed, VeryLongCountsOnlyAddZeros) {
    const QString text = Format::fixed(0.5, 2000);
    // "0." and 2000 decimals make 2002 characters. One decimal is the 5, so the zeros are the
    // other 1999 and the one before the point.
    EXPECT_EQ(text.size(), 2002);
    EXPECT_TRUE(text.startsWith("0.5000"));
    EXPECT_EQ(text.count('0'), 2000);
}

// Halves go towards positive infinity: 2.5 gives 3, but -2.5 gives -2. The first value guards
// against adding 0.5 and rounding down, since that sum already becomes 1 in a double.
TEST(FormatJsRound, HalvesGoUpAndSmallValuesKeepTheirSign) {
    const struct {
        double value;
        double expected;
        bool negative; // the result's sign bit, so that -0 and 0 are told apart
    } cases[] = {
        {0.49999999999999994, 0, false},
        {-0.4, 0, true},
        {-2.5, -2, true},
        {2.5, 3, false},
        {-0.5, 0, false},
        {0.5, 1, false},
        {1.5, 2, false},
        {-1.5, -1, true},
        {4503599627370495.5, 4503599627370496, false},
        {-7.7, -8, true},
        {-0.0, 0, false},
    };
    for (const auto& c : cases) {
        const double rounded = Format::jsRound(c.value);
        EXPECT_EQ(rounded, c.expected) << c.value;
        EXPECT_EQ(std::signbit(rounded), c.negative) << c.value;
    }
    EXPECT_TRUE(std::isnan(Format::jsRound(std::nan(""))));
    EXPECT_EQ(Format::jsRound(-std::numeric_limits<double>::infinity()),
              -std::numeric_limits<double>::infinity());
}

TEST(FormatTrim, ShortestText) {
    // Exponents begin at 0.00001 on the small side and at 1e21 on the large one. Whole numbers
    // that fit in 64 signed bits are written digit for digit, as 1152921504606846976 is;
    // 9223372036854775808 is just too large, so its shortest digits are filled up with zeros.
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {5, "5"},
        {-0.0, "0"},
        {0.1, "0.1"},
        {0.0001, "0.0001"},
        {0.00001, "1e-5"},
        {1.5e-7, "1.5e-7"},
        {1e21, "1e+21"},
        {9007199254740993.0, "9007199254740992"},
        {9223372036854775808.0, "9223372036854776000"},
        {1152921504606846976.0, "1152921504606846976"},
        {1.2345678901234568e20, "123456789012345680000"},
        {123.456, "123.456"},
        {-12.75, "-12.75"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1e300, "1e+300"},
        {-1e-300, "-1e-300"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {std::nan(""), "NaN"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format::trim(c.value).toStdString(), c.expected) << c.expected;
}

} // namespace

namespace {

// Qt puts the C library in the user's locale; a decimal comma there must not reach number texts.
TEST(FormatFixed, IgnoresTheUsersDecimalComma) {
    // Copied into a string because the next call to setlocale may overwrite the text it returned.
    const std::string previous = setlocale(LC_ALL, nullptr);
    // A failed call leaves the locale as it was, so skipping here needs no restore.
    if (!setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
    const QString text = Format::fixed(1234.5678, 2);
    // Restored before the check, so the German locale does not reach later tests even if the check
    // fails.
    setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(text, "1234.57");
}

} // namespace
