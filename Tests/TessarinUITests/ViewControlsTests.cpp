/*
 * Tests the small controls above the Sort grid, first as bare widgets and then inside the toolbar
 * they serve. The bare tests ask for pixels, sizes, rectangles and slider values directly, so they
 * need no catalogue. The toolbar tests build a library of two objects, show the view and send
 * clicks, then let the window settle before reading, because the controls are drawn from the
 * model's state and not from the click itself.
 */
#include "SortStepTestSupport.h"

#include "TessarinUI/Kit/BottomFlow.h"
#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/IconToggle.h"
#include "TessarinUI/Kit/ValueSlider.h"
#include "TessarinUI/Model/Settings/ShortcutStore.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Shared/ToolbarControls.h"
#include "TessarinUI/Sort/SortToolbar.h"
#include "TessarinUI/Sort/ViewControls.h"

#include <QLabel>

using namespace tessarin;

namespace {

// Leaving out the window background flag keeps the image transparent wherever the widget paints
// nothing, so a pixel's alpha tells whether something was drawn there.
QImage drawn(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

} // namespace

// Both sample points lie at half the height of 26: x = 0 is on the left border, x = 3 is inside
// the face.
TEST(IconToggleTest, TheFaceIsOutlinedOnAndOffAndFilledOnlyWhileOn) {
    const ViewEnv env;
    int clicks = 0;
    IconToggle toggle(
        QStringLiteral("ruler"), QStringLiteral("Measure"), [&clicks] { ++clicks; }, env);
    EXPECT_EQ(toggle.size(), QSize(28, 26));
    EXPECT_EQ(toggle.help(), "Measure");

    const QImage off = drawn(toggle);
    EXPECT_EQ(off.pixelColor(3, 13).alpha(), 0) << "clear inside while off";
    EXPECT_GT(off.pixelColor(0, 13).alpha(), 0) << "the border is there while off";
    toggle.setOn(true);
    const QImage on = drawn(toggle);
    EXPECT_NEAR(on.pixelColor(3, 13).alpha(), env.colors().chosen.alpha(), 1)
        << "filled with the chosen colour";
    EXPECT_GT(on.pixelColor(0, 13).alpha(), 0);

    // The toggle is on at this moment and its callback just counts, so a toggle that flipped
    // itself would be off afterwards.
    toggle.click();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(toggle.isOn()) << "the owner decides the state, not the click";
}

TEST(BottomFlowTest, ChildrenWrapInOrderAndStandOnTheBottomOfTheirRow) {
    // Without a given width the flow answers 1000 wide. No children need no height, and children
    // in one row need the height of the tallest, here 30.
    EXPECT_EQ(BottomFlow::fitting({}, std::nullopt, 6), QSize(1000, 0));
    EXPECT_EQ(BottomFlow::fitting({{40, 20}, {40, 30}}, std::nullopt, 6), QSize(1000, 30));

    // The second child starts at 10 + 40 + 6 = 56. The row is 30 high from y = 5, so the child of
    // height 20 starts at 5 + 30 - 20 = 15.
    const auto oneRow = BottomFlow::placing({{40, 20}, {40, 30}}, QRect(10, 5, 200, 100), 6);
    EXPECT_EQ(oneRow[0], QRect(10, 15, 40, 20)) << "the shorter child stands 10 lower";
    EXPECT_EQ(oneRow[1], QRect(56, 5, 40, 30));

    struct Case {
        int width;
        std::vector<QRect> places;
        int height;
    };
    // 40 + 6 + 40 = 86 fits exactly; a child wider than the width still takes a row of its own.
    const Case cases[] = {
        {86, {QRect(0, 0, 40, 20), QRect(46, 0, 40, 20), QRect(0, 26, 100, 30)}, 56},
        {85, {QRect(0, 0, 40, 20), QRect(0, 26, 40, 20), QRect(0, 52, 100, 30)}, 82},
        {300, {QRect(0, 10, 40, 20), QRect(46, 10, 40, 20), QRect(92, 0, 100, 30)}, 30},
    };
    // At width 86 the rows are 20 and 30 high, 20 + 6 + 30 = 56. At 85 there are three rows, 20 +
    // 6 + 20 + 6 + 30 = 82. At 300 all three fit in one row of 30.
    const std::vector<QSize> sizes{{40, 20}, {40, 20}, {100, 30}};
    for (const Case& c : cases) {
        EXPECT_EQ(BottomFlow::placing(sizes, QRect(0, 0, c.width, 200), 6), c.places) << c.width;
        EXPECT_EQ(BottomFlow::fitting(sizes, c.width, 6).height(), c.height) << c.width;
    }

    // As a widget's layout it places its children so, hidden ones left out.
    QWidget holder;
    auto* flow = new BottomFlow(6, &holder);
    std::vector<QWidget*> children;
    for (QSize size : {QSize(40, 20), QSize(40, 30), QSize(40, 10)}) {
        auto* child = new QWidget(&holder);
        child->setFixedSize(size);
        flow->addWidget(child);
        children.push_back(child);
    }
    // The hidden child takes neither its width nor its gap: 40 + 6 + 40 = 86 fits in 90, and the
    // row is 20 high instead of 30.
    children[1]->hide();
    EXPECT_EQ(flow->heightForWidth(90), 20);
    flow->setGeometry(QRect(0, 0, 90, 20));
    EXPECT_EQ(children[2]->geometry(), QRect(46, 10, 40, 10));
}

TEST(ValueSliderTest, ThePointerGivesSteppedValuesWithinTheRange) {
    ValueSlider slider(0, 3, 0.25, 80, ViewEnv{});
    slider.resize(slider.sizeHint());
    // Positions before the start and past the end of the track are held to the range's ends.
    EXPECT_EQ(slider.valueAt(-20), 0);
    EXPECT_EQ(slider.valueAt(500), 3);
    // A pointer one pixel off a step's own position still gives that step, so small slips of the
    // hand do not change the value.
    for (double value : {0.0, 0.25, 1.0, 2.75, 3.0})
        EXPECT_DOUBLE_EQ(slider.valueAt(slider.positionOf(value) + 1), value) << value;
    slider.setValue(7);
    EXPECT_EQ(slider.value(), 3);
}

class ViewControlsTest : public SortStepTest {
protected:
    void SetUp() override {
        addObject("a.jpg");
        addObject("b.jpg");
        makeModel();
        show();
    }
    ViewControls* controls() { return view->toolbar()->viewControls(); }
    // The label is taken from the live shortcut store, so the expected help text follows whatever
    // key is set.
    static QString combo(ShortcutAction action) { return label(ShortcutStore::shared().combo(action)); }
};

TEST_F(ViewControlsTest, TheTogglesNameTheirShortcutsAndShowWhatAClickDoes) {
    // The symbol and the help name the view a click would lead to, so both change after the click
    // while the toggle itself stays off.
    IconToggle* list = controls()->listToggle();
    EXPECT_EQ(list->symbol(), "list.bullet");
    EXPECT_EQ(list->help(), "Show as a list (" + combo(ShortcutAction::listView) + ")");
    EXPECT_EQ(controls()->cleanToggle()->help(),
              "Switch to a clean, images-only white canvas — no badges, labels or chrome. (" +
                  combo(ShortcutAction::cleanView) + ")");
    list->click();
    settle();
    EXPECT_EQ(list->symbol(), "square.grid.2x2");
    EXPECT_EQ(list->help(), "Show as cards (" + combo(ShortcutAction::listView) + ")");
    EXPECT_FALSE(list->isOn()) << "the list-or-cards toggle is never drawn as on";

    controls()->cleanToggle()->click();
    settle();
    EXPECT_TRUE(controls()->cleanToggle()->isOn());
    EXPECT_TRUE(controls()->cleanToggle()->help().startsWith("Clean view on — white canvas, images only."));
    EXPECT_EQ(controls()->atScaleToggle()->help(),
              "Show all objects at their real size relative to each other");
    controls()->atScaleToggle()->click();
    settle();
    EXPECT_TRUE(controls()->atScaleToggle()->isOn());
    EXPECT_EQ(controls()->atScaleToggle()->help(),
              "Showing every measured object at its real size relative to the others. Unmeasured ones are "
              "dimmed.");
}

TEST_F(ViewControlsTest, TheAirSliderMovesAwayFromOneAndTheResetBringsItBack) {
    // The air slider belongs to the scale group, which is checked here with the clean view and the
    // real-size view both on.
    sort().setCleanView(true);
    sort().setAtScale(true);
    settle();
    ASSERT_TRUE(controls()->scaleGroup()->isVisibleTo(controls()));
    SymbolButton* reset = controls()->airReset();
    EXPECT_FALSE(reset->isEnabled()) << "at the default there is nothing to reset";

    ValueSlider* air = controls()->airSlider();
    // The click lands where the slider itself puts 2.5, so the test does not depend on the track's
    // width or margins.
    click(air, QPointF(air->positionOf(2.5), air->height() / 2.0));
    settle();
    EXPECT_DOUBLE_EQ(sort().sortView().padScale, 2.5);
    EXPECT_TRUE(reset->isEnabled());
    EXPECT_TRUE(view->toolbar()->resetButton()->isEnabled()) << "moved air is a changed Sort view";

    click(reset, QPointF(9, 9));
    settle();
    // The model and the slider are both read, since the reset has to reach the stored value and
    // the drawn one.
    EXPECT_DOUBLE_EQ(sort().sortView().padScale, 1.0);
    EXPECT_DOUBLE_EQ(air->value(), 1.0);
    EXPECT_FALSE(reset->isEnabled());
}
