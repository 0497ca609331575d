// Edit's tabs keep what the user holds — the reference card's open menu, the reference length being
// typed with the panel's scroll, an opened criterion of the assessment — on the same widgets while
// other objects are written, the open one is written in what the part does not show, other parts
// publish and the theme is switched there and back; what the part shows is set where it stands.
// Driven through the shown window.
#include "KeptWorkFixture.h"
#include "KeptWorkListASupport.h"
#include "MeasureTestSupport.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCore/Assessment/AssessmentReadings.h"
#include "TessarinCore/Chart/ChartReading.h"
#include "TessarinUI/Assessment/AssessmentRows.h"
#include "TessarinUI/Assessment/ValidationRows.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Measure/MeasureTab.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Sort/SortState.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThreadPool>

using namespace tessarin;

namespace {

// Opens a shown window on a small library and checks that Edit's widgets outlive work done around
// them. SetUp fills the library on disk before the window opens on it, so the two objects and the
// card are there from the first read. Each test opens one tab on ids[0], puts it in a state a user
// could have left, and holds its widgets in QPointers, which turn null once a widget is destroyed.
// It then calls publishAndSwitch and compares: a null pointer means the part was rebuilt, a
// changed value means it was kept but reset. The order matters, as what is compared has to be
// recorded before the work starts.
class KeptWorkListAEdit : public test::KeptWorkFixture {
protected:
    void SetUp() override {
        const QString root = pinnedLibrary();
        {
            // The inner block drops this handle to the library before openWindow() runs, so the
            // filling is over by the time the window reads.
            auto library = TessarinLibrary::open(root, false);
            ids = addTwoDrawnObjects(*library, QStringLiteral("jar-%1.png"), QRect(170, 110, 200, 130), 14);
            // A reading of eight neutral greys, each with equal channels, falling from 240 to 20.
            // It gives the library one card to choose, and its name Strip is what the first test
            // later looks for in the card box.
            ChartReading strip;
            strip.target = ChartReading::Target::enhancement;
            for (double level : {240.0, 200.0, 160.0, 120.0, 90.0, 60.0, 40.0, 20.0})
                strip.squares.push_back({level, level, level});
            card = addReferenceCard(library->catalog(), strip, QStringLiteral("Strip"),
                                    QStringLiteral("2024-05-03"), std::nullopt, std::nullopt, std::nullopt,
                                    std::nullopt);
        }
        // The theme is fixed before the window is made, so the switch there and back starts from a
        // known one whatever an earlier run left in the settings.
        defaults->setValue("theme", "light");
        // A fatal failure inside openWindow() would otherwise return from that function alone; the
        // wrapper ends SetUp too, and the test body is not run.
        ASSERT_NO_FATAL_FAILURE(openWindow());
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after SetUp failed, so the window may not exist here.
        if (window)
            window->setThemeName(QStringLiteral("light"));
    }

    EditModel& edit() { return model().part<EditModel>(); }
    const Catalog& catalog() { return model().library().catalog(); }
    static QWidget* focus() { return QApplication::focusWidget(); }

    // The other object's record, dust, assessment and measures; the open object's rating and flag,
    // which no part here shows; another part's field; then the theme there and back, as the View
    // menu switches it.
    void publishAndSwitch(qint64 open) {
        // The writes go to whichever of the two objects is not open: with ids[0] open they go to
        // ids[1], and the other way round.
        const qint64 other = open == ids[0] ? ids[1] : ids[0];
        model().part<RecordActions>().setMetadata(other, QStringLiteral("material"), QStringLiteral("clay"));
        edit().keepDust({DustSpot{0.3, 0.3, 0.01}}, other, true);
        model().library().assessmentReadings().onMeasured()(other);
        model().part<MeasureModel>().measureChanged(other);
        model().part<CatalogChanges>().announce({{other}, Change::pictures | Change::record});
        // Nothing is written for the open object; the change is merely announced, so its parts
        // must decide from the kind of change that they have nothing to redo.
        model().part<CatalogChanges>().announce({{open}, Change::rating | Change::flag});
        // Scaled from the present size instead of set to a fixed number, so that the field really
        // changes and its part publishes.
        edit().setDustSize(edit().edit().dustSize * 1.5);
        // The reads started by the writes finish before the theme turns, and the second settling
        // lets those of the switch finish before the caller compares. Without them a late rebuild
        // could come after the checks and go unnoticed.
        settleReads();
        test::switchThemeThereAndBack(*window);
        settleReads();
    }

    std::vector<qint64> ids;
    qint64 card = 0;
};

// Wants the whole text to match and passes over hidden labels, so a label that is kept but hidden
// is not found. Gives null when there is none.
QLabel* shownLabel(QWidget* in, const QString& text) {
    for (QLabel* label : in->findChildren<QLabel*>())
        if (label->isVisible() && label->text() == text)
            return label;
    return nullptr;
}
// Matches a part of the text, for labels that set a name among other words.
QLabel* shownLabelHolding(QWidget* in, const QString& part) {
    for (QLabel* label : in->findChildren<QLabel*>())
        if (label->isVisible() && label->text().contains(part))
            return label;
    return nullptr;
}

} // namespace

TEST_F(KeptWorkListAEdit, TheCardChoiceMenuStaysOpenThroughWritesAndASwitchAndAChosenCardShowsInPlace) {
    QWidget* tab = openTab(ids[0], EditTab::exposure, "cardChoice");
    ASSERT_NE(tab, nullptr);
    // A QPointer and not a plain pointer: it turns null if the button is destroyed, which is how
    // the checks after the work tell a kept button from a new one.
    QPointer<QAbstractButton> choice = qobject_cast<QAbstractButton*>(tab);
    ASSERT_FALSE(choice.isNull());
    ASSERT_TRUE(test::waitUntil([&] { return choice->isEnabled(); })) << "the library's cards are read";
    QPointer<QLabel> none = shownLabel(choice->parentWidget(),
                                       QStringLiteral("None. The photograph is developed as it was taken."));
    ASSERT_FALSE(none.isNull());
    // The menu is a child of the button and exists before it is opened, so it can be handed to the
    // helper that watches it.
    const QPointer<QMenu> menu = choice->findChild<QMenu*>();
    ASSERT_FALSE(menu.isNull());
    // The panel scrolled part of the way down.
    QScrollBar* scroll = panelScroll(choice);
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->maximum(), 0) << "the tab is taller than the panel";
    // Half of the range is away from both ends, so a jump to the top or the bottom would show. The
    // value is read back from the bar, as that is what it must still be later.
    scroll->setValue(scroll->maximum() / 2);
    const int scrolled = scroll->value();

    // The work runs while the menu is up. The first flag tells whether the click opened it, the
    // second whether it was still open once the work was done.
    const auto [opened, stayed] = test::workWhileMenuOpen(choice, menu, [&] { publishAndSwitch(ids[0]); });
    EXPECT_TRUE(opened) << "the click opens the cards";
    EXPECT_TRUE(stayed) << "the menu went with its part";
    ASSERT_FALSE(choice.isNull()) << "the card part was made again";
    ASSERT_FALSE(none.isNull());
    EXPECT_TRUE(none->isVisible());
    EXPECT_EQ(scroll->value(), scrolled) << "the panel stays where the user scrolled it";

    // The card chosen for the photograph shows on the same part.
    edit().chooseReferenceCard(card, {ids[0]});
    // The null check comes first in the condition, so a button destroyed during the wait makes the
    // test fail at the time limit instead of crashing it.
    ASSERT_TRUE(test::waitUntil([&] { return !choice.isNull() && choice->text() == "Change card"; }));
    QWidget* box = choice->parentWidget()->findChild<QWidget*>(QStringLiteral("cardBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_NE(shownLabelHolding(box, QStringLiteral("Strip")), nullptr);
    ASSERT_FALSE(none.isNull()) << "the part was made again for the chosen card";
    // The line for no card is hidden, not deleted: its pointer must hold while the label no longer
    // shows.
    EXPECT_FALSE(none->isVisible());
}

TEST_F(KeptWorkListAEdit, TheReferenceLengthBeingTypedAndThePanelsScrollStayThroughASwitch) {
    auto* tab = dynamic_cast<MeasureTab*>(openTab(ids[0], EditTab::measure, "measureTab"));
    ASSERT_NE(tab, nullptr);
    QPointer<QLineEdit> field = tab->referenceField();
    QPointer<QWidget> scaleCard = tab->findChild<QWidget*>("scaleCard");
    ASSERT_TRUE(field && scaleCard);
    test::clickInView(field);
    ASSERT_EQ(focus(), field.data());
    // Selects what the field already holds, so that the typing replaces it and the text is exactly
    // 63.25.
    QTest::keyClick(focus(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focus(), QStringLiteral("63.25"));
    // The cursor stands at 5 after typing. Left takes it to 4, and Left with Shift to 3, which
    // selects the character between them: the 2. A field that had its text set again would lose
    // this selection even if the text came out the same.
    QTest::keyClick(focus(), Qt::Key_Left);
    QTest::keyClick(focus(), Qt::Key_Left, Qt::ShiftModifier);
    test::settle();
    ASSERT_EQ(field->text(), "63.25");
    ASSERT_EQ(field->selectedText(), "2");
    QScrollBar* scroll = panelScroll(tab);
    ASSERT_NE(scroll, nullptr);
    scroll->setValue(scroll->maximum() / 2);
    const int scrolled = scroll->value();

    publishAndSwitch(ids[0]);

    ASSERT_FALSE(field.isNull()) << "the field was made again under the user's typing";
    EXPECT_EQ(field->text(), "63.25");
    EXPECT_EQ(field->selectedText(), "2");
    // The cursor is at the left end of the selection, since it was made from right to left.
    EXPECT_EQ(field->cursorPosition(), 3);
    EXPECT_EQ(focus(), field.data());
    EXPECT_EQ(scroll->value(), scrolled);
    EXPECT_FALSE(scaleCard.isNull()) << "the scale card was made again";
}

TEST_F(KeptWorkListAEdit, AnOpenedCriterionStaysOpenThroughWritesToTheObjectItDoesNotShowAndASwitch) {
    QWidget* part = openTab(ids[0], EditTab::info, "infoTab");
    ASSERT_NE(part, nullptr);
    ValidationRows* rows = nullptr;
    AssessmentRows* assessment = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            // Looked up afresh on each round, because the rows come once the assessment has been
            // read. The dynamic_cast finds AssessmentRows by its C++ type among plain widgets.
            rows = part->findChild<ValidationRows*>();
            if (rows)
                for (QWidget* widget : rows->findChildren<QWidget*>())
                    if (auto* found = dynamic_cast<AssessmentRows*>(widget))
                        assessment = found;
            return assessment != nullptr;
        },
        20000));
    settleReads();
    QPointer<QWidget> line;
    // Takes the first row line that shows; later ones are passed over once line is set.
    for (QWidget* each : assessment->findChildren<QWidget*>(QStringLiteral("rowLine")))
        if (each->isVisible() && !line)
            line = each;
    ASSERT_FALSE(line.isNull());
    test::clickInView(line);
    // open() may be empty, so it is checked before it is dereferenced. The criterion is then
    // copied, to be compared after the work.
    ASSERT_TRUE(assessment->open());
    const Assessment::Criterion opened = *assessment->open();
    QPointer<AssessmentRows> kept = assessment;
    // The explanation is sought under the parent of the clicked line, so it belongs to that row
    // and not to another criterion.
    QPointer<QWidget> explanation = line->parentWidget()->findChild<QWidget*>(QStringLiteral("explanation"));
    ASSERT_TRUE(explanation && explanation->isVisible());
    QScrollBar* scroll = panelScroll(rows);
    ASSERT_NE(scroll, nullptr);
    // Set after the click, so that bringing the line into view cannot move the panel once its
    // place is recorded.
    scroll->setValue(scroll->maximum() / 3);
    const int scrolled = scroll->value();

    publishAndSwitch(ids[0]);

    ASSERT_FALSE(kept.isNull()) << "the assessment was made again and forgot what was open";
    // An empty open() compares unequal to the criterion, so an assessment that closed itself fails
    // here without being dereferenced.
    EXPECT_EQ(kept->open(), opened);
    ASSERT_FALSE(explanation.isNull()) << "the criterion's row was made again";
    EXPECT_TRUE(explanation->isVisible());
    EXPECT_FALSE(line.isNull());
    EXPECT_EQ(scroll->value(), scrolled);
}
