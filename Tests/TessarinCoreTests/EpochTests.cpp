/*
 * Checks how an object is placed in eras from its period text and its years. Epochs::of looks for
 * era words in the period first and turns to the years only when it finds none. Year texts are
 * read by Epochs::year, whose own rules the last test pins down. The ranges in the table are
 * half-open, and the selection by years builds on that.
 */
#include "TessarinCore/Metadata/Epoch.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

using Eras = std::set<Epoch>;

// Passes no period, so the years alone decide.
Eras ofYears(std::optional<QString> from, std::optional<QString> to) {
    return Epochs::of(std::nullopt, from, to);
}

} // namespace

TEST(Epoch, Table) {
    EXPECT_EQ(Epochs::allCases().size(), 5u);
    EXPECT_EQ(name(Epoch::medieval), "Medieval");
    EXPECT_EQ(hex(Epoch::bronze), 0x3A035Eu);
    EXPECT_EQ(years(Epoch::historic), (YearRange{1520, 2026}));
    // Raw values run from 0 to 4 in order of time; both neighbours of that range are refused.
    EXPECT_EQ(epochFromRaw(2), Epoch::iron);
    EXPECT_FALSE(epochFromRaw(5));
    EXPECT_FALSE(epochFromRaw(-1));
    EXPECT_LT(Epoch::stone, Epoch::bronze);
    // The eras follow each other without gaps.
    for (size_t i = 1; i < Epochs::allCases().size(); ++i)
        EXPECT_EQ(years(Epochs::allCases()[i - 1]).end, years(Epochs::allCases()[i]).first);
}

TEST(Epoch, PeriodWordsWinOverYears) {
    struct Case {
        const char* period;
        Eras eras;
    };
    // Upper case and decomposed letters must match too, and one text may give two eras, as
    // "Post-medieval" does.
    for (const Case& c : std::vector<Case>{
             {"Vikingatid", {Epoch::iron}},
             {"Late Iron Age", {Epoch::iron}},
             {"Neolithic", {Epoch::stone}},
             {"Post-medieval", {Epoch::medieval, Epoch::historic}},
             {"BRONSÅLDER", {Epoch::bronze}},
             {"Yngre järnålder", {Epoch::iron}},
             // The same words typed with a combining ring.
             {"Yngre ja\u0308rna\u030Alder", {Epoch::iron}},
             {"Unknown", {}},
         })
        EXPECT_EQ(Epochs::of(QString::fromUtf8(c.period), std::nullopt, std::nullopt), c.eras) << c.period;
    // The word wins although 1200 to 1300 is medieval; in the next line no word is recognised, so
    // the same years count.
    EXPECT_EQ(Epochs::of(QStringLiteral("Bronze Age"), "1200", "1300"), Eras{Epoch::bronze});
    EXPECT_EQ(Epochs::of(QStringLiteral("Unknown"), "1200", "1300"), Eras{Epoch::medieval});
}

TEST(Epoch, YearsSelectErasByHalfOpenRanges) {
    struct Case {
        std::optional<QString> from;
        std::optional<QString> to;
        Eras eras;
    };
    // The end year is exclusive: -2000 to -1700 is stone only, because bronze begins at -1700.
    // Reversed years are put in order, a single year stands for itself, and a text that is not a
    // year counts as absent. Years beyond the table select nothing, but a span reaching past both
    // ends still selects the eras it covers.
    const std::vector<Case> cases{
        {"-500", std::nullopt, {Epoch::iron}},
        {"-1700", "-1500", {Epoch::bronze}},
        {"-2000", "-1700", {Epoch::stone}},
        {"1000", "1100", {Epoch::iron, Epoch::medieval}},
        {"1100", "1000", {Epoch::iron, Epoch::medieval}},
        {"1050", std::nullopt, {Epoch::medieval}},
        {"1520", std::nullopt, {Epoch::historic}},
        {"2025", std::nullopt, {Epoch::historic}},
        {"2026", std::nullopt, {}},
        {"-10001", std::nullopt, {}},
        {"-10000", std::nullopt, {Epoch::stone}},
        {std::nullopt, "1300", {Epoch::medieval}},
        {"-20000", "3000", {Epoch::stone, Epoch::bronze, Epoch::iron, Epoch::medieval, Epoch::historic}},
        {std::nullopt, std::nullopt, {}},
        {"c. 1200", "nonsense", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ofYears(c.from, c.to), c.eras)
            << (c.from ? c.from->toStdString() : "-") << " " << (c.to ? c.to->toStdString() : "-");
}

TEST(Epoch, YearRule) {
    struct Case {
        std::optional<QString> text;
        std::optional<qint64> year;
    };
    // The whole text must be one decimal number, with spaces and tabs allowed around it but no
    // line break. Halves round away from zero, so -500.5 gives -501. A value must also fit in 64
    // bits: 9e18 does, while 1e19 is above the limit of about 9.22e18.
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt},
        {" 1200\t", 1200},
        {"1200.5", 1201},
        {"-500.5", -501},
        {"+12", 12},
        {"1.2e3", 1200},
        {".5", 1},
        {"c. 1200", std::nullopt},
        {"1200-1300", std::nullopt},
        {"1200\n", std::nullopt},
        {"", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e400", std::nullopt},
        {"-1e400", std::nullopt},
        {"1e19", std::nullopt},
        {"9e18", 9000000000000000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Epochs::year(c.text), c.year) << (c.text ? c.text->toStdString() : "(absent)");
}
