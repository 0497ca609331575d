/*
 * Tests what the export window says before an export: the texts of the check step, the reasons
 * that hold objects back, and the rows that validate one picture. The fixture fills a library,
 * makes the model and waits for its cards; open() then builds the window and waits until its
 * reading is over. From there the tests click buttons found by their text and look at the view's
 * state, the labels and the gallery, which have to agree. The work behind the window runs through
 * the event loop, so checks that depend on it come after eventually() or settle().
 */
#include "ExportWindowTestSupport.h"
#include "ModelFixture.h"
#include "TestPaths.h"

#include "TessarinUI/Assessment/ValidationRows.h"
#include "TessarinUI/Export/ExportCheckStep.h"
#include "TessarinUI/Export/ExportGallery.h"
#include "TessarinUI/Export/ExportHover.h"
#include "TessarinUI/Export/ExportSelectionSummary.h"
#include "TessarinUI/Export/ExportView.h"
#include "TessarinUI/Kit/Animation.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

namespace tessarin {
namespace {

// Visibility is asked relative to the window, so labels count as soon as nothing between them and
// the window hides them, even while the window itself is not on screen. Some tests here rely on
// that and never show their widget.
QStringList labelTexts(const QWidget* widget) {
    QStringList texts;
    for (const QLabel* label : widget->findChildren<QLabel*>())
        if (label->isVisibleTo(widget->window()))
            texts.append(label->text());
    return texts;
}

// Gives the first visible match, or null if there is none, so a test must assert the result before
// it clicks it.
QAbstractButton* buttonTitled(const QWidget* widget, const QString& title) {
    for (QAbstractButton* button : widget->findChildren<QAbstractButton*>())
        if (button->text() == title && button->isVisibleTo(widget->window()))
            return button;
    return nullptr;
}

TEST(ExportCheckTexts, JudgedForOverrideAndReasonWords) {
    EXPECT_EQ(ExportCheckStep::judgedFor(ExportTarget::package), "Judged for archive package");
    EXPECT_EQ(ExportCheckStep::judgedFor(ExportTarget::archive), "Judged for the TESSARIN archive");
    EXPECT_EQ(ExportCheckStep::judgedFor(ExportTarget::imageTiff), "Judged for pictures");
    // The flag says whether the override is on: true words the objects as going out, false as left
    // out. Verb and pronoun follow the count, as in "1 object is" and "3 objects are".
    EXPECT_EQ(ExportCheckStep::overrideSentence(1, true),
              "1 object that fails a check goes out with the rest. The files are written as they are.");
    EXPECT_EQ(ExportCheckStep::overrideSentence(3, true),
              "3 objects that fail a check go out with the rest. The files are written as they are.");
    EXPECT_EQ(ExportCheckStep::overrideSentence(1, false),
              "1 object is left out of this export. Tick to send it as it is.");
    EXPECT_EQ(ExportCheckStep::overrideSentence(3, false),
              "3 objects are left out of this export. Tick to send them as they are.");
    // The title puts the number of ids in front of the reason's words: two ids and "under embargo"
    // give "2 objects under embargo".
    ExportReadiness::Reason reason;
    reason.words = "under embargo";
    reason.ids = {1, 2};
    EXPECT_EQ(ExportCheckStep::reasonTitle(reason), "2 objects under embargo");
    EXPECT_EQ(ValidationRows::standardsHeader(std::nullopt), "STANDARDS FOR FLAT ORIGINALS");
    EXPECT_EQ(ValidationRows::standardsHeader(ExportTarget::package),
              "STANDARDS FOR FLAT ORIGINALS — THE ORIGINAL");
    EXPECT_EQ(ValidationRows::standardsHeader(ExportTarget::archive),
              "STANDARDS FOR FLAT ORIGINALS — THE TIFF AS WRITTEN");
    EXPECT_EQ(ValidationRows::standardsHeader(ExportTarget::imageJpeg),
              "STANDARDS FOR FLAT ORIGINALS — THE JPEG AS WRITTEN");
}

// The export window over a library of finds, as in the export step.
class ExportCheckTest : public ModelTest {
protected:
    test::ExportLibraryFixture finds;
    std::unique_ptr<ExportView> view;

    // The library is filled before the model is made and the cards are loaded afterwards. With
    // animations off, a state can be checked as soon as it is set, without waiting for it to ease
    // in.
    void SetUp() override {
        Animation::setEnabled(false);
        finds.fill(*library, folder.path() + "/photos");
        AppModel& m = makeModel();
        m.part<SortModel>().reload();
        ASSERT_TRUE(eventually([&] { return !m.part<SortModel>().grid().cards.empty(); }));
    }
    void open(bool snapshot = false) {
        view = std::make_unique<ExportView>(*model, ViewEnv{&Theme::light(), snapshot});
        view->resize(1100, 1400);
        view->show();
        // Waits for both conditions, because a window that is not reading but has an empty plan
        // has nothing to check yet.
        ASSERT_TRUE(eventually([&] { return !view->state().reading && !view->state().plan.empty(); }));
        settle();
    }
    // Lets chains of queued updates run, where one event posts the next. A round ends early when
    // no event is pending, so this does not wait for work on another thread; use eventually() for
    // that.
    void settle() {
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ExportCheckStep& check() { return *view->checkStep(); }
};

TEST_F(ExportCheckTest, EmptyExportsAndTheFirstReading) {
    model->part<SortModel>().setSelection({finds.ids[0]});
    model->part<ExportModel>().setExportScope(ExportScope::selection);
    // The view is built by hand here, since open() waits for the end of the reading and the line
    // "Reading 1 image…" would be gone by then.
    view = std::make_unique<ExportView>(*model, ViewEnv{});
    EXPECT_TRUE(labelTexts(&check()).contains("Reading 1 image…"))
        << labelTexts(&check()).join("|").toStdString();
    ASSERT_TRUE(eventually([&] { return !view->state().reading; }));
    settle();
    EXPECT_TRUE(labelTexts(&check()).contains("Judged for archive package"));
    EXPECT_TRUE(buttonTitled(&check(), "This picture: amphora-handle.jpg"))
        << "one object: its picture is open";
    EXPECT_TRUE(check().validationRows());
    EXPECT_FALSE(labelTexts(&check()).contains("Click a picture under What to see its own checks here."));

    // A search that matches nothing empties the grid, and with it the export. The grid and the
    // step are waited for one after the other, so a failure tells which of them did not follow.
    model->part<SortModel>().setQuery([] {
        CardQuery query;
        query.search = "no such thing at all";
        return query;
    }());
    ASSERT_TRUE(eventually([&] { return model->part<SortModel>().grid().cards.empty(); }));
    EXPECT_TRUE(eventually([&] { return labelTexts(&check()).contains("Nothing to check yet."); }));
    EXPECT_FALSE(labelTexts(&check()).contains("Judged for archive package"));
}

TEST_F(ExportCheckTest, TalliesReasonsAndTheirPins) {
    open();
    // Keeps its own copy, because `first` refers into it and is still used after the clicks have
    // changed the view's state.
    const ExportReadiness readiness = view->readiness();
    ASSERT_FALSE(readiness.reasons.empty());
    const ExportReadiness::Reason& first = readiness.reasons.front();
    const QString show = first.ids.size() == 1 ? "Show it" : "Show them";
    QAbstractButton* button = buttonTitled(&check(), show);
    ASSERT_TRUE(button);
    button->click();
    settle();
    ASSERT_TRUE(view->state().pinned);
    EXPECT_EQ(view->state().pinned->key, "reason:" + first.id);
    EXPECT_EQ(view->state().reviewOpen, true);
    ASSERT_TRUE(view->state().focus);
    EXPECT_TRUE(first.ids.count(*view->state().focus));
    EXPECT_EQ(view->gallery()->inputs().lit, view->state().pinned) << "the gallery shows the pinned reason";
    ASSERT_TRUE(buttonTitled(&check(), "Showing"));
    // The button that pinned the reason now reads "Showing", and clicking it again lets the pin
    // go.
    buttonTitled(&check(), "Showing")->click();
    settle();
    EXPECT_FALSE(view->state().pinned);

    // Hovering a summary phrase lights the gallery over the pin.
    ASSERT_TRUE(buttonTitled(&check(), "Every check, across the export"));
    buttonTitled(&check(), "Every check, across the export")->click();
    settle();
    EXPECT_TRUE(view->state().everyCheckOpen);
    // Picks the third row by its position and the first phrase in it, so the order in which rows()
    // lists them matters here.
    const auto rows = ExportSelectionSummary::rows(view->state().fitness, false);
    const ExportSelectionSummary::Part jpeg = rows[2].parts.front();
    check().summary()->hoverPart(jpeg, true);
    settle();
    ASSERT_TRUE(view->gallery()->inputs().lit);
    EXPECT_EQ(view->gallery()->inputs().lit->ids, jpeg.ids);
}

TEST_F(ExportCheckTest, NoOverrideRowWhileNothingHeldBackMayBeSentAnyway) {
    open();
    // Without this condition the missing buttons below would prove nothing, since they belong to
    // objects that may be sent despite a failed check.
    ASSERT_TRUE(view->readiness().overridable().empty()) << "the finds are held back by nothing that blocks";
    EXPECT_FALSE(buttonTitled(&check(), "Export it anyway"));
    EXPECT_FALSE(buttonTitled(&check(), "Export them anyway"));
    for (const ExportReadiness::Reason& reason : view->readiness().reasons)
        EXPECT_FALSE(labelTexts(&check()).contains(reason.detail + " Left out of this export."))
            << "a reservation is never left out";
}

TEST_F(ExportCheckTest, ValidationRowsOpenOneExplanationPerList) {
    ValidationRows rows(*model, finds.ids[0], ExportTarget::package, ViewEnv{});
    rows.show();
    // Even the first facts are read away from the window.
    ASSERT_TRUE(eventually([&] { return !rows.isReading(); }));
    QStringList texts = labelTexts(&rows);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.front().endsWith(" px")) << texts.front().toStdString();
    EXPECT_TRUE(texts.contains("THE FILE"));
    EXPECT_TRUE(texts.contains(QStringLiteral("WHAT THE FILE CARRIES\u2009— AS WRITTEN")));
    // What the file carries and the checks are two lists with an open row each, so opening the bit
    // depth leaves the rights open.
    rows.toggleCarried(CarriedRow::Key::rights);
    rows.toggleCheck(CheckResult::Key::bitDepth);
    settle();
    EXPECT_EQ(rows.openCarried(), CarriedRow::Key::rights);
    EXPECT_TRUE(
        labelTexts(&rows).contains("dc:rights: the licence the file travels under, written into the file."));
    rows.toggleCheck(CheckResult::Key::bitDepth);
    QStringList titles;
    for (QAbstractButton* button : rows.findChildren<QAbstractButton*>())
        titles.append(button->text());
    EXPECT_FALSE(titles.contains("Resolution")) << "the resolution check is never shown";
    // Within one list a new row replaces the open one: format opens, icc takes its place, and icc
    // toggled again leaves none open.
    rows.toggleCheck(CheckResult::Key::format);
    rows.toggleCheck(CheckResult::Key::icc);
    EXPECT_EQ(rows.openCheck(), CheckResult::Key::icc);
    rows.toggleCheck(CheckResult::Key::icc);
    EXPECT_FALSE(rows.openCheck());

    // Marking the originals as flat adds the standards to rows that already exist. That starts
    // another reading, so the labels have to be fetched again after it.
    model->part<EditModel>().setFlatOriginals(true);
    settle();
    // The rows read the grades away from the window.
    ASSERT_TRUE(eventually([&] { return !rows.isReading(); }));
    texts = labelTexts(&rows);
    EXPECT_TRUE(texts.contains("STANDARDS FOR FLAT ORIGINALS — THE ORIGINAL"))
        << texts.join("|").toStdString();
    rows.toggleStandard(Standards::Standard::fadgi);
    rows.toggleCheck(CheckResult::Key::format);
    EXPECT_EQ(rows.openStandard(), Standards::Standard::fadgi) << "the two lists open independently";
    EXPECT_EQ(rows.openCheck(), CheckResult::Key::format);

    // An id without an object still ends its reading and shows a line for the missing size. With
    // no target, the heading speaks of the original instead of the file as written.
    ValidationRows unknown(*model, 987654, std::nullopt, ViewEnv{});
    ASSERT_TRUE(eventually([&] { return !unknown.isReading(); }));
    EXPECT_EQ(labelTexts(&unknown).value(0), "dimensions unknown");
    EXPECT_TRUE(labelTexts(&unknown).contains(QStringLiteral("WHAT THE FILE CARRIES\u2009— THE ORIGINAL")));
}

// Step 3 and the gallery of step 1 as a person sees them, with a reason pinned.
TEST_F(ExportCheckTest, CheckStepScreen) {
    model->part<EditModel>().setFlatOriginals(true);
    // Opened as a snapshot, so that the saved pictures show finished states.
    open(true);
    view->changeState([](ExportWindowState& s) {
        s.everyCheckOpen = true;
        s.pictureOpen = true;
    });
    settle();
    // The screen is saved even when no reason exists; it then simply lacks the pin.
    const ExportReadiness readiness = view->readiness();
    if (!readiness.reasons.empty())
        check().showReason(readiness.reasons.front());
    settle();
    ASSERT_TRUE(check().grab().save(test::outputDir("screens") + "/export-check.png"));
    view->changeState([](ExportWindowState& s) { s.reviewOpen = true; });
    settle();
    view->hover().pin(finds.withAngles);
    settle();
    ASSERT_TRUE(view->grab().save(test::outputDir("screens") + "/export-window-gallery.png"));
}

} // namespace
} // namespace tessarin
