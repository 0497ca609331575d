/*
 * Checks the search by colour from the wheel's arithmetic up to the button that opens its panel. A
 * picked or typed colour goes into the grid's query in SortModel, while the wheel's brightness
 * lives in SortState; the panel has to keep the two in step. Some tests call the panel's handlers
 * directly, others send real mouse events, and the results are read from the model. Opening and
 * closing the panel from the button takes effect through the event loop, so that part waits.
 */
#include "ModelFixture.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Shared/ColorSearch.h"
#include "TessarinUI/Shared/ColorWheel.h"
#include "TestPaths.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace tessarin;

namespace {

TEST(ColorWheelArithmetic, PicksAndPositionsFollowTheWheel) {
    struct Pick {
        double hue, saturation, value;
        QString hex;
    };
    // Hue is in degrees, the other two run from 0 to 1. A value of 0.85 gives 0.85 × 255 = 216.75,
    // rounded to 217 or d9. Hue 90 lies halfway between yellow and green, so red is half the
    // value: 108 or 6c at 0.85, and 128 or 80 at full value.
    const std::vector<Pick> picks{
        {0, 0, 0.85, "#d9d9d9"}, {0, 1, 0.85, "#d90000"},  {90, 1, 0.85, "#6cd900"},
        {90, 1, 1.0, "#80ff00"}, {270, 1, 1.0, "#8000ff"}, {120, 1, 1.0, "#00ff00"},
    };
    for (const Pick& p : picks)
        EXPECT_EQ(Colors::hexOf(ColorWheel::hsvToRgb(p.hue, p.saturation, p.value)), p.hex) << p.hue;

    // The channels are 161, 178 and 195. Blue is largest and the spread is 34, so the hue is 240 +
    // 60 × (161 − 178) / 34 = 210 and the saturation 34 / 195.
    const auto a1 = ColorWheel::position("#a1b2c3");
    ASSERT_TRUE(a1);
    EXPECT_DOUBLE_EQ(a1->hue, 210);
    EXPECT_NEAR(a1->saturation, 34.0 / 195.0, 1e-12);
    EXPECT_DOUBLE_EQ(ColorWheel::position("#ff0000")->saturation, 1);
    // A grey has no hue of its own and is given 0.
    EXPECT_DOUBLE_EQ(ColorWheel::position("#777777")->hue, 0);
    EXPECT_FALSE(ColorWheel::position("nothing"));

    const QImage disc = ColorWheel::image(336, 0.85);
    ASSERT_EQ(disc.size(), QSize(336, 336));
    EXPECT_EQ(qAlpha(disc.pixel(0, 0)), 0) << "the corners stay clear";
    // The centre has no saturation, so it shows the plain grey of the brightness asked for.
    EXPECT_EQ(QColor(disc.pixel(168, 168)).name(), "#d9d9d9");
}

class ColorSearchTest : public ModelTest {
protected:
    void SetUp() override {
        addObject("a.jpg");
        makeModel();
        model->part<SortModel>().reload();
        ASSERT_TRUE(model->part<SortModel>().reloaded());
    }
    std::optional<QString> colorQuery() { return model->part<SortModel>().grid().query.colorQuery; }
    double brightness() { return model->part<SortState>().colorBrightness(); }
};

TEST_F(ColorSearchTest, TheWheelAndTheHexFieldSetTheColourAndItsShade) {
    ColorSearchPanel panel(*model, ViewEnv{});
    EXPECT_EQ(panel.closeness()->text(), "20%");
    EXPECT_TRUE(panel.clearButton()->isHidden());

    ColorWheelView* wheel = panel.wheel();
    EXPECT_FALSE(wheel->colorAt(QPointF(2, 2))) << "a corner lies outside the disc";
    // The disc in the view is 168 across: (84, 84) is its centre and (168, 84) its right edge,
    // where pure red lies.
    EXPECT_EQ(wheel->colorAt(QPointF(84, 84)), "#d9d9d9");
    EXPECT_EQ(wheel->colorAt(QPointF(168, 84)), "#d90000");
    wheel->onPick("#d90000");
    EXPECT_EQ(colorQuery(), "#d90000");
    // Brightness is the largest channel over 255, and d9 is 217. A colour's shade thus follows
    // from the colour itself.
    EXPECT_DOUBLE_EQ(brightness(), 217.0 / 255.0);
    EXPECT_EQ(panel.hexField()->text(), "#d90000");
    QCoreApplication::processEvents();
    // The marker: a white ring 12 across round the picked point, at the disc's right edge for pure red.
    const QImage drawn = wheel->grab().toImage();
    // The ring's left edge, six to the left of the picked point. The red beneath has no green or
    // blue, so the smallest channel exceeds 220 only if the white ring was drawn.
    const QColor ring = drawn.pixelColor(168 - 6, 84);
    EXPECT_GT(std::min({ring.red(), ring.green(), ring.blue()}), 220) << ring.name().toStdString();

    panel.hexField()->setText("#A1B2C3");
    // setText does not count as typing for a QLineEdit, so the test passes the text to the handler
    // itself.
    panel.hexEdited("#A1B2C3");
    EXPECT_EQ(colorQuery(), "#a1b2c3");
    // The largest channel is c3, which is 195.
    EXPECT_NEAR(brightness(), 195.0 / 255.0, 1e-12);
    EXPECT_EQ(panel.hexField()->text(), "#A1B2C3") << "the field keeps what was typed";
    panel.finishHex();
    EXPECT_EQ(panel.hexField()->text(), "#a1b2c3");

    panel.hexField()->setText("abc");
    panel.hexEdited("abc");
    EXPECT_EQ(colorQuery(), "#a1b2c3") << "three digits wait for Return";
    // Return accepts the short form and doubles each digit: abc becomes aabbcc.
    panel.finishHex();
    EXPECT_EQ(colorQuery(), "#aabbcc");

    panel.hexField()->setText("zzzzzz");
    // Text that is no colour falls back to the colour still searched for.
    panel.finishHex();
    EXPECT_EQ(panel.hexField()->text(), "#aabbcc");
    EXPECT_EQ(colorQuery(), "#aabbcc");

    // The shade moved, then a text that is no colour: Return puts back the colour and its brightness.
    model->part<SortState>().setColorBrightness(0.3);
    panel.hexField()->setText("zz");
    panel.finishHex();
    EXPECT_EQ(panel.hexField()->text(), "#aabbcc");
    // The largest channel of aabbcc is cc, or 204, so the 0.3 set before is gone.
    EXPECT_NEAR(brightness(), 204.0 / 255.0, 1e-12);

    panel.refresh();
    EXPECT_FALSE(panel.clearButton()->isHidden());
    EXPECT_TRUE(panel.count()->text().endsWith(" objects") || panel.count()->text() == "1 object");
    CardQuery spread = model->part<SortModel>().grid().query;
    // Differs from the 20% shown at the start, so a Clear that reset the whole query would be
    // noticed.
    spread.colorSpan = 0.35;
    model->part<SortModel>().setQuery(spread);
    panel.clearButton()->click();
    EXPECT_FALSE(colorQuery());
    EXPECT_DOUBLE_EQ(model->part<SortModel>().grid().query.colorSpan, 0.35) << "Clear takes the colour only";
    panel.refresh();
    EXPECT_EQ(panel.closeness()->text(), "35%");
    panel.resize(panel.sizeHint());
    ASSERT_TRUE(panel.grab().save(test::outputDir("screens") + "/color-search.png"));
}

TEST_F(ColorSearchTest, TheWheelPicksOnALeftClickAndTheFieldOnlyOnAColourAsTyped) {
    ColorSearchPanel panel(*model, ViewEnv{});
    panel.show();
    ColorWheelView* wheel = panel.wheel();
    // Four inside the right edge, so the point surely hits the disc.
    const QPoint red(168 - 4, 84);
    QTest::mousePress(wheel, Qt::LeftButton, {}, red);
    EXPECT_FALSE(colorQuery()) << "a press alone picks nothing";
    QTest::mouseRelease(wheel, Qt::LeftButton, {}, red);
    ASSERT_TRUE(colorQuery());
    const QString picked = *colorQuery();
    // The centre is grey, so a pick by either of these buttons would change the query from the
    // red.
    QTest::mouseClick(wheel, Qt::RightButton, {}, QPoint(84, 84));
    QTest::mouseClick(wheel, Qt::MiddleButton, {}, QPoint(84, 84));
    EXPECT_EQ(colorQuery(), picked) << "only the left button picks";

    // Dropping every hash sign would turn both into a valid colour; the reading must not be that
    // lenient.
    for (const char* typed : {"a1#b2c3", "##a1b2c3"}) {
        panel.hexField()->setText(typed);
        panel.hexEdited(typed);
        EXPECT_EQ(colorQuery(), picked) << typed << " is no colour as typed";
    }
    // Blanks around the colour are allowed.
    panel.hexField()->setText(" #a1b2c3 ");
    panel.hexEdited(" #a1b2c3 ");
    EXPECT_EQ(colorQuery(), "#a1b2c3");
}

TEST_F(ColorSearchTest, OpeningTakesTheSearchedColoursShade) {
    CardQuery query = model->part<SortModel>().grid().query;
    query.colorQuery = "#a1b2c3";
    model->part<SortModel>().setQuery(query);
    // Deliberately at odds with the colour, whose own brightness is 195 / 255; building the panel
    // alone must bring it into line.
    model->part<SortState>().setColorBrightness(0.5);
    ColorSearchPanel panel(*model, ViewEnv{});
    EXPECT_NEAR(brightness(), 195.0 / 255.0, 1e-12);

    ColorSearchButton button(*model, ViewEnv{});
    EXPECT_EQ(Tooltip::of(&button)->text(), "Search by the object's colour");
    button.click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(model->part<SortState>().colorPanelOpen());
    // The panel is made and removed some time after the state changes, hence the waits in both
    // directions.
    ASSERT_TRUE(eventually([&] { return button.panel() != nullptr; }));
    model->part<SortState>().setColorPanelOpen(false);
    ASSERT_TRUE(eventually([&] { return button.panel() == nullptr; }));
}

} // namespace
