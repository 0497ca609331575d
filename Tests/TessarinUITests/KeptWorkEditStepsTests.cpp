// The Exposure and Info tabs of Edit keep their widgets, the focus and the panel's scroll while other
// objects are written, other parts of the model publish and the theme switches, and set what they
// show in place when it changes. Driven through the shown window, keys to the focused widget.
#include "KeptWorkFixture.h"
#include "KeptWorkThemeSwitch.h"
#include "MeasureTestSupport.h"
#include "TessarinCore/Assessment/AssessmentReadings.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/Session.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThreadPool>

using namespace tessarin;

namespace {

// The tests open the window on a library of two drawn objects, show one tab for the first, and
// hold its widgets in QPointers while the model is written to elsewhere and the theme is switched.
// A QPointer turns null when its widget is destroyed, so a panel that is rebuilt instead of
// updated shows up as a null pointer or as a different list of rows. The focus and the scroll
// position are set first and compared afterwards, because a rebuild would lose them too. Model
// calls publish their results later, so tests wait for the expected state before comparing.
class KeptWorkEditSteps : public test::KeptWorkFixture {
protected:
    void SetUp() override {
        const QString root = pinnedLibrary();
        {
            // The inner block ends the life of this library handle, with the ids already copied
            // out, before the window is opened.
            auto library = TessarinLibrary::open(root, false);
            ids = addTwoDrawnObjects(*library, QStringLiteral("bowl-%1.png"), QRect(180, 120, 190, 120), 12);
        }
        // Set before the window opens, so that the tests start from a known theme and a first
        // switch to dark is a real change.
        defaults->setValue("theme", "light");
        // A fatal failure inside openWindow returns from that function alone; the wrapper makes
        // SetUp stop as well, and the test body is then not run.
        ASSERT_NO_FATAL_FAILURE(openWindow());
    }

    EditModel& edit() { return model().part<EditModel>(); }
    static QWidget* focus() { return QApplication::focusWidget(); }

    // The View menu's keys for the theme, sent to the widget with the focus.
    void switchTheme(const char* name) { test::switchThemeWithKeys(*window, name); }
    // Writes and publishes the open object did not ask for: another object's record, dust and
    // assessment, another part's fields, and both theme switches.
    void publishElsewhere() {
        model().part<RecordActions>().setMetadata(ids[1], QStringLiteral("material"), QStringLiteral("clay"));
        edit().keepDust({DustSpot{0.3, 0.3, 0.01}}, ids[1], true);
        model().library().assessmentReadings().onMeasured()(ids[1]);
        model().part<MeasureModel>().measureChanged(ids[1]);
        // The new size is derived from the current one, so the value passed differs from it as
        // long as it is not zero. It is not put back afterwards.
        edit().setDustSize(edit().edit().dustSize * 1.5);
        settleReads();
        // Dark and then light ends on the theme set in SetUp. A test that wants to check dark
        // colours has to switch again after this call.
        switchTheme("dark");
        switchTheme("light");
        settleReads();
    }
    static QColor ink(const QLabel* label) { return label->palette().color(QPalette::WindowText); }
    // The Exposure tab's corrections, once two dust steps of the object show in its history; none
    // when they do not.
    QWidget* withTwoDustSteps();

    // ids[0] is the object whose tab is open in these tests; ids[1] is the one written to behind
    // its back.
    std::vector<qint64> ids;
};

// Collects the descendants with this object name that are on screen, leaving out hidden ones. The
// order is that of the child tree, not of screen positions, and comparing two such lists checks
// both identity and order. Because the entries are QPointers, a list taken earlier shows a deleted
// row as null instead of dangling.
std::vector<QPointer<QWidget>> shownRows(QWidget* in, const char* name) {
    std::vector<QPointer<QWidget>> rows;
    for (QWidget* row : in->findChildren<QWidget*>(QString::fromLatin1(name)))
        if (row->isVisible())
            rows.emplace_back(row);
    return rows;
}

// Visibility is asked relative to the given widget, so a label counts unless it or something
// between it and that widget is hidden. Whether the widget itself is on screen plays no part.
QStringList shownTexts(QWidget* in) {
    QStringList texts;
    for (const QLabel* label : in->findChildren<QLabel*>())
        if (label->isVisibleTo(in))
            texts << label->text();
    return texts;
}

QWidget* KeptWorkEditSteps::withTwoDustSteps() {
    QWidget* corrections = openTab(ids[0], EditTab::exposure, "correctionSections");
    if (!corrections)
        return nullptr;
    // The call takes the whole list of spots, not an addition. The first call leaves one spot, the
    // second repeats it and adds another, and the history gains one row for each call.
    edit().keepDust({DustSpot{0.2, 0.2, 0.01}}, ids[0], true);
    edit().keepDust({DustSpot{0.2, 0.2, 0.01}, DustSpot{0.4, 0.2, 0.01}}, ids[0], true);
    // The rows arrive some time after the writes. A wait that runs out gives null, so callers must
    // assert on the result before using it.
    return test::waitUntil([&] { return shownRows(corrections, "historyRow").size() == 2; }) ? corrections
                                                                                             : nullptr;
}

} // namespace

TEST_F(KeptWorkEditSteps, TheHistoryKeepsItsRowsTheFocusAndTheScrollAndAddsANewStepInPlace) {
    QWidget* corrections = withTwoDustSteps();
    ASSERT_NE(corrections, nullptr);
    const std::vector<QPointer<QWidget>> rows = shownRows(corrections, "historyRow");
    QPointer<QAbstractButton> back = rows.back()->findChild<QAbstractButton*>();
    // The dust switch above the history holds the keys.
    QPointer<QWidget> dustTool = corrections->findChild<QWidget*>(QStringLiteral("dustTool"));
    ASSERT_FALSE(dustTool.isNull());
    // The focus is moved before the scroll position is set, since moving through widgets with the
    // keys can itself scroll the panel.
    tabTo(dustTool);
    QScrollBar* scroll = panelScroll(corrections);
    ASSERT_NE(scroll, nullptr);
    // Without room to scroll the position would be 0 before and after, and the comparison below
    // would prove nothing.
    ASSERT_GT(scroll->maximum(), 0);
    scroll->setValue(scroll->maximum() / 2);
    // Read back from the bar instead of reusing the computed half, because the bar has the last
    // word on its value.
    const int scrolled = scroll->value();

    publishElsewhere();

    for (const QPointer<QWidget>& row : rows)
        EXPECT_FALSE(row.isNull()) << "a history row was made again";
    EXPECT_EQ(shownRows(corrections, "historyRow"), rows);
    EXPECT_FALSE(back.isNull()) << "the step's Undo was made again";
    EXPECT_EQ(focus(), dustTool.data()) << "the focus stays where it was";
    EXPECT_EQ(scroll->value(), scrolled);

    // This list replaces the two spots with a single different one. It still counts as one more
    // step, so the history grows from two rows to three although the spots drop from two to one.
    edit().keepDust({DustSpot{0.6, 0.6, 0.01}}, ids[0], true);
    ASSERT_TRUE(test::waitUntil([&] { return shownRows(corrections, "historyRow").size() == 3; }));
    const std::vector<QPointer<QWidget>> after = shownRows(corrections, "historyRow");
    // The older rows are searched for one by one, as the added row shifts positions and the two
    // lists can no longer be equal.
    for (const QPointer<QWidget>& row : rows)
        EXPECT_TRUE(std::find(after.begin(), after.end(), row) != after.end())
            << "an older step was made again";
    EXPECT_EQ(focus(), dustTool.data());
    EXPECT_EQ(scroll->value(), scrolled);
}

// One step's Undo held down in the history: work elsewhere, a theme switch and a new step leave it
// held, and the keys where the press left them, and the release then takes back that step and the
// ones after it.
TEST_F(KeptWorkEditSteps, AHistoryStepHeldDownStaysHeldThroughWorkElsewhereAThemeSwitchAndANewStep) {
    QWidget* corrections = withTwoDustSteps();
    ASSERT_NE(corrections, nullptr);
    const std::vector<QPointer<QWidget>> rows = shownRows(corrections, "historyRow");
    // The newer step, the first row, scrolled into view and pressed.
    const QPointer<QAbstractButton> back = rows.front()->findChild<QAbstractButton*>();
    ASSERT_FALSE(back.isNull());
    // Climbs from the button to the nearest scroll area around it; the loop ends at that area or,
    // with none found, at the top of the parent chain, leaving null.
    QScrollArea* area = nullptr;
    for (QWidget* up = back->parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QScrollArea*>(up);
    ASSERT_NE(area, nullptr);
    area->ensureWidgetVisible(back, 0, 40);
    test::settle();
    // Taken after the scroll into view has settled, so that later differences come from the
    // updates under test and not from this preparation.
    const int scrolled = area->verticalScrollBar()->value();
    QTest::mousePress(back, Qt::LeftButton, Qt::NoModifier, back->rect().center());
    test::settle();
    ASSERT_TRUE(back->isDown());
    // Whether a press moves the focus to a button depends on its focus policy and the platform, so
    // whatever holds the focus now is the reference, even if that is nothing.
    const QPointer<QWidget> keys = focus();

    // The null checks are fatal because the lines after them use the button. A fatal failure
    // leaves just this lambda, which is why the calls are wrapped to stop the test too. The trace
    // names the stage that failed.
    const auto keptHeld = [&](const char* after) {
        SCOPED_TRACE(after);
        for (const QPointer<QWidget>& row : rows)
            ASSERT_FALSE(row.isNull()) << "a history row was made again";
        ASSERT_FALSE(back.isNull()) << "the held Undo was made again";
        EXPECT_TRUE(back->isDown()) << "the Undo stays held";
        EXPECT_EQ(focus(), keys.data()) << "the keys stay where the press left them";
        EXPECT_EQ(area->verticalScrollBar()->value(), scrolled);
    };
    publishElsewhere();
    ASSERT_NO_FATAL_FAILURE(keptHeld("work elsewhere"));
    // The work elsewhere ended on light, so this is a real change of theme while the button is
    // down.
    switchTheme("dark");
    ASSERT_NO_FATAL_FAILURE(keptHeld("a switch to dark"));
    EXPECT_EQ(shownRows(corrections, "historyRow"), rows);

    // Keeps both earlier spots and adds a third, so the three steps hold one, two and three spots
    // in turn. The held button belongs to the middle step from here on.
    edit().keepDust({DustSpot{0.2, 0.2, 0.01}, DustSpot{0.4, 0.2, 0.01}, DustSpot{0.6, 0.6, 0.01}}, ids[0],
                    true);
    ASSERT_TRUE(test::waitUntil([&] { return shownRows(corrections, "historyRow").size() == 3; }));
    ASSERT_NO_FATAL_FAILURE(keptHeld("a new step"));
    switchTheme("light");
    ASSERT_NO_FATAL_FAILURE(keptHeld("a switch back to light"));

    // Let go over the same Undo: its step and the newer one go, the oldest stays in its row.
    QTest::mouseRelease(back, Qt::LeftButton, Qt::NoModifier, back->rect().center());
    ASSERT_TRUE(test::waitUntil([&] { return shownRows(corrections, "historyRow").size() == 1; }))
        << "the held step and the one after it are taken back";
    EXPECT_FALSE(rows.back().isNull()) << "the oldest step keeps its row";
    EXPECT_EQ(shownRows(corrections, "historyRow").front(), rows.back());
    // Taking back the second and third steps returns to the list of the first, which had one spot.
    // This checks the model as well as the rows.
    EXPECT_EQ(edit().edit().dustSpots.size(), 1u);
}

TEST_F(KeptWorkEditSteps, TheChartAreaKeepsItsButtonsThroughPointingAndAThemeSwitchRecoloursItsWords) {
    QWidget* area = openTab(ids[0], EditTab::exposure, "chartReading");
    ASSERT_NE(area, nullptr);
    QPointer<QWidget> find = area->findChild<QWidget*>(QStringLiteral("findChart"));
    ASSERT_FALSE(find.isNull());
    QPointer<QWidget> dustTool = window->findChild<QWidget*>(QStringLiteral("dustTool"));
    ASSERT_FALSE(dustTool.isNull());
    tabTo(dustTool);
    const QString invitation =
        QStringLiteral("Read the ColorChecker in this photograph and keep it as a card for its sitting.");
    // Found once by its wording and then followed by pointer, so the later colour checks speak of
    // this same label and not of a replacement with equal text.
    QPointer<QLabel> words;
    for (QLabel* label : area->findChildren<QLabel*>())
        if (label->text() == invitation)
            words = label;
    ASSERT_FALSE(words.isNull());
    QScrollBar* scroll = panelScroll(area);
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->maximum(), 0) << "the tab is taller than the panel";
    scroll->setValue(scroll->maximum() / 2);
    const int scrolled = scroll->value();

    publishElsewhere();
    // Needed on its own, because the work elsewhere finished on light.
    switchTheme("dark");
    EXPECT_EQ(ink(words), Theme::named("dark").muted) << "the words follow the theme";
    ASSERT_FALSE(find.isNull()) << "the area was made again";
    EXPECT_EQ(focus(), dustTool.data());
    EXPECT_EQ(scroll->value(), scrolled) << "the panel stays where the user scrolled it";

    edit().pointAtChart(ids[0], false);
    ASSERT_TRUE(test::waitUntil([&] {
        return shownTexts(area).contains(
            QStringLiteral("Pointing: click the four corner squares on the photograph."));
    }));
    // The button is hidden while pointing, not destroyed; the pointer held from the start is still
    // used here.
    EXPECT_FALSE(find->isVisible());
    edit().cancelChartReading();
    // The null test comes first, since the button could be deleted while the wait is running.
    ASSERT_TRUE(test::waitUntil([&] { return !find.isNull() && find->isVisible(); }))
        << "the same button shows again once pointing is cancelled";
    EXPECT_FALSE(words.isNull());
    // The theme is still dark, so the label must keep its dark ink through being pointed at and
    // cancelled.
    EXPECT_EQ(ink(words), Theme::named("dark").muted);
    EXPECT_EQ(focus(), dustTool.data());
}

TEST_F(KeptWorkEditSteps, TheSharpnessKeepsItsSwitchAndFocusAndShowsTheLegendInPlace) {
    QWidget* section = openTab(ids[0], EditTab::info, "focusSection");
    ASSERT_NE(section, nullptr);
    QPointer<QAbstractButton> toggle;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            // Looked up again on each poll, because the button may not exist until the sharpness
            // has been read. The long limit leaves time for that reading.
            toggle = section->findChild<QAbstractButton*>();
            return toggle && toggle->isVisible();
        },
        20000))
        << "the object's sharpness is read";
    tabTo(toggle);
    // The full set of shown words is the reference: a text that appears, vanishes or changes
    // during the work elsewhere makes the later comparison fail.
    const QStringList before = shownTexts(section);
    QScrollBar* scroll = panelScroll(section);
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->maximum(), 0) << "the tab is taller than the panel";
    scroll->setValue(scroll->maximum() / 2);
    const int scrolled = scroll->value();

    publishElsewhere();

    ASSERT_FALSE(toggle.isNull()) << "the sharpness was made again";
    EXPECT_EQ(focus(), toggle.data());
    EXPECT_EQ(scroll->value(), scrolled) << "the panel stays where the user scrolled it";
    EXPECT_EQ(shownTexts(section), before);
    // The search goes through hidden labels too, so the legend is found before it is shown. That
    // allows the test to tell showing an existing label from making a new one.
    QPointer<QLabel> legend;
    for (QLabel* label : section->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("out of focus"))
            legend = label;
    ASSERT_FALSE(legend.isNull());
    EXPECT_FALSE(legend->isVisible());

    // The switch is pressed with the space bar, where the focus is.
    QTest::keyClick(focus(), Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil([&] { return !legend.isNull() && legend->isVisible(); }));
    // The key press has to reach the model, not just change the look of the switch.
    EXPECT_TRUE(edit().edit().showFocusMap);
    EXPECT_FALSE(toggle.isNull());
    EXPECT_EQ(focus(), toggle.data());
    switchTheme("dark");
    EXPECT_EQ(ink(legend), Theme::named("dark").muted);
    edit().setShowFocusMap(false);
}

TEST_F(KeptWorkEditSteps, TheInfoTabSetsItsChecklistAndPrintSizeInPlaceOnAWriteToTheObject) {
    QWidget* info = openTab(ids[0], EditTab::info, "infoTab");
    ASSERT_NE(info, nullptr);
    QPointer<QWidget> dpi = info->findChild<QWidget*>(QStringLiteral("printDpi"));
    // The widget was looked up before this wait. If reading the facts replaced it, the pointer
    // would be null and the wait would run out.
    ASSERT_TRUE(test::waitUntil([&] { return dpi && dpi->isVisible(); })) << "the facts are read";
    std::vector<QPointer<QWidget>> checks = shownRows(info, "check");
    // An empty list would equal another empty list, so a minimum of rows is required before the
    // comparison further down can mean something.
    ASSERT_GE(checks.size(), 3u);
    QPointer<QLabel> heading;
    for (QLabel* label : info->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("CHECKLIST"))
            heading = label;
    ASSERT_FALSE(heading.isNull());
    // Takes the first button inside the sharpness section, which may exist before it is visible;
    // the focus can be moved to it once the wait below has passed.
    QPointer<QWidget> toggle =
        info->findChild<QWidget*>(QStringLiteral("focusSection"))->findChild<QAbstractButton*>();
    ASSERT_TRUE(test::waitUntil([&] { return toggle && toggle->isVisible(); }, 20000));
    tabTo(toggle);
    QScrollBar* scroll = panelScroll(info);
    ASSERT_NE(scroll, nullptr);
    scroll->setValue(scroll->maximum() / 3);
    const int scrolled = scroll->value();

    publishElsewhere();
    // A write to the object itself reads the tab's facts again.
    model().part<RecordActions>().setMetadata(ids[0], QStringLiteral("material"), QStringLiteral("bronze"));
    // Lets the facts read for the new material arrive before the theme changes, so both updates
    // have reached the tab when the checks run.
    settleReads();
    switchTheme("dark");

    // Equal lists mean the same row widgets in the same order, after a write that did concern this
    // object.
    EXPECT_EQ(shownRows(info, "check"), checks) << "the checks are set in place";
    EXPECT_FALSE(dpi.isNull());
    ASSERT_FALSE(heading.isNull());
    EXPECT_EQ(ink(heading), Theme::named("dark").stone) << "the headings follow the theme";
    EXPECT_EQ(focus(), toggle.data());
    EXPECT_EQ(scroll->value(), scrolled);
}

TEST_F(KeptWorkEditSteps, TheMeasureTabsWordsTakeTheNewThemesColoursOnTheSameWidgets) {
    QWidget* tab = openTab(ids[0], EditTab::measure, "measureTab");
    ASSERT_NE(tab, nullptr);
    QPointer<QLabel> title;
    for (QLabel* label : tab->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("SET THE SCALE"))
            title = label;
    ASSERT_FALSE(title.isNull());
    // Pins the starting colour to the light theme, so the dark colour below is known to come from
    // the switch.
    ASSERT_EQ(ink(title), Theme::named("light").stone);

    switchTheme("dark");
    ASSERT_FALSE(title.isNull()) << "recoloured where it stands";
    EXPECT_EQ(ink(title), Theme::named("dark").stone);
    // Going back as well shows that the label follows repeated switches and does not take a new
    // colour just once.
    switchTheme("light");
    EXPECT_EQ(ink(title), Theme::named("light").stone);
}
