/*
 * Checks how measured values are written as text and how the unit and decimals survive storage.
 * Formatting is driven by a table of values; storage goes through a settings file in a temporary
 * directory, where good and unusable entries are read back.
 */
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinCore/Text/MeasureSettings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace tessarin;

namespace {

using Unit = MeasureSettings::LengthUnit;

struct FormatCase {
    double value;
    const char* unit;
    Unit lengthUnit;
    int decimals;
    const char* text;
};

} // namespace

TEST(MeasureSettings, WritesValuesInTheChosenUnitAndDecimals) {
    // Areas scale by the square of the length factor: 1234.5 mm² / 25.4² = 1.913, written 1.91
    // in². Halves round away from zero (2.5 gives 3), while 1.005 gives 1.00 because its nearest
    // double lies just below. Pixel units yield a prompt to set a scale, and other units, such as
    // ° or the capitalised MM, keep their value unconverted.
    const FormatCase cases[] = {
        {123.456, "mm", Unit::mm, 2, "123.46 mm"},
        {123.456, "mm", Unit::cm, 2, "12.35 cm"},
        {123.456, "mm", Unit::inch, 2, "4.86 in"},
        {123.456, "mm", Unit::mm, 0, "123 mm"},
        {123.456, "mm", Unit::inch, 3, "4.860 in"},
        {1234.5, "mm²", Unit::mm, 2, "1234.50 mm²"},
        {1234.5, "mm²", Unit::cm, 2, "12.35 cm²"},
        {1234.5, "mm²", Unit::inch, 2, "1.91 in²"},
        {1234.5, "mm²", Unit::mm, 0, "1235 mm²"},
        {99.995, "mm", Unit::mm, 2, "100.00 mm"},
        {999.96, "mm", Unit::mm, 1, "1000.0 mm"},
        {2.5, "mm", Unit::mm, 0, "3 mm"},
        {1.005, "mm", Unit::mm, 2, "1.00 mm"},
        {25.4, "mm", Unit::inch, 2, "1.00 in"},
        {37.5, "°", Unit::cm, 2, "37.50 °"},
        {12, "px", Unit::mm, 2, "— set a scale —"},
        {345, "px²", Unit::inch, 0, "— set a scale —"},
        {50, "MM", Unit::cm, 1, "50.0 MM"},
    };
    for (const FormatCase& c : cases) {
        const MeasureSettings settings{c.lengthUnit, c.decimals};
        EXPECT_EQ(settings.format(c.value, QString::fromUtf8(c.unit)), QString::fromUtf8(c.text))
            << c.value << " " << c.unit;
    }
}

TEST(MeasureSettings, ReadsWhatIsStoredAndFallsBackOnAnythingElse) {
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("defaults.ini"));
    EXPECT_EQ(MeasureSettings::stored(defaults), MeasureSettings()) << "nothing stored: mm, 2 decimals";

    const MeasureSettings inches{Unit::inch, 3};
    inches.store(defaults);
    EXPECT_EQ(defaults.text("lengthUnit"), "in");
    EXPECT_EQ(MeasureSettings::stored(defaults), inches);

    struct Stored {
        QVariant unit;
        QVariant decimals;
        Unit expectedUnit;
        int expectedDecimals;
    };
    // The stored token is "in", so "inch" falls back to mm. Decimals are clamped to 0 through 3,
    // and text that is no number reads as 0, not as the default 2.
    const Stored cases[] = {
        {"inch", 7, Unit::mm, 3},
        {"MM", -2, Unit::mm, 0},
        {"cm", 0, Unit::cm, 0},
        {"in", "many", Unit::inch, 0},
    };
    for (const Stored& c : cases) {
        defaults.setValue("lengthUnit", c.unit);
        defaults.setValue("decimals", c.decimals);
        const MeasureSettings read = MeasureSettings::stored(defaults);
        EXPECT_EQ(read.lengthUnit, c.expectedUnit) << c.unit.toString().toStdString();
        EXPECT_EQ(read.decimals, c.expectedDecimals) << c.decimals.toString().toStdString();
    }
}
