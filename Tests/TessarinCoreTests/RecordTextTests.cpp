/*
 * Checks the exact text produced by the helpers that quote and escape values for CSV, XML and
 * JSON, and the rules by which numbers, coordinates and years are read from metadata. Most tests
 * run a table of inputs or compare single calls with literal results, and a helper that finds no
 * usable value is expected to return an empty optional. The tests share no state, so their order
 * does not matter.
 */
#include "QStringPrinter.h"
#include "TessarinCore/Records/JSONDocument.h"
#include "TessarinCore/Records/RecordText.h"
#include "TessarinCore/Text/XmlEscape.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessarin;

namespace {

struct TextCase {
    QString input;
    QString expected;
};

// A leading sign is guarded with an apostrophe unless the whole cell is a number: "-5" and "+1e3"
// stay as they are, while "-x" and "- 5" do not. Where a cell also needs quotes, the apostrophe
// goes inside them, since a reader strips the quotes before it looks at the first character.
TEST(RecordText, CsvCellGuardsFormulasAndQuotesSeparators) {
    const std::vector<TextCase> cases = {
        {"-5", "-5"},
        {"-12.5", "-12.5"},
        {"+1e3", "+1e3"},
        {"-x", "'-x"},
        {"@home", "'@home"},
        {"=SUM(A1)", "'=SUM(A1)"},
        {"\tTab", "\"'\tTab\""},
        {"\rx", "\"'\rx\""},
        {"- 5", "'- 5"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"", ""},
        {"plain", "plain"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Exporters::csvCell(c.input), c.expected) << c.input.toStdString();
}

// Readers that split at a semicolon or a tab, or take each line of a quoted cell on its own, and
// spreadsheets that fold fullwidth signs, all start a formula where one of these cells would.
TEST(RecordText, CsvCellGuardsFormulasWhereverAReaderStartsACell) {
    // The guard applies to each line of a cell separately, so "x\n-5" keeps its number while
    // "x\n\n-y" is guarded after the blank line. After a semicolon or tab within a line, quoting
    // alone is expected. A fullwidth sign counts only at the start of a line: "a＝b" stays
    // untouched.
    const std::vector<TextCase> cases = {
        {"a;=1+1", "\"a;=1+1\""},
        {"a\t=1+1", "\"a\t=1+1\""},
        {"x\n=1+1", "\"x\n'=1+1\""},
        {"x\r\n@cmd", "\"x\r\n'@cmd\""},
        {"x\r+y", "\"x\r'+y\""},
        {"x\n\n-y", "\"x\n\n'-y\""},
        {"x\n-5", "\"x\n-5\""},
        {"=a\n=b", "\"'=a\n'=b\""},
        {QString::fromUtf8("＝1+1"), QString::fromUtf8("'＝1+1")},
        {QString::fromUtf8("＋cmd"), QString::fromUtf8("'＋cmd")},
        {QString::fromUtf8("－cmd"), QString::fromUtf8("'－cmd")},
        {QString::fromUtf8("＠SUM(A1)"), QString::fromUtf8("'＠SUM(A1)")},
        {QString::fromUtf8("x\n＝1"), QString::fromUtf8("\"x\n'＝1\"")},
        {QString::fromUtf8("a＝b"), QString::fromUtf8("a＝b")},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Exporters::csvCell(c.input), c.expected) << c.input.toStdString();
}

// A digit cannot begin an XML name, hence "_3D", and an empty text still has to give a usable
// name. An e followed by a combining accent counts as one letter and gives a single underscore, as
// does a CR LF pair.
TEST(RecordText, XmlNameKeepsAsciiLettersAndDigits) {
    const std::vector<TextCase> cases = {
        {"", "_"},          {"_x", "_x"},
        {"Åre", "_re"},     {"Bit depth", "Bit_depth"},
        {"3D", "_3D"},      {"ISO-Speed", "ISO_Speed"},
        {"e\u0301x", "_x"}, {"a\r\nb", "a_b"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Exporters::xmlName(c.input), c.expected) << c.input.toStdString();
}

TEST(RecordText, XmlEscapeReplacesMarkupAndDropsCharactersXmlForbids) {
    EXPECT_EQ(xmlEscape("<a href=\"x\">&'</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;'&lt;/a&gt;");
    // The literal is split after each hex escape because the next letter is itself a hex digit:
    // "\x01b" would be read as one character. Tab, line feed and carriage return are control
    // characters that XML allows, so they stay.
    EXPECT_EQ(xmlEscape(QString::fromUtf8("a\x01"
                                          "b\x0b"
                                          "c\x1f"
                                          "d\te\nf\rg")),
              "abcd\te\nf\rg");
    QString withSurrogates = QStringLiteral("x");
    withSurrogates += QChar(0xD800);
    withSurrogates += QStringLiteral("y\U0001F600");
    withSurrogates += QChar(0xFFFE);
    EXPECT_EQ(xmlEscape(withSurrogates), QStringLiteral("xy\U0001F600"));
}

TEST(RecordText, JsonStringsEscapeControlCharacters) {
    const QString text = QStringLiteral("a\"b\\c/\n\t\r\f\b\x1b") + QStringLiteral("ö");
    EXPECT_EQ(Exporters::jsonString(text), QStringLiteral("\"a\\\"b\\\\c/\\n\\t\\r\\u000c\\u0008\\u001bö\""));
    EXPECT_EQ(JSONDocument::quote(text), QStringLiteral("\"a\\\"b\\\\c/\\n\\t\\r\\f\\b\\u001bö\""));
}

TEST(RecordText, JsonObjectSortsKeysByCodePoint) {
    EXPECT_EQ(Exporters::jsonObject({}), "{}");
    // Capital B (U+0042) comes before a (U+0061), and Ä (U+00C4) after b, whatever the order of
    // the input or the locale.
    EXPECT_EQ(Exporters::jsonObject({{"b", "2"}, {"B", "1"}, {"Ä", "3"}, {"a", "x\"y"}}),
              QStringLiteral("{\"B\":\"1\",\"a\":\"x\\\"y\",\"b\":\"2\",\"Ä\":\"3\"}"));
}

TEST(RecordText, StrictNumberReadsOnlyWholeTexts) {
    EXPECT_EQ(Exporters::strictNumber("12.5"), 12.5);
    EXPECT_EQ(Exporters::strictNumber("-1e3"), -1000);
    EXPECT_EQ(Exporters::strictNumber("0x10"), 16);
    // Infinity counts as a number here, so callers that need a finite value must check for it
    // themselves, as the coverage and coordinate tests below expect.
    EXPECT_TRUE(std::isinf(*Exporters::strictNumber("inf")));
    for (const char* text : {"", " 1", "1 ", "1,5", "abc", "\n1", "1\n", "--1"})
        EXPECT_FALSE(Exporters::strictNumber(QString::fromLatin1(text))) << text;
}

TEST(RecordText, SpatialCoverageNeedsBothCoordinatesInRange) {
    using M = std::map<QString, QString>;
    // Coordinates are written with five decimals, so 55.604512 becomes 55.60451. The place name
    // loses its line break, although a line break within a coordinate makes the whole result
    // empty.
    EXPECT_EQ(Exporters::spatialCoverage(
                  M{{"find_lat", "55.604512"}, {"find_lon", "13.000244"}, {"find_place", " Sandby\n"}}),
              "north=55.60451; east=13.00024; name=Sandby");
    EXPECT_EQ(Exporters::spatialCoverage(M{{"find_lat", " 55.5 "}, {"find_lon", "-180"}}),
              "north=55.50000; east=-180.00000");
    // Half a unit in the fifth decimal rounds up to 0.00001 and does not vanish to zero.
    EXPECT_EQ(Exporters::spatialCoverage(M{{"find_lat", "0.000005"}, {"find_lon", "2.5"}}),
              "north=0.00001; east=2.50000");
    EXPECT_FALSE(Exporters::spatialCoverage(M{{"find_lat", "91"}, {"find_lon", "13"}}));
    EXPECT_FALSE(Exporters::spatialCoverage(M{{"find_lat", "55"}, {"find_lon", "-180.5"}}));
    EXPECT_FALSE(Exporters::spatialCoverage(M{{"find_lat", "55.5\n"}, {"find_lon", "13"}}));
    EXPECT_FALSE(Exporters::spatialCoverage(M{{"find_lat", "nan"}, {"find_lon", "13"}}));
    EXPECT_FALSE(Exporters::spatialCoverage(M{{"find_lat", "55"}}));
}

TEST(RecordText, TemporalCoveragePadsYearsAndFallsBackToThePeriod) {
    using M = std::map<QString, QString>;
    // Years are cut toward zero and padded to four digits without counting the sign: 1999.9 gives
    // 1999 and -0.5 gives 0000. A blank bound counts as absent and gives "..", but text that is no
    // number gives 0000. The last digit of -12345678901234567 changes because doubles of that size
    // are two apart. The period's name is used only when both bounds are absent.
    const std::vector<std::pair<M, std::optional<QString>>> cases = {
        {{{"period_from", "-500"}, {"period_to", "50"}}, QStringLiteral("-0500/0050")},
        {{{"period_from", "1999.9"}}, QStringLiteral("1999/..")},
        {{{"period_from", "  "}, {"period_to", "1200"}}, QStringLiteral("../1200")},
        {{{"period_to", "12000"}}, QStringLiteral("../12000")},
        {{{"period_from", "about 1200"}, {"period_to", "-0.5"}}, QStringLiteral("0000/0000")},
        // Years a 64-bit whole number cannot hold, and non-finite years, read as no number; larger
        // years within it keep their digits, as near as a double holds them.
        {{{"period_from", "inf"}, {"period_to", "1e300"}}, QStringLiteral("0000/0000")},
        {{{"period_from", "9.3e18"}}, QStringLiteral("0000/..")},
        {{{"period_from", "1e16"}, {"period_to", "-12345678901234567"}},
         QStringLiteral("10000000000000000/-12345678901234568")},
        {{{"period_from", "9007199254740991"}}, QStringLiteral("9007199254740991/..")},
        {{{"period", "Viking Age"}}, QStringLiteral("Viking Age")},
        {{{"period", ""}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& [values, expected] : cases)
        EXPECT_EQ(Exporters::temporalCoverage(values), expected);
}

// The limits themselves are valid, -90 and 180 included. Minus infinity parses as a number and is
// then refused by the range.
TEST(RecordText, FindCoordinatesTrimSpacesAndTabsOnly) {
    EXPECT_EQ(FindCoordinate::latitude(QStringLiteral("\t-90 ")), -90);
    EXPECT_EQ(FindCoordinate::longitude(QStringLiteral("180")), 180);
    EXPECT_FALSE(FindCoordinate::latitude(QStringLiteral("90.0001")));
    EXPECT_FALSE(FindCoordinate::latitude(QStringLiteral("\n12")));
    EXPECT_FALSE(FindCoordinate::longitude(QStringLiteral("-inf")));
    EXPECT_FALSE(FindCoordinate::longitude(std::nullopt));
}

// Two spaces count as a value and come back unchanged, so callers that want blank text skipped
// must trim it first.
TEST(RecordText, FirstNonEmptyDoesNotTrim) {
    EXPECT_EQ(Exporters::firstNonEmpty({std::nullopt, QString(), QStringLiteral("  "), QStringLiteral("x")}),
              QStringLiteral("  "));
    EXPECT_FALSE(Exporters::firstNonEmpty({std::nullopt, QString()}));
    EXPECT_EQ(Exporters::arkResolverUrl("ark:/1/2"), Exporters::arkResolverBase() + "ark:/1/2");
}

TEST(JSONDocumentWriter, WritesOrderedMembersAndDropsOmitted) {
    using J = JSONDocument;
    EXPECT_EQ(J::array({}).stringify(), "[]");
    EXPECT_EQ(J::object({}).stringify(), "{}");
    // A string made from nullopt behaves like an omitted value and takes its key with it, whereas
    // an empty string is kept, as the "z" member below shows.
    EXPECT_EQ(J::object({{"a", J::omitted()}, {"b", J::string(std::nullopt)}}).stringify(), "{}");
    EXPECT_EQ(J::omitted().stringify(), "");
    // JSON has no NaN, so null stands in for it.
    EXPECT_EQ(J::number(NAN).stringify(), "null");
    EXPECT_EQ(J::number(-0.0).stringify(), "0");

    // Members keep the order given, z before a, unlike the sorted jsonObject. An omitted value
    // inside an array becomes null, so later items keep their positions; that is the first of the
    // two nulls expected below. Empty arrays and objects stay on one line.
    const J document = J::object({
        {"z", J::string(QStringLiteral(""))},
        {"a",
         J::array({J::number(1.5), J::omitted(), J::null(), J::boolean(false), J::array({}), J::object({})})},
        {"n", J::null()},
        {"o", J::object({{"k", J::number(1e-7)}})},
    });
    EXPECT_EQ(document.stringify(), QStringLiteral("{\n"
                                                   "  \"z\": \"\",\n"
                                                   "  \"a\": [\n"
                                                   "    1.5,\n"
                                                   "    null,\n"
                                                   "    null,\n"
                                                   "    false,\n"
                                                   "    [],\n"
                                                   "    {}\n"
                                                   "  ],\n"
                                                   "  \"n\": null,\n"
                                                   "  \"o\": {\n"
                                                   "    \"k\": 1e-7\n"
                                                   "  }\n"
                                                   "}"));
}

} // namespace
