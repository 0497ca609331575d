#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCore/Assessment/Validation.h"
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinUI/Kit/PanelField.h"
#include "TessarinUI/Kit/Theme.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

TEST(Theme, OnlyTheExactNameDarkGivesTheDarkSet) {
    EXPECT_EQ(Theme::named("dark"), Theme::dark());
    for (const char* name : {"Dark", "", "light", "night", " dark"})
        EXPECT_EQ(Theme::named(name), Theme::light()) << name;
    EXPECT_FALSE(Theme::light() == Theme::dark());
}

TEST(Theme, SharedColorsFollowTheirSets) {
    const Theme& light = Theme::light();
    EXPECT_EQ(light.ink, light.accent);
    EXPECT_EQ(light.ink, light.selected);
    EXPECT_EQ(light.line.rgb(), light.ink.rgb());
    EXPECT_NEAR(light.line.alphaF(), 0.13, 0.005);
    EXPECT_NEAR(light.chosen.alphaF(), 0.07, 0.005);
    const Theme& dark = Theme::dark();
    EXPECT_EQ(dark.onSelected, dark.ground);
    EXPECT_EQ(dark.ground, QColor("#0A0C12"));
    for (const auto& [color, opacity] : {std::pair{dark.line, 0.09},
                                         {dark.lineStrong, 0.16},
                                         {dark.accentSoft, 0.10},
                                         {dark.chosen, 0.10}}) {
        EXPECT_EQ(color.rgb(), QColor(Qt::white).rgb());
        EXPECT_NEAR(color.alphaF(), opacity, 0.005);
    }
    EXPECT_EQ(light.stage, dark.stage);
    EXPECT_EQ(light.overlay, dark.overlay);
    EXPECT_EQ(light.alert, QColor("#C2410C"));
    EXPECT_EQ(dark.alert, QColor("#FF5C38"));
}

TEST(Theme, LabelsAndLightsShareTheirGreenAndRed) {
    EXPECT_EQ(Theme::color(ColorLabel::green), QColor("#30D158"));
    EXPECT_EQ(Theme::color(LightOrPending::green), Theme::color(ColorLabel::green));
    EXPECT_EQ(Theme::selection, Theme::color(ColorLabel::green));
    EXPECT_EQ(Theme::color(LightOrPending::red), Theme::color(ColorLabel::red));
    EXPECT_EQ(Theme::color(LightOrPending::pending), QColor("#98A2B3"));
}

TEST(FieldPlaceholder, TheKeyWinsOverTheType) {
    struct Case {
        const char* key;
        FieldType type;
        const char* expected;
    };
    for (const Case& c :
         {Case{"excavation_year", FieldType::year, "e.g. 2019"},
          Case{"dc:description", FieldType::text, "What it is, in a sentence or two…"},
          Case{"depth", FieldType::number, "e.g. 12"}, Case{"found_on", FieldType::date, "YYYY-MM-DD"},
          Case{"era", FieldType::year, "e.g. 850"}, Case{"material", FieldType::select, "…"},
          Case{"colour", FieldType::vocab, "…"}})
        EXPECT_EQ(FieldPlaceholder::text(c.key, c.type), QString::fromUtf8(c.expected)) << c.key;
}

TEST(PanelField, TheFillDependsOnTheThemeName) {
    EXPECT_TRUE(panelFieldStyle(Theme::light()).contains("background: #FAFAFA"));
    EXPECT_TRUE(panelFieldStyle(Theme::dark()).contains("background: rgba(255,255,255,0.045)"));
    Theme renamed = Theme::dark();
    renamed.name = "light";
    EXPECT_TRUE(panelFieldStyle(renamed).contains("background: #FAFAFA"));
}

} // namespace
