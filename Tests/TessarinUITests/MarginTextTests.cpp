/*
 * Checks that the help text of a height margin, and the lengths and percentages around it, agree
 * with the figures behind them. The first test computes one margin and hands the settings' own
 * formatter to the help text, so both write millimetres alike; the second goes through rounding
 * and unit conversion without a margin.
 */
#include "TessarinCore/Scale/HeightMargin.h"
#include "TessarinCore/Text/MeasureSettings.h"
#include "TessarinUI/Measure/MarginViews.h"

#include <gtest/gtest.h>

using namespace tessarin;

TEST(MarginTextTest, aCorrectedMarginExplainsItsFigures) {
    // Half of the depth of 40 is 20, which seen from 400 leaves a distance of 380: 20 / 380 gives
    // the 5.3 % expected below.
    const HeightMargin margin =
        HeightMargin::compute(HeightMargin::Plane::surface, 0.006, 40.0, 400.0, false, true);
    ASSERT_EQ(margin.state, HeightMargin::State::corrected);
    const MeasureSettings settings;
    ASSERT_TRUE(margin.margin(100));
    // This agrees with the two parts named in the help, taken as squares: 1.2² + 5.77² is about
    // 34.8, whose root is 5.90 % of 100 mm.
    EXPECT_EQ(settings.format(*margin.margin(100), "mm"), "5.90 mm");
    const QString help =
        MarginText::help(margin, false, [&](double mm) { return settings.format(mm, "mm"); });
    EXPECT_TRUE(
        help.contains("so it measures large — by 5.3 % at half the depth, seen from about 400.00 mm."))
        << help.toStdString();
    EXPECT_TRUE(help.contains("the scale's own (± 1.2 %)")) << help.toStdString();
    EXPECT_TRUE(help.contains("where the outline lies in the depth (± 5.8 %)")) << help.toStdString();
    EXPECT_FALSE(help.contains("lens"));

    // The copy keeps the computed figures, yet no help is written from them while the state says a
    // depth is needed.
    HeightMargin needs = margin;
    needs.state = HeightMargin::State::needsDepth;
    EXPECT_TRUE(MarginText::help(needs, true, [](double) { return QString(); }).isEmpty());
}

TEST(MarginTextTest, percentagesAndLengthsAreWrittenAsTheUserReadsThem) {
    EXPECT_EQ(MarginText::percent(0.85), "0.85 %");
    EXPECT_EQ(MarginText::percent(2.94), "2.9 %");
    EXPECT_EQ(MarginText::percent(12.4), "12 %");

    struct Case {
        MeasureSettings::LengthUnit unit;
        int decimals;
        double value;
        QString stored;
        QString shown;
    };
    // 250 mm² is 2.5 cm² and is written as 3, so a half is rounded up here and not to the even
    // neighbour. Angles pass through whatever length unit is set, and pixels have no length to
    // convert.
    const Case cases[] = {
        {MeasureSettings::LengthUnit::mm, 2, 120.5, "mm", "120.50 mm"},
        {MeasureSettings::LengthUnit::cm, 1, 120.5, "mm", "12.1 cm"},
        {MeasureSettings::LengthUnit::cm, 0, 250, "mm²", "3 cm²"},
        {MeasureSettings::LengthUnit::inch, 2, 25.4, "mm", "1.00 in"},
        {MeasureSettings::LengthUnit::inch, 3, 645.16, "mm²", "1.000 in²"},
        {MeasureSettings::LengthUnit::cm, 1, 33.5, "°", "33.5 °"},
        {MeasureSettings::LengthUnit::mm, 2, 400, "px", "— set a scale —"},
    };
    for (const Case& c : cases)
        EXPECT_EQ((MeasureSettings{c.unit, c.decimals}.format(c.value, c.stored)), c.shown)
            << c.shown.toStdString();
}
