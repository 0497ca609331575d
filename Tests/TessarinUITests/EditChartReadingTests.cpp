/*
 * Checks how a user reads a colour chart in a photograph and keeps the reading as a reference
 * card, by driving the edit model and its widgets against a real catalog. The fixture draws a
 * chart with a known layout, saves and imports it, then opens it on the exposure tab, so corner
 * clicks can be given as exact fractions of the picture. Tests reach a reading through pointing or
 * through readChart, then keep it by way of the model or the sheet, and look at the notice, the
 * catalog and the grid. Panel widgets, window focus and profile fitting follow later than the
 * model's own state, so those are polled with eventually, while state set within a call is checked
 * at once.
 */
#include "ModelFixture.h"
#include "TestPaths.h"

#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Pictures/ReferenceCardProfile.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCore/Chart/ColorAccuracy.h"
#include "TessarinCore/Chart/ReferenceCard.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureImage.h"
#include "TessarinUI/Edit/ChartReadingViews.h"
#include "TessarinUI/Edit/EditStages.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Edit/ReferenceCardSheet.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QThreadPool>

using namespace tessarin;

namespace {

// A classic chart of 6 × 4 squares on a dark frame over a grey table, photographed with a warm cast.
// Square (c, r) is centred on (170 + 110 c, 170 + 110 r) of 900 × 700.
QImage drawnChartPhotograph() {
    // Values are linear light, three floats to a pixel, so the cast further down is plain
    // multiplication. The whole picture starts as the table, an even grey of 0.25.
    LinearImage image{900, 700, LinearPixels(900 * 700 * 3, 0.25f)};
    // Fills a half-open rectangle, with x1 and y1 left out. Nothing checks the bounds, so a
    // rectangle has to stay within 900 × 700.
    const auto fill = [&](int x0, int y0, int x1, int y1, const Triple& c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                for (int k = 0; k < 3; ++k)
                    image.pixels[(size_t(y) * 900 + size_t(x)) * 3 + size_t(k)] = float(c[size_t(k)]);
    };
    // The frame leaves 30 pixels around the outer squares: the first starts at 130 and the last
    // ends at 760 × 540, inside 790 × 570.
    fill(100, 100, 790, 570, {0.02, 0.02, 0.02});
    for (int i = 0; i < 24; ++i) {
        Triple v = ColorAccuracy::linearSRGB(ColorAccuracy::colorChecker2005()[size_t(i)]);
        // A chart colour outside the sRGB gamut has linear values below 0 or above 1. Clamping
        // before the cast also bounds its result: red reaches at most 0.85 × 1.11 = 0.9435, so no
        // square is blown out.
        for (double& c : v)
            c = std::clamp(c, 0.0, 1.0);
        const Triple cast{0.85 * (1.06 * v[0] + 0.05 * v[1]), 0.85 * v[1], 0.85 * (0.9 * v[2] + 0.03 * v[1])};
        // Squares are numbered row by row, six to a row. Square 8 is column 2, row 1, and so
        // covers 350 to 430 across and 240 to 320 down, centred on (390, 280).
        fill(130 + 110 * (i % 6), 130 + 110 * (i / 6), 210 + 110 * (i % 6), 210 + 110 * (i / 6), cast);
    }
    return toImage(image.toPicture());
}

// What the area shows: its states' widgets are made once and hidden while another state shows.
template <typename T> T* chartChild(const QWidget* parent, const QString& name) {
    // isVisibleTo asks whether the child would show if the parent did, so this works on a view
    // that was never shown. It gives null until the state holding the widget is the current one,
    // which lets callers poll it.
    for (QWidget* child : parent->findChildren<QWidget*>(name))
        if (auto* found = dynamic_cast<T*>(child); found && child->isVisibleTo(parent))
            return found;
    return nullptr;
}

// Takes a fraction of the picture, not of the widget, so the same corners hold at whatever size
// the stage has. sendEvent delivers before it returns, and callers can check the model right after
// the click.
void clickStage(PhotoStage* stage, QPointF fraction) {
    const QPointF at = stage->widgetPointOf(fraction);
    QMouseEvent press(QEvent::MouseButtonPress, at, stage->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Qt reports the buttons still held after the event, hence NoButton on release although the
    // left button caused it.
    QMouseEvent release(QEvent::MouseButtonRelease, at, stage->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(stage, &press);
    QCoreApplication::sendEvent(stage, &release);
}

// Gives each test a model with the chart photograph open in the edit step and its exposure picture
// ready. The files and the catalog come from ModelTest.
class EditChart : public ModelTest {
protected:
    // The reset, the profile fitting and the measuring they set off run on in the shared pool; they
    // end here rather than slow the tests after this one.
    void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }

    qint64 id = 0;

    // The import goes before makeModel, so the object is in the catalog when the model starts. The
    // closing wait matters because the tests use the exposure picture without checking for it.
    void SetUp() override {
        const QString path = folder.path() + "/chart.png";
        ASSERT_TRUE(drawnChartPhotograph().save(path, "PNG"));
        const ImportResult result = importFiles(*library, {path}, std::nullopt);
        ASSERT_EQ(result.importedIDs.size(), 1u);
        id = result.importedIDs.front();
        makeModel();
        model->part<SortModel>().setOpenObject(id);
        edit().setEditTab(EditTab::exposure); // a fresh model opens on Measure
        model->part<WindowState>().setStep(Step::edit);
        ASSERT_TRUE(eventually([&] { return !edit().edit().exposurePicture.isNull(); }));
    }
    // Returns the model part, and its own edit() returns the state, which is why the tests read
    // edit().edit().
    EditModel& edit() { return model->part<EditModel>(); }
    // No notice reads as an empty string, so a missing one fails a comparison instead of
    // dereferencing an empty optional.
    QString notice() { return model->part<NoticeModel>().notice().value_or(QString()); }
};

} // namespace

// Follows the whole path through the widgets: failed corners, good corners, a refused name, the
// two ways to open the keep form, the sheet, and the fitted profile. Each stage needs the state
// the one before it left, so the order matters.
TEST_F(EditChart, ClicksOnTheStageReadTheChartAndTheReadingIsKeptAsACardWithItsProfile) {
    EditView view(*model, ViewEnv{});
    ASSERT_TRUE(eventually([&] { return view.panel() != nullptr; }))
        << "the object is read off the window's thread";
    view.resize(1280, 800);
    auto* stage = dynamic_cast<ExposureStage*>(view.stage());
    ASSERT_NE(stage, nullptr);
    edit().pointAtChart(id, false);
    EXPECT_TRUE(edit().edit().exposurePointing);
    EXPECT_FALSE(edit().edit().exposureCalibrated) << "a chart is pointed at as it was taken";
    ASSERT_TRUE(
        eventually([&] { return chartChild<SheetButton>(view.panel(), "cancelPointing") != nullptr; }));

    // Three wrong corners and a fourth: the points make no chart, and pointing starts over.
    for (QPointF at : {QPointF(0.02, 0.02), QPointF(0.05, 0.02), QPointF(0.05, 0.05), QPointF(0.02, 0.05)})
        clickStage(stage, at);
    // The four wrong clicks span pixels 18 to 45 across and 14 to 35 down, on bare table well
    // outside the frame that begins at 100.
    EXPECT_FALSE(edit().edit().exposureReading);
    EXPECT_TRUE(edit().edit().exposurePointing);
    EXPECT_TRUE(edit().edit().exposureCorners.empty());
    EXPECT_TRUE(notice().startsWith("Those four points do not make a chart")) << notice().toStdString();

    // The corners are the centres of the four outer squares, not the frame's corners, clockwise
    // from the top left. 720 is 170 + 5 × 110 and 500 is 170 + 3 × 110.
    for (QPointF at : {QPointF(170.0 / 900, 170.0 / 700), QPointF(720.0 / 900, 170.0 / 700),
                       QPointF(720.0 / 900, 500.0 / 700), QPointF(170.0 / 900, 500.0 / 700)})
        clickStage(stage, at);
    ASSERT_TRUE(edit().edit().exposureReading);
    EXPECT_EQ(edit().edit().exposureReading->found, ChartReading::Found::pointed);
    EXPECT_FALSE(edit().edit().exposurePointing);
    ASSERT_TRUE(eventually([&] { return chartChild<SheetButton>(view.panel(), "keepAsCard") != nullptr; }));
    EXPECT_EQ(chartChild<QLabel>(view.panel(), "readingHeading")->text(),
              "Found where you pointed — the classic chart.");

    // Without a name nothing is kept and the reading stays.
    EXPECT_FALSE(edit().keepReading(id, "  ", "2024-05-03", "", true));
    // The name given was two spaces, so blank text counts as no name.
    EXPECT_EQ(notice(), "A card needs a name, so it can be told from the next sitting's.");
    ASSERT_TRUE(edit().edit().exposureReading);

    QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(stage, &returnKey);
    EXPECT_EQ(model->part<WindowState>().referenceCardForm(),
              (ReferenceCardForm{ReferenceCardForm::Mode::keep, id}))
        << "Return keeps the reading as a card";
    // Emptied so that the next check shows the button setting the form, not the one Return left
    // behind.
    model->part<WindowState>().setReferenceCardForm(std::nullopt);

    chartChild<SheetButton>(view.panel(), "keepAsCard")->click();
    EXPECT_EQ(model->part<WindowState>().referenceCardForm(),
              (ReferenceCardForm{ReferenceCardForm::Mode::keep, id}))
        << "the window shows the sheet that keeps the reading";
    // The test builds the sheet itself from the form the window state was just seen to hold.
    ReferenceCardSheet sheet(*model, ReferenceCardForm{ReferenceCardForm::Mode::keep, id}, ViewEnv{}, {});
    EXPECT_EQ(sheet.windowTitle(), "Keep the reference card");
    sheet.name()->setText("Studio, north light");
    ASSERT_NE(sheet.chartOnly(), nullptr);
    EXPECT_FALSE(sheet.chartOnly()->isChecked()) << "the photograph stays a find unless told otherwise";
    sheet.chartOnly()->setChecked(true);
    sheet.saveAndClose();
    EXPECT_EQ(notice(), "Kept. The chart photograph has moved to Reference cards in the sidebar.");
    EXPECT_FALSE(edit().edit().exposureReading);
    // Pointing had switched the calibrated showing off; keeping the card brings it back.
    EXPECT_TRUE(edit().edit().exposureCalibrated);
    const std::optional<qint64> card = referenceCardID(catalog(), id);
    ASSERT_TRUE(card) << "the chart photograph uses its own card";
    EXPECT_EQ(referenceCard(catalog(), *card)->name, "Studio, north light");

    // Its colour profile is fitted in the background, one card at a time, and shown in the card box.
    ASSERT_TRUE(eventually([&] { return !edit().edit().profileBuilding; }, objectFindingWaitMs));
    EXPECT_TRUE(referenceCard(catalog(), *card)->profile) << edit().edit().profileProblems.size();
    // The label may not exist yet when the fit ends, so the pointer is checked before its text is
    // read.
    ASSERT_TRUE(eventually([&] {
        auto* line = chartChild<QLabel>(view.panel(), "profileLine");
        return line && line->text().startsWith("Fitted to the chart: ΔE2000 mean ");
    }));
    ASSERT_NE(chartChild<QWidget>(view.panel(), "findChart"), nullptr) << "ready to read the next chart";
    view.resize(1280, 1900);
    QCoreApplication::processEvents();
    // 340 − 2 × 18 leaves 304 for the tab's minimum width.
    EXPECT_LE(view.panel()->findChild<QWidget*>("exposureTab")->minimumSizeHint().width(), 340 - 2 * 18)
        << "the tab fits the panel";
    // Only the saving of the screenshot is checked, not what it shows.
    EXPECT_TRUE(view.grab().save(test::outputDir("screens") + "/edit-card-kept.png"));
}

// The exposure value is read from the original; when its path cannot be read, the card is still
// kept, without an exposure value.
TEST_F(EditChart, AnUnreadableOriginalPathKeepsTheCardWithoutAnExposureValue) {
    // The corners go straight to the model here, with no view, stage or panel made.
    edit().pointAtChart(id, false);
    for (QPointF at : {QPointF(170.0 / 900, 170.0 / 700), QPointF(720.0 / 900, 170.0 / 700),
                       QPointF(720.0 / 900, 500.0 / 700), QPointF(170.0 / 900, 500.0 / 700)})
        edit().exposurePoint(at, id);
    ASSERT_TRUE(edit().edit().exposureReading);
    // The path's column is there no more: reading it fails, writing the card's use does not.
    sql("ALTER TABLE objects RENAME COLUMN original_path TO original_path_unreadable");
    // The last argument is false here, which gives the notice for a photograph that stays among
    // the objects.
    EXPECT_TRUE(edit().keepReading(id, "Studio", "2024-05-03", "", false)) << notice().toStdString();
    EXPECT_EQ(notice(), "Kept. The photograph stays among the objects and is developed with its new card.");
    const std::optional<qint64> card = referenceCardID(catalog(), id);
    ASSERT_TRUE(card) << "the photograph uses its new card";
    ASSERT_TRUE(referenceCard(catalog(), *card).has_value());
    EXPECT_FALSE(referenceCard(catalog(), *card)->exposureEV);
    EXPECT_FALSE(edit().edit().exposureReading) << "the reading was kept";
    ASSERT_TRUE(eventually([&] { return !edit().edit().profileBuilding; }, objectFindingWaitMs));
}

TEST_F(EditChart, KeepingACardLeavesTheObjectAFindUnlessItShowsTheChartAloneAndIsOneUndoStep) {
    SortModel& sort = model->part<SortModel>();
    // Looks in the grid as last loaded, so sort.reloaded() has to come before a call that should
    // see a catalog change.
    const auto shown = [&] {
        for (const ObjectCard& card : sort.grid().cards)
            if (card.id == id)
                return true;
        return false;
    };
    ASSERT_TRUE(sort.reloaded());
    ASSERT_TRUE(shown());
    const int objects = sort.grid().libraryCount;
    // Both passes use the same object. The undo at the end of the first puts back the starting
    // state that the second one relies on.
    for (const bool chartOnly : {false, true}) {
        SCOPED_TRACE(chartOnly ? "the chart alone" : "a chart beside the object");
        edit().pointAtChart(id, false);
        for (QPointF at : {QPointF(170.0 / 900, 170.0 / 700), QPointF(720.0 / 900, 170.0 / 700),
                           QPointF(720.0 / 900, 500.0 / 700), QPointF(170.0 / 900, 500.0 / 700)})
            edit().exposurePoint(at, id);
        ASSERT_TRUE(edit().edit().exposureReading);
        ReferenceCardSheet sheet(*model, ReferenceCardForm{ReferenceCardForm::Mode::keep, id}, ViewEnv{}, {});
        sheet.name()->setText("Studio");
        sheet.chartOnly()->setChecked(chartOnly);
        sheet.saveAndClose();
        // The id is taken before the undo, which removes the card, since the profile's path is
        // still needed from it afterwards.
        const std::optional<qint64> card = referenceCardID(catalog(), id);
        ASSERT_TRUE(card);
        ASSERT_TRUE(sort.reloaded());
        EXPECT_EQ(shown(), !chartOnly);
        EXPECT_EQ(sort.grid().libraryCount, chartOnly ? objects - 1 : objects);
        EXPECT_EQ(notice(), chartOnly
                                ? "Kept. The chart photograph has moved to Reference cards in the sidebar."
                                : "Kept. The photograph stays among the objects and is developed with "
                                  "its new card.");

        model->part<UndoModel>().undo();
        EXPECT_FALSE(model->part<UndoModel>().canUndo()) << "keeping the card was one step";
        EXPECT_TRUE(referenceCards(catalog()).empty());
        EXPECT_FALSE(referenceCardID(catalog(), id));
        ASSERT_TRUE(sort.reloaded());
        EXPECT_TRUE(shown());
        EXPECT_EQ(sort.grid().libraryCount, objects);
        // The undo can come while the fit is still running. Looking for the file before the fit
        // ends could miss one written later.
        ASSERT_TRUE(eventually([&] { return !edit().edit().profileBuilding; }, objectFindingWaitMs));
        EXPECT_FALSE(QFile::exists(profileURL(*library, *card))) << "no profile is left of the card";
    }
}

TEST_F(EditChart, AChartIsNotReadOnATurnedPhotographAndCancelGoesBackToTheCard) {
    edit().readChart(id);
    EXPECT_FALSE(edit().edit().exposureCalibrated);
    // Either outcome is accepted: the chart is found without help, or the user is asked to point
    // at it.
    EXPECT_TRUE(edit().edit().exposureReading || edit().edit().exposurePointing);
    edit().cancelChartReading();
    EXPECT_FALSE(edit().edit().exposureReading);
    EXPECT_FALSE(edit().edit().exposurePointing);
    EXPECT_TRUE(edit().edit().exposureCalibrated);

    edit().draftRotation(2);
    edit().keepRotation(id, false);
    // Waits for the kept value and for the work to end, as the refusal below depends on the
    // rotation being in place.
    ASSERT_TRUE(
        eventually([&] { return edit().edit().rotationKept == 2 && !edit().edit().rotationWorking; }));
    edit().pointAtChart(id, true);
    EXPECT_EQ(notice(), "Set the rotation back to 0° to read a chart in this photograph.");
    EXPECT_FALSE(edit().edit().exposurePointing);
}

// A reading that comes while the user is on a control of the tab leaves the keys there; one that comes
// while nothing has them gives them to the stage, so that Return keeps it as a card.
TEST_F(EditChart, AReadingTakesTheKeysOnlyWhenNothingHasThem) {
    EditView view(*model, ViewEnv{});
    ASSERT_TRUE(eventually([&] { return view.panel() != nullptr; }));
    view.resize(1280, 800);
    view.show();
    view.activateWindow();
    // Qt has a focus widget only in an active window, so this view has to be shown and activated,
    // unlike the one in the first test.
    ASSERT_TRUE(eventually([&] { return view.isActiveWindow(); }));
    auto* stage = dynamic_cast<ExposureStage*>(view.stage());
    ASSERT_NE(stage, nullptr);
    QAbstractButton* clipping = nullptr;
    for (auto* each : view.panel()->findChildren<QAbstractButton*>())
        if (each->text() == "Show blown highlights in red" && each->isVisible())
            clipping = each;
    ASSERT_NE(clipping, nullptr);
    // A real click gives the check box the focus. It also toggles it, which the test does not look
    // at.
    QTest::mouseClick(clipping, Qt::LeftButton, Qt::NoModifier, QPoint(4, clipping->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), clipping);

    edit().readChart(id);
    ASSERT_TRUE(eventually([&] { return edit().edit().exposureReading.has_value(); }));
    // Lets pending events run, so a focus change set off by the reading would have happened before
    // the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), clipping) << "the reading left the keys on the check box";

    // Cancelling clears the first reading; otherwise the next wait would be met by the old one at
    // once.
    edit().cancelChartReading();
    clipping->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    edit().readChart(id);
    ASSERT_TRUE(eventually([&] { return edit().edit().exposureReading.has_value(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), stage) << "with nothing holding the keys the stage takes them";
    // The key goes to whichever widget has the focus, so this covers the way from focus to form,
    // not just the stage's key handler.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(model->part<WindowState>().referenceCardForm(),
              (ReferenceCardForm{ReferenceCardForm::Mode::keep, id}))
        << "Return keeps the reading as a card";
}

// A keep form for object 12 and an edit form for card 12 are two forms, named apart by their ids.
TEST(ReferenceCardFormIdentity, TheIdNamesTheFormsCaseAndNumber) {
    const ReferenceCardForm keep{ReferenceCardForm::Mode::keep, 12};
    const ReferenceCardForm edit{ReferenceCardForm::Mode::edit, 12};
    EXPECT_EQ(keep.id(), "keep-12");
    EXPECT_EQ(edit.id(), "edit-12");
    EXPECT_NE(keep, edit);
    EXPECT_EQ(keep, (ReferenceCardForm{ReferenceCardForm::Mode::keep, 12}));
}
