#include "MeasureTestSupport.h"
#include "ModelFixture.h"
#include "Pictures/SyntheticPhotographs.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/HeightMarginCatalog.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ToolButton.h"
#include "TessarinUI/Measure/BoardAdvice.h"
#include "TessarinUI/Measure/MarginViews.h"
#include "TessarinUI/Measure/MeasureTab.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TestPaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QThreadPool>

using namespace tessarin;
using namespace tessarin::test;

namespace {

// The measure tab of an imported photograph whose object has been found, shown on its own.
class MeasureTabTest : public ModelTest {
protected:
    qint64 id = 0;
    std::unique_ptr<MeasureTab> tab;

    void SetUp() override {
        id = importPicture(*library, folder.path(), "sherd.png",
                           objectOnGround(600, 400, QRect(200, 125, 180, 110)));
        ASSERT_NE(id, 0);
        makeModel();
        model->part<EditModel>().setEditTab(EditTab::measure);
        model->part<SortModel>().setOpenObject(id);
        ASSERT_TRUE(eventually([&] { return !measure().measure().detecting; }, objectFindingWaitMs));
    }

    void TearDown() override {
        tab.reset();
        model.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    MeasureModel& measure() { return model->part<MeasureModel>(); }

    void showTab() {
        tab = std::make_unique<MeasureTab>(*model, id, ViewEnv{&Theme::light(), false});
        tab->resize(340, 900);
        tab->show();
        QApplication::setActiveWindow(tab.get());
        ASSERT_TRUE(eventually([&] { return !tab->isReading(); }));
        settle();
    }
    // The object and another picture sharing a reference card, so one sitting, and a board scale on
    // the object; the card's id.
    qint64 sittingOfTwo() {
        const qint64 card = catalog().writer().write([&](Connection& db) {
            db.execute(QStringLiteral(
                "INSERT INTO reference_cards (name, found, squares_json, gain, lift, balance_r, "
                "balance_g, balance_b) VALUES ('Card', 'vision', '[]', 1, 0, 1, 1, 1)"));
            return db.lastInsertRowId();
        });
        const qint64 other = addObject("other.jpg");
        sql("UPDATE objects SET reference_card_id = ? WHERE id IN (?, ?)", {card, id, other});
        saveCalibration(catalog(), id, 200, 100, std::nullopt, "sheet", true);
        return card;
    }
    static void settle() {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
    QWidget* content() const { return tab->findChild<QWidget*>("measureTabContent"); }
    MarginPromptView* prompt() const {
        for (QWidget* widget : tab->findChildren<QWidget*>())
            if (auto* found = dynamic_cast<MarginPromptView*>(widget))
                return found;
        return nullptr;
    }
    static void mouse(QWidget* widget, QEvent::Type type) {
        const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
};

} // namespace

TEST_F(MeasureTabTest, theTabIsSetInPlaceForWhatItShowsAndAHeldButtonsClickLands) {
    showTab();
    QPointer<QWidget> before = content();
    ASSERT_NE(before, nullptr);
    // The stage's own switches and zoom are not the tab's: it stays as it is.
    measure().setMeasureZoom({2, 10, 0});
    measure().setShowGrid(true);
    measure().setShowRuler(true);
    settle();
    EXPECT_EQ(content(), before.data());

    // A press on "Length", then a change the tab shows before the release: the click still lands.
    QPointer<QAbstractButton> length = tab->findChild<QAbstractButton*>("tool.length");
    ASSERT_NE(length, nullptr);
    mouse(length, QEvent::MouseButtonPress);
    measure().setCropFill(50);
    settle();
    ASSERT_FALSE(length.isNull()) << "the pressed button outlived the change";
    mouse(length, QEvent::MouseButtonRelease);
    EXPECT_EQ(measure().measure().measureTool, MeasureTool::linear);
    settle();
    EXPECT_EQ(content(), before.data()) << "set in place, never made again";
    EXPECT_EQ(tab->findChild<QAbstractButton*>("tool.length"), length.data());
    auto* chosen = tab->findChild<ToolButton*>("tool.length");
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->isActive());
    // Measured at the width it is shown at: a size hint is worked out at a narrower width of its own.
    ASSERT_GT(tab->heightForWidth(tab->width()), 0);
    EXPECT_GE(tab->height(), tab->heightForWidth(tab->width()))
        << "the new content has its full height at once";
}

TEST_F(MeasureTabTest, whatIsTypedInTheMarginPromptOutlivesAChangeOfTheObject) {
    // A board scale and a thickness, no camera distance: the margin asks for the distance, for the
    // whole sitting of two pictures that share a card.
    sittingOfTwo();
    setMetadata(catalog(), id, "thickness_mm", "40");
    showTab();
    MarginPromptView* shown = prompt();
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->wholeSitting(), nullptr);
    shown->entry()->setFocus();
    shown->entry()->setText("400");
    shown->wholeSitting()->setChecked(false);

    measure().measureChanged(id);
    settle();
    ASSERT_TRUE(eventually([&] { return !tab->isReading(); }));
    settle();
    MarginPromptView* again = prompt();
    EXPECT_EQ(again, shown) << "the same prompt, not one made again";
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->entry()->text(), "400");
    EXPECT_FALSE(again->wholeSitting()->isChecked());
    EXPECT_TRUE(again->setButton()->isEnabled());
    EXPECT_TRUE(again->entry()->hasFocus());
}

// What a margin asks for, and the figure the record already holds so that it asks for just that.
struct SittingPrompt {
    const char* name;
    const char* known;
    const char* knownValue;
    const char* placeholder;
    const char* forTheSitting;
};

class MeasureTabSittingPrompt : public MeasureTabTest, public ::testing::WithParamInterface<SittingPrompt> {
protected:
    // The shown margin prompt; none while it is hidden.
    MarginPromptView* shownPrompt() const {
        for (QWidget* widget : tab->findChildren<QWidget*>())
            if (auto* found = dynamic_cast<MarginPromptView*>(widget); found && found->isVisible())
                return found;
        return nullptr;
    }
};

// A photograph joins the sitting while a figure is being typed into the margin's prompt: the figure,
// the cursor and the keys stay where the user has them.
TEST_P(MeasureTabSittingPrompt, AFigureBeingTypedStaysWhenAPhotographJoinsTheSitting) {
    const SittingPrompt& c = GetParam();
    const qint64 card = sittingOfTwo();
    const qint64 joining = addObject("joining.jpg");
    setMetadata(catalog(), id, c.known, c.knownValue);
    showTab();
    const QPointer<MarginPromptView> shown = shownPrompt();
    ASSERT_FALSE(shown.isNull());
    ASSERT_EQ(shown->entry()->placeholderText(), c.placeholder);
    QTest::mouseClick(shown->entry(), Qt::LeftButton);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), shown->entry()) << "the click gives the field the keys";
    QTest::keyClicks(QApplication::focusWidget(), "35");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    settle();

    model->part<EditModel>().chooseReferenceCard(card, {id, joining});
    settle();
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_TRUE(eventually([&] { return !tab->isReading(); }));
    settle();
    ASSERT_EQ(sittingIDs(catalog(), id).size(), 3u) << "the photograph joined the sitting";
    ASSERT_FALSE(shown.isNull()) << "the prompt was made again";
    EXPECT_EQ(shownPrompt(), shown.data());
    EXPECT_EQ(shown->entry()->text(), "35");
    EXPECT_EQ(shown->entry()->cursorPosition(), 1);
    EXPECT_EQ(QApplication::focusWidget(), shown->entry());
    EXPECT_TRUE(shown->setButton()->isEnabled());
    // The tab took the sitting in: a distance is offered for all of it.
    EXPECT_EQ(shown->wholeSitting()->isVisible(), c.forTheSitting != nullptr);
    if (c.forTheSitting)
        EXPECT_EQ(shown->wholeSitting()->text(), c.forTheSitting);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MeasureTabSittingPrompt,
    ::testing::Values(SittingPrompt{"thickness", "camera_distance_mm", "400", "Thickness, mm", nullptr},
                      SittingPrompt{"distance", "thickness_mm", "40", "Distance, mm",
                                    "For the whole sitting (3 pictures)"}),
    [](const ::testing::TestParamInfo<SittingPrompt>& info) { return std::string(info.param.name); });

// The tab sits inside the panel's own margins: its section titles and their contents stand where
// the rotation's title does, not a second indent further in.
TEST_F(MeasureTabTest, EverySectionStandsAtTheTabsOneIndent) {
    showTab();
    int headings = 0;
    for (QLabel* label : tab->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const int left = label->mapTo(tab.get(), QPoint(0, 0)).x();
        EXPECT_GE(left, 0) << label->text().toStdString();
        const bool heading = label->text() == label->text().toUpper() && label->font().letterSpacing() > 0;
        if (heading) {
            ++headings;
            EXPECT_EQ(left, 0) << label->text().toStdString();
        }
    }
    EXPECT_GE(headings, 3) << "object size, board, scale and crop have titles";
}

// A board that does not pass tells the photographer what to do about it, and the scale tools
// below stay at hand: a Panel Mini photographed from well off square.
TEST_F(MeasureTabTest, aRefusedBoardSaysHowToTakeItAgainAndOffersTheScaleTools) {
    Synthetic::Shot shot = Synthetic::standardSet()[2];
    shot.tiltPct = 16;
    const qint64 tilted = importPicture(*library, folder.path(), "tilted.png", Synthetic::take(shot).image);
    ASSERT_NE(tilted, 0);
    model->part<SortModel>().setOpenObject(tilted);
    ASSERT_TRUE(eventually([&] { return !measure().measure().detecting; }, objectFindingWaitMs));
    measure().detectBoard(tilted);
    ASSERT_TRUE(eventually([&] { return !measure().measure().boardBusy; }, objectFindingWaitMs));
    ASSERT_TRUE(measure().measure().boardRefusal);
    EXPECT_TRUE(measure().measure().boardRefusal->join(" ").contains("residual perspective"))
        << measure().measure().boardRefusal->join("; ").toStdString();

    id = tilted;
    showTab();
    const auto* advice = tab->findChild<QLabel*>("boardAdvice");
    ASSERT_TRUE(advice && advice->isVisible());
    EXPECT_TRUE(advice->text().contains("Hold the camera square to the board"))
        << advice->text().toStdString();
    EXPECT_TRUE(advice->text().contains("set the scale below"));
    for (const char* tool : {"tool.auto", "tool.length", "tool.polygon"}) {
        const auto* button = tab->findChild<QAbstractButton*>(tool);
        ASSERT_TRUE(button) << tool;
        EXPECT_TRUE(button->isVisible() && button->isEnabled()) << tool;
    }
    tab->grab().save(outputDir("measure") + "/refused-board.png");
}

// Each reason a board is refused for has its own remedy; the way on by hand always follows.
TEST(BoardAdvice, eachReasonGivesItsRemedy) {
    const struct {
        QStringList reasons;
        const char* remedy;
    } cases[] = {
        {{"residual perspective 6.1% exceeds 3%"}, "Hold the camera square to the board"},
        {{"reprojection error 2.40 px RMS exceeds 2 px"}, "Lay the board flat"},
        {{"the markers do not agree with their printed sizes: 3.10 px RMS exceeds 2 px"},
         "Lay the tiles flat"},
        {{"only 3 of 4 markers found (missing id 2)"}, "Keep every marker in the frame"},
        {{"no ArUco markers found in this image"}, "Keep the board's markers in the frame"},
        {{"only one marker found (id 17) — at least two are needed to read the plane"},
         "Keep every marker in the frame"},
    };
    for (const auto& c : cases) {
        const QString advice = boardAdvice(c.reasons);
        EXPECT_TRUE(advice.startsWith(c.remedy)) << advice.toStdString();
        EXPECT_TRUE(advice.endsWith("set the scale below from a length you know.")) << advice.toStdString();
    }
    const QString both =
        boardAdvice({"only 3 of 4 markers found (missing id 2)", "residual perspective 4.0% exceeds 3%"});
    EXPECT_TRUE(both.contains("Keep every marker") && both.contains("Hold the camera square"))
        << both.toStdString();
}
