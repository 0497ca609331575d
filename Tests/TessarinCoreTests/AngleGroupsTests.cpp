/*
 * Checks how shots are chained into groups by time and colour agreement, along with the time and
 * palette helpers. Candidates come from shot, whose defaults match each other, so a case spells
 * out only what differs; after places them in seconds from one base time, and idsOf reduces groups
 * to ids for comparison. Because after itself goes through parseTime and isoString, the grouping
 * cases rest on what the time test checks.
 */
#include "TessarinCore/Similarity/AngleGroups.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

const QString base = QStringLiteral("2024-05-01T10:15:30.000Z");

AngleCandidate shot(std::int64_t id, std::optional<QString> at, QStringList colors = {"#8a5a3c", "#402a20"},
                    std::optional<int> width = 6000, std::optional<int> height = 4000,
                    std::optional<QString> camera = QStringLiteral("NIKON D850")) {
    return {id, std::move(camera), width, height, std::move(at), std::move(colors)};
}

QString after(double seconds) {
    // Parsed times are in milliseconds, hence the factor of 1000: after(90.001) lies one
    // millisecond beyond after(90). The dereference needs base to be readable.
    return AngleGroups::isoString(*AngleGroups::parseTime(base) + seconds * 1000);
}

std::vector<std::vector<std::int64_t>> idsOf(const std::vector<AngleGroup>& groups) {
    std::vector<std::vector<std::int64_t>> ids;
    for (const AngleGroup& group : groups)
        ids.push_back(group.ids);
    return ids;
}

} // namespace

TEST(AngleGroupsTime, IsoTextsReadAndWriteBack) {
    EXPECT_EQ(AngleGroups::isoString(1714558530250), QStringLiteral("2024-05-01T10:15:30.250Z"));
    EXPECT_EQ(AngleGroups::parseTime(QStringLiteral("2024-05-01T10:15:30.250Z")), 1714558530250.0);
    // 12:15:30 at two hours ahead of UTC is 10:15:30 UTC, so this is the instant above less its
    // 250 ms.
    EXPECT_EQ(AngleGroups::parseTime(QStringLiteral("2024-05-01T12:15:30+02:00")), 1714558530000.0);
    // A time before 1970 must borrow from the whole second, giving .999 of the previous one and
    // not a negative fraction.
    EXPECT_EQ(AngleGroups::isoString(-1), QStringLiteral("1969-12-31T23:59:59.999Z"));
    // A date alone, a time without a zone and a space in place of the T are all refused.
    for (const char* text : {"", "2024-05-01", "2024-05-01T10:15:30", "yesterday", "2024-05-01 10:15:30Z"})
        EXPECT_EQ(AngleGroups::parseTime(QString::fromLatin1(text)), std::nullopt) << text;
    EXPECT_EQ(AngleGroups::parseTime(std::nullopt), std::nullopt);
}

TEST(AngleGroupsPalette, ToleranceGrowsWithTheColorsBrightness) {
    // The bright reds differ by 15 in one channel and match; the dark greys below differ by 16 in
    // each channel and do not.
    EXPECT_EQ(AngleGroups::paletteAgreement({"#ff0000"}, {"#f00000"}), 1);
    EXPECT_EQ(AngleGroups::paletteAgreement({"#101010"}, {"#202020"}), 0);
    EXPECT_EQ(AngleGroups::paletteAgreement({}, {"#202020"}), 0);
    // Half of one side matches; the unreadable text still counts in its side.
    EXPECT_EQ(AngleGroups::paletteAgreement({"#ff0000", "nonsense"}, {"#ff0000"}), 0.5);
}

TEST(AngleGroups, ConsecutiveShotsChainAndBreaks) {
    struct Case {
        const char* name;
        std::vector<AngleCandidate> candidates;
        double agreement;
        std::vector<std::vector<std::int64_t>> groups;
    };
    // The gap is measured between neighbours: shots at 0, 80 and 160 seconds form one group
    // although the ends are 160 apart. Shots without a readable time are left out and do not break
    // the run around them, and a shot left alone forms no group. Empty palettes agree by 0, which
    // passes only when the required agreement is 0 as well.
    const Case cases[] = {
        {"chain beyond the gap",
         {shot(1, after(0)), shot(2, after(80)), shot(3, after(160))},
         0.6,
         {{1, 2, 3}}},
        {"exactly the gap", {shot(1, after(0)), shot(2, after(90))}, 0.6, {{1, 2}}},
        {"just past the gap", {shot(1, after(0)), shot(2, after(90.001))}, 0.6, {}},
        {"turned camera", {shot(1, after(0)), shot(2, after(10), {"#8a5a3c"}, 4000, 6000)}, 0.6, {}},
        {"other camera", {shot(1, after(0)), shot(2, after(10), {"#8a5a3c"}, 6000, 4000, "EOS R5")}, 0.6, {}},
        {"no time",
         {shot(1, after(0)), shot(2, std::nullopt), shot(3, QStringLiteral("soon")), shot(4, after(30))},
         0.6,
         {{1, 4}}},
        {"no colours", {shot(1, after(0), {}), shot(2, after(5), {})}, 0.6, {}},
        {"no colours, no floor", {shot(1, after(0), {}), shot(2, after(5), {})}, 0, {{1, 2}}},
        {"sorted by time", {shot(5, after(30)), shot(6, after(0)), shot(7, after(500))}, 0.6, {{6, 5}}},
        {"lone shot", {shot(1, after(0))}, 0.6, {}},
        {"other colours break the run",
         {shot(1, after(0)), shot(2, after(10), {"#1030c0"}), shot(3, after(20), {"#1030c0"})},
         0.6,
         {{2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The gap of 90 seconds is inclusive. The comparison is exact in order too, so ids must
        // come back by time: 5 at 30 s and 6 at 0 s give 6, 5.
        EXPECT_EQ(idsOf(AngleGroups::angleGroups(c.candidates, 90, c.agreement)), c.groups);
    }
}

TEST(AngleGroups, GroupCarriesItsFirstAndLastTimes) {
    // The second shot is at 10:16:00 UTC, 30 seconds after the first. Its group's end must be
    // written in UTC form, not as the text that came in.
    const std::vector<AngleGroup> groups = AngleGroups::angleGroups(
        {shot(1, after(0)), shot(2, QStringLiteral("2024-05-01T12:16:00+02:00"))}, 90, 0.6);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].from, base);
    EXPECT_EQ(groups[0].to, QStringLiteral("2024-05-01T10:16:00.000Z"));
}
