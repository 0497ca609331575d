/*
 * Checks the automatic settings of the Edit step: Auto sharpen, Auto background, the automatic
 * look and Reset everything. The fixture paints a simple pot, imports it as a real photograph and
 * opens it on the Exposure tab, so the runs have actual pixels to measure. Tests press buttons in
 * a real view or panel, or call the model directly, then compare the running flags, the notices
 * and the stored presentation. The runs finish in the background, so a flag is checked right after
 * the call and awaited with eventually.
 */
#include "ModelFixture.h"

#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/ObjectFacts/ObjectDetails.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCatalog/Scale/ObjectBox.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Edit/ExposureSections.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QThreadPool>

using namespace tessarin;

namespace {

// Several widgets may share a name, so the first that is also a T is returned, or null if there is
// none. dynamic_cast goes by the C++ type, so T need not carry Qt's own type information.
template <typename T> T* autoChild(const QWidget* parent, const QString& name) {
    for (QWidget* child : parent->findChildren<QWidget*>(name))
        if (auto* found = dynamic_cast<T*>(child))
            return found;
    return nullptr;
}

class EditAuto : public ModelTest {
protected:
    // The reset, the profile fitting and the measuring they set off run on in the shared pool; they
    // end here rather than slow the tests after this one.
    void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }

    // The imported photograph's object, set by SetUp; 0 until the import has succeeded.
    qint64 id = 0;

    void SetUp() override {
        QImage scene(1200, 800, QImage::Format_RGB32);
        scene.fill(QColor(232, 230, 226));
        QPainter painter(&scene);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(110, 70, 40));
        // A dark shape on a light ground gives a clear outline to find. Its bounds, 400 × 300 at
        // (400, 250), are the numbers that the unreadable-box test saves as the object's box.
        painter.drawEllipse(QRectF(400, 250, 400, 300));
        painter.end();
        const QString path = folder.path() + "/pot.jpg";
        ASSERT_TRUE(scene.save(path, "JPEG", 92));
        const ImportResult result = importFiles(*library, {path}, std::nullopt);
        ASSERT_EQ(result.importedIDs.size(), 1u);
        id = result.importedIDs.front();
        // Made after the import, so the model starts on a catalogue that already holds the object.
        makeModel();
        model->part<SortModel>().setOpenObject(id);
        edit().setEditTab(EditTab::exposure); // a fresh model opens on Measure
        model->part<WindowState>().setStep(Step::edit);
        // The exposure picture arrives later than the call that opens the step. Waiting here means
        // that the tests start with it in place.
        ASSERT_TRUE(eventually([&] { return !edit().edit().exposurePicture.isNull(); }));
    }
    EditModel& edit() { return model->part<EditModel>(); }
    QString notice() { return model->part<NoticeModel>().notice().value_or(QString()); }
};

} // namespace

TEST_F(EditAuto, AutoSharpenFromItsButtonMeasuresTheOutlineAndKeepsTheAmount) {
    EditView view(*model, ViewEnv{});
    ASSERT_TRUE(eventually([&] { return view.panel() != nullptr; }))
        << "the object is read off the window's thread";
    auto* button = autoChild<SheetButton>(view.panel(), "autoSharpen");
    ASSERT_NE(button, nullptr);
    button->click();
    // No events are handled between the click and these checks, so the click itself has to set the
    // flag and change the button.
    EXPECT_TRUE(edit().edit().sharpenAutoRunning);
    EXPECT_EQ(button->text(), "Measuring…");
    EXPECT_FALSE(button->isEnabled());
    edit().autoSharpen(id); // ignored while one runs
    ASSERT_TRUE(eventually([&] { return !edit().edit().sharpenAutoRunning; }, objectFindingWaitMs));
    EXPECT_EQ(button->text(), "Auto sharpen");
    const QString said = notice();
    // Finding the outline may fail on this picture, and the test accepts that as long as the
    // amount stays 0. Otherwise either message will do, and the stored amount must equal the
    // draft's and not exceed 1.2.
    if (said.startsWith("Auto sharpen could not read")) {
        EXPECT_EQ(edit().edit().presentationDraft.sharpen, 0);
    } else {
        EXPECT_TRUE(said.startsWith("The outline rises over") || said.startsWith("The outline is crisp"))
            << said.toStdString();
        EXPECT_DOUBLE_EQ(presentation(catalog(), id).sharpen, edit().edit().presentationDraft.sharpen);
        EXPECT_LE(edit().edit().presentationDraft.sharpen, 1.2);
    }
}

TEST_F(EditAuto, AutoBackgroundNeedsTheObjectsBoxAndShowsOnlyWithTheStandardWhite) {
    EditView view(*model, ViewEnv{});
    ASSERT_TRUE(eventually([&] { return view.panel() != nullptr; }))
        << "the object is read off the window's thread";
    auto* button = autoChild<SheetButton>(view.panel(), "autoBackground");
    ASSERT_NE(button, nullptr);
    // The view is never shown, so isVisible would be false whatever the state. isVisibleTo asks
    // whether the button would appear if the panel did.
    EXPECT_FALSE(button->isVisibleTo(view.panel())) << "no standard white yet";
    // Starts from the current draft, so the standard white is the one setting that changes.
    Presentation white = edit().edit().presentationDraft;
    white.standardWhite = true;
    edit().draftPresentation(white);
    QCoreApplication::processEvents();
    EXPECT_TRUE(button->isVisibleTo(view.panel()));
    button->click();
    // The Measure tab was never opened for this object, so no box was found. The refusal comes at
    // once, and no run is started.
    EXPECT_EQ(notice(), "The object has no box yet — open Measure once so it is found.");
    EXPECT_FALSE(edit().edit().backgroundAutoRunning);
}

// A box that cannot be read is no box: Auto background says so, and Auto sharpen, which needs none,
// measures all the same.
TEST_F(EditAuto, AnUnreadableBoxIsToldAsNoBoxAndLeavesAutoSharpenAtWork) {
    // The box itself is sound; reading it is what breaks, once the calibrations table is gone. The
    // assertion below confirms that before the model is asked.
    saveBox(catalog(), id, PixelBox{400, 250, 400, 300}, std::nullopt);
    sql("DROP TABLE calibrations");
    ASSERT_ANY_THROW(autoDims(catalog(), id));
    edit().autoBackground(id);
    EXPECT_EQ(notice(), "The object has no box yet — open Measure once so it is found.");
    EXPECT_FALSE(edit().edit().backgroundAutoRunning);
    edit().autoSharpen(id);
    EXPECT_TRUE(edit().edit().sharpenAutoRunning);
    ASSERT_TRUE(eventually([&] { return !edit().edit().sharpenAutoRunning; }, objectFindingWaitMs));
}

TEST_F(EditAuto, ResetEverythingOnTheExposureTabAsksFirstAndIsDisabledWhileOneRuns) {
    EditView view(*model, ViewEnv{});
    ASSERT_TRUE(eventually([&] { return view.panel() != nullptr; }))
        << "the object is read off the window's thread";
    auto* reset = autoChild<SheetButton>(view.panel(), "resetEverything");
    ASSERT_NE(reset, nullptr);
    EXPECT_TRUE(reset->isEnabled());
    Presentation brighter;
    // Something for the reset to undo: with this exposure left in place, the final checks for a
    // chart-true presentation would not hold.
    brighter.exposure = 0.8;
    edit().keepPresentation(id, brighter, false);
    reset->click();
    QMessageBox* ask = nullptr;
    // The question is a top-level window and not a child of the view, so it is looked up by name
    // among the application's windows.
    ASSERT_TRUE(eventually([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "resetEverythingAsk")
                ask = dynamic_cast<QMessageBox*>(top);
        return ask != nullptr;
    }));
    // Compares the first 40 characters, which is why the expected text breaks off one letter into
    // a word.
    EXPECT_EQ(ask->text().left(40), QString("The scale and board, the object's box, t"));
    for (QAbstractButton* button : ask->buttons())
        if (button->text() == "Reset")
            button->click();
    // Pressing Reset starts the run before click returns, so the flag and the disabled button can
    // be checked without waiting.
    EXPECT_TRUE(model->part<MeasureModel>().measure().autoEverythingRunning);
    EXPECT_FALSE(reset->isEnabled());
    ASSERT_TRUE(eventually([&] { return !model->part<MeasureModel>().measure().autoEverythingRunning; },
                           objectFindingWaitMs));
    // The stored presentation and the open draft are separate copies; a draft left as it was would
    // go on showing the old exposure.
    EXPECT_TRUE(presentation(catalog(), id).isChartTrue());
    EXPECT_TRUE(edit().edit().presentationDraft.isChartTrue()) << "the open photograph is read again";
}

TEST_F(EditAuto, ResetEverythingIsOfferedOnTheMeasureAndExposureTabsAndItsQuestionIsTheModels) {
    const struct Case {
        EditTab tab;
        bool offered;
    } cases[] = {{EditTab::measure, true},
                 {EditTab::exposure, true},
                 {EditTab::object, false},
                 {EditTab::record, false},
                 {EditTab::info, false}};
    // The panels alone, with the object closed: opening the Measure tab on an open object would set
    // the measuring tools to work, which the question of this test does not need.
    model->part<SortModel>().setOpenObject(std::nullopt);
    // Dereferenced without a check, which relies on SetUp having imported the object.
    const ObjectDetails details = *objectDetails(catalog(), id);
    for (const Case& c : cases) {
        edit().setEditTab(c.tab);
        // Built after the tab is set, and anew for every case, so the buttons found belong to that
        // tab alone.
        EditPanel panel(*model, id, details, ViewEnv{});
        EXPECT_EQ(autoChild<SheetButton>(&panel, "resetEverything") != nullptr, c.offered)
            << title(c.tab).toStdString();
    }
    edit().setEditTab(EditTab::measure);
    EditPanel panel(*model, id, details, ViewEnv{});
    auto* reset = autoChild<SheetButton>(&panel, "resetEverything");
    ASSERT_NE(reset, nullptr);
    reset->click();
    EXPECT_TRUE(model->part<CanvasModel>().state().resetEverythingAsk);
    QMessageBox* ask = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "resetEverythingAsk" && top->isVisible())
            ask = dynamic_cast<QMessageBox*>(top);
    ASSERT_NE(ask, nullptr);
    // Cancel has to clear the model's flag as well as close the box, since the flag is what says
    // that the question is being asked.
    ask->button(QMessageBox::Cancel)->click();
    EXPECT_FALSE(model->part<CanvasModel>().state().resetEverythingAsk) << "closing the question clears it";
    EXPECT_FALSE(model->part<MeasureModel>().measure().autoEverythingRunning) << "Cancel changes nothing";
}

// The automatic look names what went wrong instead of asking for a card the object may well have.
TEST_F(EditAuto, AutoLookThatCannotReadTheObjectSaysWhy) {
    // With the column renamed, a statement that still names reference_card_id fails, which stands
    // in for a database that cannot be read. The column's name in the message shows that the
    // underlying error is passed on to the user.
    catalog().writer().write([](Connection& db) {
        db.execute(QStringLiteral("ALTER TABLE objects RENAME COLUMN reference_card_id TO card_gone"));
    });
    edit().autoPresentation(id);
    ASSERT_TRUE(eventually([&] { return !edit().edit().presentationAutoRunning; }));
    const QString failure = model->part<NoticeModel>().failure().value_or(QString());
    EXPECT_TRUE(failure.startsWith("Auto could not work out the look: ")) << failure.toStdString();
    EXPECT_TRUE(failure.contains("reference_card_id")) << failure.toStdString();
    // The request for a card is a notice and the error a failure; the two are kept apart, so both
    // have to be looked at.
    EXPECT_FALSE(notice().startsWith("Auto needs")) << notice().toStdString();
}
