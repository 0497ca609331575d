/*
 * Compares the file-name letters and view codes that the library gives with literal expected
 * values. A table of cases drives AngleLetters::filename, which works on letters alone, while
 * filenameForCodes is given codes that first have to become letters. The ViewSides tests cover the
 * way between codes, letters, older names and archive values. The tests share no state, so they
 * may run in any order.
 */
#include "TessarinCore/Angles/AngleLetters.h"
#include "TessarinCore/Angles/ViewSides.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

struct RewriteCase {
    const char* name;
    // Letters that may be taken off the end of the stem, where they stand after an underscore.
    // With {"U", "D"}, "jar_D_U.tif" loses its last "_U" and keeps "_D".
    QStringList from;
    // The letter to put on, or nullopt to put none on. A name that already ends in it is left
    // alone: "find12_L.jpg" does not become "find12_L_L.jpg".
    std::optional<QString> to;
    const char* expected;
};

class AngleLetterRewrites : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(AngleLetterRewrites, giveTheExpectedName) {
    const auto& c = GetParam();
    EXPECT_EQ(AngleLetters::filename(c.name, c.from, c.to), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    AngleLetters, AngleLetterRewrites,
    ::testing::Values(RewriteCase{"find12.jpg", {}, std::nullopt, "find12.jpg"},
                      RewriteCase{"find12.jpg", {}, "L", "find12_L.jpg"},
                      RewriteCase{"find12_L.jpg", {}, "L", "find12_L.jpg"},
                      RewriteCase{"jar_A.tif", {"A"}, "F", "jar_F.tif"},
                      RewriteCase{"jar_U.tif", {"U", "D"}, "B", "jar_B.tif"},
                      RewriteCase{
                          "jar_D_U.tif", {"U", "D"}, std::nullopt, "jar_D.tif"}, // only one letter goes
                      RewriteCase{"_U.jpg", {"U"}, std::nullopt, "_U.jpg"},      // nothing would be left
                      RewriteCase{".jpg", {}, "L", ".jpg_L"}, // a leading dot is no extension
                      RewriteCase{"scan", {}, "T", "scan_T"},
                      RewriteCase{"a.b.c_F.png", {"F"}, "ATL", "a.b.c_ATL.png"},
                      RewriteCase{"vase_DFL.png", {"DFL"}, "ATL", "vase_ATL.png"}));

TEST(ViewSides, letterOfEachCode) {
    const std::vector<std::pair<QString, QString>> letters = {
        {"front", "F"}, {"back", "B"},  {"top", "T"},   {"down", "D"},  {"left", "L"},
        {"right", "R"}, {"atl", "ATL"}, {"atr", "ATR"}, {"adl", "ADL"}, {"adr", "ADR"}};
    for (const auto& [code, letter] : letters)
        EXPECT_EQ(ViewSides::letter(code), letter) << code.toStdString();
    EXPECT_EQ(ViewSides::letter(std::nullopt), std::nullopt);
    // Codes are matched with their case, so "Front" has no letter although "front" gives F.
    EXPECT_EQ(ViewSides::letter(QStringLiteral("Front")), std::nullopt);
    EXPECT_EQ(ViewSides::letter(QStringLiteral("detail")), std::nullopt);
}

TEST(ViewSides, olderNamesBecomeCodes) {
    EXPECT_EQ(ViewSides::legacy().size(), 12u);
    // The older names overlap the codes with other meanings: "top" becomes "front", and "front"
    // becomes "top". Converting a value twice would therefore turn it into a different view.
    EXPECT_EQ(ViewSides::fromLegacy("top"), "front");
    EXPECT_EQ(ViewSides::fromLegacy("under"), "back");
    EXPECT_EQ(ViewSides::fromLegacy("front"), "top");
    EXPECT_EQ(ViewSides::fromLegacy("back"), "down");
    EXPECT_EQ(ViewSides::fromLegacy("diagonal-back-right"), "adr");
    // A value that is not an older name comes back unchanged.
    EXPECT_EQ(ViewSides::fromLegacy("Top"), "Top");
    EXPECT_EQ(ViewSides::fromLegacy("atl"), "atl");
}

} // namespace

TEST(ViewSides, allCodesInTheirOfferedOrder) {
    const std::vector<QString> expected = {"front", "back", "top", "down", "left",
                                           "right", "atl",  "atr", "adl",  "adr"};
    EXPECT_EQ(ViewSides::all(), expected);
}

TEST(AngleLetters, codesBecomeTheirLettersAndOtherLabelsNone) {
    EXPECT_EQ(AngleLetters::filenameForCodes("sherd-14_F.jpg", QString("front"), QString("back")),
              "sherd-14_B.jpg");
    // "detail" has no letter, so the old _F goes and nothing takes its place.
    EXPECT_EQ(AngleLetters::filenameForCodes("sherd-14_F.jpg", QString("front"), QString("detail")),
              "sherd-14.jpg");
    EXPECT_EQ(AngleLetters::filenameForCodes("sherd-14.jpg", QString("detail"), QString("atl")),
              "sherd-14_ATL.jpg");
    // Without an old code no letter is taken off, even though the name ends in one.
    EXPECT_EQ(AngleLetters::filenameForCodes("sherd-14_F.jpg", std::nullopt, std::nullopt), "sherd-14_F.jpg");
}

TEST(ViewSides, sidesAndTranslations) {
    ASSERT_EQ(ViewSides::sides().size(), 10u);
    // The flag turns between index 5 and index 6, which are "right" and "atl" in the order of
    // all().
    EXPECT_FALSE(ViewSides::sides()[5].isAngle);
    EXPECT_TRUE(ViewSides::sides()[6].isAngle);
    for (const ViewSide& view : ViewSides::sides())
        EXPECT_EQ(view.exportCode(), view.code.toUpper());
    EXPECT_FALSE(ViewSides::exportCode(QString("Front")));
    EXPECT_EQ(ViewSides::exportCode(QString("atl")), "ATL");
    EXPECT_EQ(ViewSides::name("diagonal-front_left"), "Diagonal front left");
    EXPECT_EQ(ViewSides::toSeptember23("top"), "front");
    // Blanks and case do not count here: " dfl " is read as DFL, the older letters of "atl".
    EXPECT_EQ(ViewSides::fromArchive(QString(" dfl "), 2), "atl");
    EXPECT_EQ(ViewSides::fromArchive(QString("Front"), 2), "front");
    // Without a version the value is read as an older name, so the same "Front" that gave "front"
    // under version 2 now gives "top".
    EXPECT_EQ(ViewSides::fromArchive(QString("Front"), std::nullopt), "top");
    // An unknown label loses its outer blanks but keeps its capital.
    EXPECT_EQ(ViewSides::fromArchive(QString(" Oddly "), 2), "Oddly");
    EXPECT_FALSE(ViewSides::fromArchive(QString("  "), 2));
}
