// The export step keeps what the user is in the middle of while other parts of the model publish: the
// format row with the keys, the opened checks and their explanation, the gallery's scroll and the
// run button's focus. Everything is driven through the shown main window and the widget with the focus.
#include "ExportWindowTestSupport.h"
#include "KeptWorkArchiveSignIn.h"
#include "KeptWorkExportSupport.h"
#include "KeptWorkFixture.h"
#include "KeptWorkThemeSwitch.h"

#include "TessarinCore/Assessment/AssessmentReadings.h"
#include "TessarinUI/Archive/CloudView.h"
#include "TessarinUI/Assessment/ValidationRows.h"
#include "TessarinUI/Export/ExportAsStep.h"
#include "TessarinUI/Export/ExportCheckStep.h"
#include "TessarinUI/Export/ExportControls.h"
#include "TessarinUI/Export/ExportGallery.h"
#include "TessarinUI/Export/ExportPartsList.h"
#include "TessarinUI/Export/ExportRunBar.h"
#include "TessarinUI/Export/ExportSelectionSummary.h"
#include "TessarinUI/Export/ExportView.h"
#include "TessarinUI/Export/ExportWhatStep.h"
#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Archive/CloudModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Import/WatchedFolder.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/Session.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <atomic>
#include <functional>
#include <future>
#include <map>

using namespace tessarin;

namespace {

// A photograph of a find, as a camera leaves one, for the watched folder.
QString arrivingPhotograph(const QString& path, int seed) {
    // The red part is 120 plus a remainder below 100, so for seeds from zero up it stays between
    // 120 and 219 and the colour is valid. Seed 21 gives 189 % 100 = 89 and a red of 209; seeds 0
    // and 1 give 120 and 129. The save is checked with EXPECT because an ASSERT cannot stand in a
    // function that returns a value.
    EXPECT_TRUE(test::ExportLibraryFixture::photograph(QColor(120 + seed * 9 % 100, 80, 50), seed)
                    .save(path, "JPEG", 92));
    return path;
}

// The fixture for the tests below. It has no SetUp of its own, because the number of plain objects
// differs from test to test: a test calls open() first, and only then do view(), readsSettled()
// and publishUnrelated() have an export step to work on.
class KeptWorkExportTest : public test::KeptWorkFixture {
protected:
    // The finds of a museum's export, and `more` plain objects beside them, opened in the main window
    // on the export step.
    void open(int more = 0) {
        // The library is filled before the window opens, so the window finds the objects on its
        // first read and no reload is needed.
        test::fillFindsAndPlainObjects(finds, pinnedLibrary(), folder.filePath(QStringLiteral("photos")),
                                       more);
        ASSERT_NO_FATAL_FAILURE(openWindow({1280, 900}));
        // Waits for the plan and the shown objects but not for the checks, which may still run
        // when open() returns. A test that depends on them waits for view()->checking() itself.
        ASSERT_NO_FATAL_FAILURE(test::showExportStep(*window, model()));
    }

    // Looked up anew at each call and null while the window shows a step other than the export.
    ExportView* view() { return test::exportViewOf(*window); }
    // True once the plan is read and not empty and as many objects show as the export holds. Only
    // the two counts are compared, and the checks are not waited for.
    bool readsSettled() { return test::exportReadsSettle(*window, model()); }

    // Sends the key to the widget that has the focus, as a keyboard would, and to the window when
    // none has it. A row that lost the focus therefore does not react, and the test sees it.
    void press(Qt::Key key) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, key);
        test::settle();
    }

    // Work the user did not start: an assessment reading arriving, the archive reporting a problem,
    // a record written on another object and on another field of the focused one, and a photograph
    // from the watched folder imported, each publishing its changes while the view is in use.
    void publishUnrelated() {
        // Calls the handler for a finished reading directly with the last find's id, so the news
        // of a reading goes out without a picture being measured.
        model().library().assessmentReadings().onMeasured()(finds.ids.back());
        test::settle();
        ArchiveModel& archive = model().part<ArchiveModel>();
        archive.setArchiveProblem(QStringLiteral("The archive could not be reached"));
        test::settle();
        archive.setArchiveProblem(std::nullopt);
        // The counter is part of the text, so a second call in the same test writes a different
        // value: "clay, version 0" first, then "clay, version 1".
        model().part<RecordActions>().setMetadata(finds.ids[6], QStringLiteral("material"),
                                                  QStringLiteral("clay, version %1").arg(arrivals_));
        // Only some tests have a focused object. Where there is one, its site is written and not
        // its material, so a change reaches the very object whose checks are on show.
        if (const std::optional<qint64> focused = view()->focusedObject())
            model().part<RecordActions>().setMetadata(*focused, QStringLiteral("site"),
                                                      QStringLiteral("Trench %1").arg(arrivals_));
        test::settle();
        // Raised before the file is named, so calls in one test never reuse a name or a seed: the
        // first writes arrival-1.jpg with seed 21, the second arrival-2.jpg with seed 22.
        ++arrivals_;
        const QString path = arrivingPhotograph(
            folder.filePath(QStringLiteral("arrival-%1.jpg").arg(arrivals_)), 20 + arrivals_);
        WatchedFolder& watched = model().part<WatchedFolder>();
        watched.importWatched(path);
        // The import ends later than the call, and the new object may join the export. Waiting
        // first for the import and then for the plan lets the caller compare a view that has
        // already taken the arrival in.
        EXPECT_TRUE(test::waitUntil([&] { return !watched.importing(); }));
        EXPECT_TRUE(readsSettled());
        test::settle(80);
    }
    void switchTheme(const QString& name) { test::switchThemeTo(*window, name); }

    // The shown button of the export step whose accessible name starts so.
    QAbstractButton* shownButton(const QString& start) {
        // Takes the first visible match. Rows that exist but are hidden are passed over, so a
        // format's row is found only after its purpose has been opened.
        for (QAbstractButton* button : view()->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->accessibleName().startsWith(start))
                return button;
        return nullptr;
    }

    void signIn() { test::signInToTheStandIn(stub, model()); }

    // The archive as its server answers a desktop.
    test::ArchiveStub stub;
    test::ExportLibraryFixture finds;

private:
    // Counts the calls of publishUnrelated(). It starts at zero in each test, since GoogleTest
    // makes a new fixture object for each.
    int arrivals_ = 0;
};

} // namespace

// Runs the same steps for a picture format and for a record format: open the purpose, click the
// row, let other parts publish, then look for the same widget with the same focus and choice.
TEST_F(KeptWorkExportTest, TheFormatRowWithTheKeysKeepsThemWhileOtherPartsPublish) {
    open();
    ExportModel& exporting = model().part<ExportModel>();
    // The purpose is the button that opens a group, the row is the choice inside it, and chosen
    // reads the choice back from the model and not from the widget. The records case has to stay
    // last, because the steps after the loop go on from its focused row.
    const struct {
        QString purpose;
        QString row;
        std::function<bool()> chosen;
    } cases[] = {
        {QStringLiteral("Pictures, "), QStringLiteral("TIFF image"),
         [&] { return exporting.exportStep().exportTarget == ExportTarget::imageTiff; }},
        {QStringLiteral("Records, "), QStringLiteral("All records in one file"),
         [&] { return exporting.exportStep().exportLido.contains(LidoFiles::oneFile); }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.row.toStdString());
        test::clickInView(shownButton(each.purpose));
        // The row for one file belongs to LIDO, so LIDO is clicked before that row is looked up.
        if (each.purpose.startsWith("Records"))
            test::clickInView(shownButton(QStringLiteral("LIDO")));
        // A QPointer turns null when its widget is deleted. That is how this and the other tests
        // tell a row that was updated from one that was replaced by a new row of the same look.
        QPointer<QAbstractButton> row = shownButton(each.row);
        ASSERT_FALSE(row.isNull());
        test::clickInView(row);
        ASSERT_EQ(QApplication::focusWidget(), row.data()) << "the click gives the row the keys";
        // Checked before anything else publishes, so that a failure of the same check further down
        // means the choice was lost and not that it was never made.
        ASSERT_TRUE(each.chosen());

        publishUnrelated();

        ASSERT_FALSE(row.isNull()) << "the row was made again under the user's hands";
        EXPECT_EQ(QApplication::focusWidget(), row.data());
        EXPECT_TRUE(row->isVisible());
        EXPECT_TRUE(each.chosen());
    }
    // The keys still work the LIDO file row: a space takes the one file back, shown on the same row.
    QPointer<QAbstractButton> oneFile = shownButton(QStringLiteral("All records in one file"));
    // The focus is still where the last round of the loop left it; nothing is clicked in between,
    // so the space below reaches the row by the focus alone.
    ASSERT_EQ(QApplication::focusWidget(), oneFile.data());
    press(Qt::Key_Space);
    EXPECT_FALSE(exporting.exportStep().exportLido.contains(LidoFiles::oneFile));
    ASSERT_FALSE(oneFile.isNull());
    // The cast is not checked at run time, so the button found under this name has to be a
    // CheckRow. The same holds for the RadioRow casts in the tests below.
    EXPECT_FALSE(static_cast<CheckRow*>(oneFile.data())->isOn());
    EXPECT_EQ(QApplication::focusWidget(), oneFile.data());
}

// Changes the format through the model and not by a click, and expects the two rows that already
// stand to swap their marks while the focus stays on the one clicked before.
TEST_F(KeptWorkExportTest, AFormatChosenElsewhereShowsOnTheSameRows) {
    open();
    ExportModel& exporting = model().part<ExportModel>();
    // Chosen through the model first, so that the picture formats are on show when the rows are
    // looked up; shownButton() would not find them hidden.
    exporting.setExportTarget(ExportTarget::imageTiff);
    test::settle(80);
    QPointer<QAbstractButton> tiff = shownButton(QStringLiteral("TIFF image"));
    QPointer<QAbstractButton> jpeg = shownButton(QStringLiteral("JPEG image"));
    ASSERT_FALSE(tiff.isNull());
    ASSERT_FALSE(jpeg.isNull());
    // TIFF is already the target, so this click moves the focus to the row and leaves the choice
    // as it is.
    test::clickInView(tiff);
    ASSERT_FALSE(tiff.isNull()) << "the row was made again under the user's hands";
    EXPECT_TRUE(static_cast<RadioRow*>(tiff.data())->isOn());

    // A saved export applied from the menu, or a model part, chooses another format.
    exporting.setExportTarget(ExportTarget::imageJpeg);
    test::settle(80);
    ASSERT_FALSE(tiff.isNull());
    ASSERT_FALSE(jpeg.isNull());
    EXPECT_FALSE(static_cast<RadioRow*>(tiff.data())->isOn());
    EXPECT_TRUE(static_cast<RadioRow*>(jpeg.data())->isOn());
    EXPECT_EQ(QApplication::focusWidget(), tiff.data()) << "the keys stay where the user left them";
}

// Opens three things one inside the other, the checks across the export, the picture's own checks
// and one row's explanation, then compares widgets and state after other parts have published.
TEST_F(KeptWorkExportTest, OpenedChecksAndTheirExplanationStayOpenWhileOtherPartsPublish) {
    open();
    // The picture the user clicks in the gallery is the one whose checks show.
    ExportGallery* gallery = view()->gallery();
    const qint64 chosen = finds.ids[3];
    test::clickThumb(gallery, chosen);
    // The focused object matters beyond the gallery: publishUnrelated() writes to its record, so
    // the checks opened below are those of an object that changes. Its material write goes to
    // finds.ids[6], which is another object.
    ASSERT_EQ(view()->focusedObject(), chosen);
    ExportCheckStep* check = view()->checkStep();
    QPointer<QAbstractButton> every = check->findChild<QAbstractButton*>(QStringLiteral("everyCheck"));
    QPointer<QAbstractButton> picture = check->findChild<QAbstractButton*>(QStringLiteral("picture"));
    ASSERT_FALSE(every.isNull());
    ASSERT_FALSE(picture.isNull());
    test::clickInView(every);
    test::clickInView(picture);
    ASSERT_TRUE(view()->state().everyCheckOpen);
    // The state is an optional, so this fails both when the picture's checks are closed and when
    // nothing has been set for them yet.
    ASSERT_EQ(view()->state().pictureOpen, std::optional<bool>(true));
    QPointer<ValidationRows> rows = check->validationRows();
    ASSERT_FALSE(rows.isNull());
    // The title is null until the summary has its row, so the wait has to come before the pointer
    // is taken and clicked.
    ASSERT_TRUE(test::waitUntil([&] { return check->summary()->rowTitle(QStringLiteral("Formats")); }));
    QPointer<QWidget> formats = check->summary()->rowTitle(QStringLiteral("Formats"));
    test::clickInView(formats);
    ASSERT_EQ(check->summary()->explaining(), "row:Formats");
    const QString pictureTitle = picture->text();

    publishUnrelated();

    ASSERT_FALSE(every.isNull()) << "the header was made again and folded its checks shut";
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(every->isVisible());
    EXPECT_TRUE(picture->isVisible());
    EXPECT_TRUE(view()->state().everyCheckOpen);
    EXPECT_TRUE(check->summary()->isVisible()) << "the checks across the export stay open";
    // The header has to be the same widget with the same text: a write to the object's site must
    // not change what its title says.
    EXPECT_EQ(picture->text(), pictureTitle);
    EXPECT_EQ(check->validationRows(), rows.data()) << "the picture's checks stay as they are";
    EXPECT_TRUE(rows->isVisible());
    EXPECT_FALSE(formats.isNull()) << "the row title the explanation points at was made again";
    EXPECT_EQ(check->summary()->explaining(), "row:Formats");
    ASSERT_TRUE(check->summary()->popover());
    EXPECT_TRUE(check->summary()->popover()->isVisible());
}

// Follows one grid widget through three stages: the arrival that makes the gallery scroll, a large
// batch that hides the pictures until they are asked for, and a further arrival while the grid is
// scrolled part of the way.
TEST_F(KeptWorkExportTest, TheGalleryKeepsItsGridAndScrollAsObjectsArriveAndCrossTheThreshold) {
    // One short of scrolling (the finds show as eight cards, two angle views under their object): the
    // first arrival makes the gallery scroll.
    open(ExportGallery::scrollingFrom - 1 - 8);
    ExportGallery* gallery = view()->gallery();
    ASSERT_EQ(view()->shownIDs().size(), std::size_t(ExportGallery::scrollingFrom - 1));
    ASSERT_FALSE(gallery->scrolls());
    QPointer<QWidget> grid = gallery->grid();

    publishUnrelated();
    ASSERT_TRUE(test::waitUntil([&] { return gallery->scrolls(); })) << "past the threshold the grid scrolls";
    EXPECT_EQ(gallery->grid(), grid.data()) << "the grid was made again as it came to scroll";

    // Many more arrive at once, so that the grid runs well past its area.
    model().library().catalog().writer().write([](Connection& db) {
        // The counter goes into the uid, hash, path and name, so the sixty rows differ in all
        // four. They are catalogue rows only; the test writes no picture for them.
        for (int i = 0; i < 60; ++i)
            db.execute(
                QStringLiteral("INSERT INTO objects (uid, sha256, original_path, filename, created_at) "
                               "VALUES (?, ?, ?, ?, datetime('now'))"),
                {QStringLiteral("uid-more-%1").arg(i), QStringLiteral("sha-more-%1").arg(i),
                 QStringLiteral("/photos/more-%1.jpg").arg(i), QStringLiteral("more-%1.jpg").arg(i)});
        return 0;
    });
    // The rows were inserted with SQL, past the model, so the model is told to read the catalogue
    // again.
    model().part<SortModel>().reload();
    ASSERT_TRUE(test::waitUntil([&] { return view()->shownIDs().size() >= 85; }));
    ASSERT_TRUE(readsSettled());
    EXPECT_EQ(gallery->grid(), grid.data());
    // So many are no longer reviewed unasked: the user opens the pictures again.
    QAbstractButton* review = nullptr;
    // The button comes only once the step has taken in the larger export, so the search is
    // repeated until it is found.
    ASSERT_TRUE(test::waitUntil([&] {
        for (QAbstractButton* button : view()->whatStep()->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->text().startsWith(QStringLiteral("Review ")))
                review = button;
        return review != nullptr;
    }));
    test::clickInView(review);
    ASSERT_TRUE(gallery->isVisible());
    EXPECT_EQ(gallery->grid(), grid.data());

    // The gallery may hold more than one scroll area, so the bar is taken from the area whose
    // widget is the grid.
    QScrollBar* bar = nullptr;
    for (QScrollArea* area : gallery->findChildren<QScrollArea*>())
        if (area->widget() == grid.data())
            bar = area->verticalScrollBar();
    ASSERT_NE(bar, nullptr);
    // A scroll bar limits its value to its maximum. With a maximum of 30, setting 40 would give 30
    // and the last check would fail although nothing had moved, so the wait asks for more than 40.
    ASSERT_TRUE(test::waitUntil([&] { return bar->maximum() > 40; })) << "the grid is taller than its area";
    bar->setValue(40);
    test::settle();

    publishUnrelated();

    ASSERT_FALSE(grid.isNull());
    EXPECT_EQ(gallery->grid(), grid.data());
    EXPECT_EQ(bar->value(), 40) << "the gallery stays where the user scrolled it";
}

// Compares the run button across two rounds of unrelated work, then changes the selection and the
// progress to show that the same button still follows what does concern it.
TEST_F(KeptWorkExportTest, TheRunButtonKeepsTheKeysWhileOtherPartsPublishAndTheRunMovesOn) {
    open();
    // The user exports a selection: a photograph arriving, the archive's problems and the grid's
    // tiles leave what it sends as it is. (A new reading of the chosen objects holds the button
    // back while it runs, as it should.)
    SortModel& sort = model().part<SortModel>();
    // Three objects are chosen, and the scope then limits the export to them, so photographs
    // arriving later are not part of what is sent.
    sort.setSelection({finds.ids[0], finds.ids[3], finds.ids[6]});
    model().part<ExportModel>().setExportScope(ExportScope::selection);
    ASSERT_TRUE(readsSettled());
    ExportRunBar* bar = view()->runBar();
    QPointer<QPushButton> run = bar->runButton();
    // Searches the bar afresh at each call, so it does not matter whether the label is kept or
    // replaced. It returns an empty text while no line is shown, which simply keeps the waits
    // below going.
    const auto summaryLine = [&]() -> QString {
        for (const QLabel* label : bar->findChildren<QLabel*>())
            if (label->isVisible() && label->text().contains(" as "))
                return label->text();
        return {};
    };
    // The button waits while the selection's readings come.
    ASSERT_TRUE(test::waitUntil([&] {
        // All three are needed: the line must count the new selection, the checks must be done,
        // which readsSettled() does not wait for, and the button must be enabled, since a disabled
        // one cannot take the focus.
        return summaryLine().startsWith(QStringLiteral("3 objects")) && !view()->checking() &&
               bar->runButton()->isEnabled();
    })) << summaryLine().toStdString();
    test::settle(80);
    // Taken again after the wait, so the rounds below are measured against the button as it stands
    // once the readings are in.
    run = bar->runButton();
    // The focus is set and not gained by a click, because a click would press the button.
    run->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), run.data());

    // publishUnrelated() is not used here because it writes to finds.ids[6], one of the three
    // chosen objects. The rounds publish only what lies outside the selection.
    for (int round = 0; round < 2; ++round) {
        ArchiveModel& archive = model().part<ArchiveModel>();
        archive.setArchiveProblem(QStringLiteral("The archive could not be reached"));
        test::settle();
        archive.setArchiveProblem(std::nullopt);
        // Each round sets another size, 20 above the default and then 40 above it, so the second
        // round is a real change too.
        sort.setTileSize(SortModel::defaultTileSize + 20 * (round + 1));
        const QString path =
            arrivingPhotograph(folder.filePath(QStringLiteral("arrival-%1.jpg").arg(round)), round);
        WatchedFolder& watched = model().part<WatchedFolder>();
        watched.importWatched(path);
        ASSERT_TRUE(test::waitUntil([&] { return !watched.importing(); }));
        test::settle(80);

        ASSERT_FALSE(run.isNull()) << "the run button was made again under the user's hands";
        EXPECT_EQ(bar->runButton(), run.data());
        EXPECT_EQ(QApplication::focusWidget(), run.data());
        EXPECT_TRUE(run->isEnabled());
    }

    // What the user changes shows on the same bar: one more object chosen, then the run's progress.
    sort.setSelection({finds.ids[0], finds.ids[3], finds.ids[6], finds.ids[7]});
    ASSERT_TRUE(readsSettled());
    ASSERT_TRUE(test::waitUntil([&] { return summaryLine().startsWith(QStringLiteral("4 objects")); }))
        << summaryLine().toStdString();
    ExportModel& exporting = model().part<ExportModel>();
    // No export is started. The test puts the model into the state of a running one, and below
    // clears the progress and then the busy flag to end it.
    exporting.setExportBusy(true);
    exporting.setExportProgress(ExportProgress{
        1, 4, QStringLiteral("oil-lamp.jpg"), QStringLiteral("Writing"), 0.5, {}, true, false});
    test::settle(80);
    ASSERT_FALSE(run.isNull());
    EXPECT_EQ(run->text(), "Exporting…");
    EXPECT_FALSE(run->isEnabled());
    exporting.setExportProgress(std::nullopt);
    exporting.setExportBusy(false);
    test::settle(80);
    ASSERT_FALSE(run.isNull());
    EXPECT_EQ(bar->runButton(), run.data());
    EXPECT_EQ(run->text(), "Export…");
    EXPECT_TRUE(run->isEnabled());
}

// Pins the list of an object's companions open, takes one tick away, and expects the same plate,
// list and rows to stand after other parts have published.
TEST_F(KeptWorkExportTest, AnOpenedPartsListKeepsItsTicksAndShowsATickTakenInPlace) {
    open();
    ExportGallery* gallery = view()->gallery();
    // The bounds are in the gallery's coordinates, while the click goes to the grid, so the point
    // is mapped before use. QRect's bottom is its last row: a square at (100, 50) that is 120 wide
    // and high ends at 169, and the click falls on (108, 161) before mapping.
    const QRect square = gallery->thumbBounds().at(finds.withAngles);
    // The badges stand at the thumbnail's bottom left; a click there pins the companions open.
    const QPoint badges(square.left() + 8, square.bottom() - 8);
    QTest::mouseClick(gallery->grid(), Qt::LeftButton, Qt::NoModifier,
                      gallery->grid()->mapFrom(gallery, badges));
    ASSERT_TRUE(test::waitUntil([&] { return gallery->partsList() && gallery->partsList()->isVisible(); }));
    QPointer<ExportPartsListPlate> plate = gallery->partsList();
    QPointer<ExportPartsList> list = plate->list();
    // The pointers are kept in their order and compared with a fresh list at the end, so a row
    // replaced, added or moved would show there.
    const QList<QAbstractButton*> rows = list->rows();
    ASSERT_EQ(rows.size(), 2) << "the object's two other angle views";
    QPointer<QAbstractButton> angle = rows[0];
    ASSERT_TRUE(angle->isChecked());

    test::clickInView(angle);
    ASSERT_FALSE(angle.isNull()) << "the tick was made again as it was taken";
    EXPECT_FALSE(angle->isChecked()) << "the angle view is left out";
    // The model notes what is left out and not what is kept, so one tick taken away makes one
    // entry.
    EXPECT_EQ(model().part<ExportModel>().exportStep().exportParts.leftOutObjects.size(), 1u);

    publishUnrelated();

    ASSERT_FALSE(plate.isNull()) << "the pinned list closed";
    ASSERT_FALSE(list.isNull());
    ASSERT_FALSE(angle.isNull());
    EXPECT_EQ(gallery->partsList(), plate.data());
    EXPECT_TRUE(plate->isVisible());
    EXPECT_FALSE(angle->isChecked());
    EXPECT_EQ(list->rows(), rows);
}

// Chooses between publishing and drafts on the archive's card, then expects the choice, its widget
// and its focus to outlast what the other parts publish.
TEST_F(KeptWorkExportTest, TheArchiveCardsChoiceWithTheKeysKeepsThemAndShowsTheChoiceInPlace) {
    open();
    signIn();
    model().part<ExportModel>().setExportTarget(ExportTarget::archive);
    QPointer<QAbstractButton> publish;
    // The lookup is part of the wait, because the card may show its choices only some time after
    // the target has changed.
    ASSERT_TRUE(test::waitUntil([&] {
        publish = shownButton(QStringLiteral("Publish at once"));
        return !publish.isNull();
    }));
    QPointer<QAbstractButton> drafts = shownButton(QStringLiteral("Save as drafts"));
    ASSERT_FALSE(drafts.isNull());
    test::clickInView(publish);
    ASSERT_FALSE(publish.isNull()) << "the choice was made again as it was taken";
    EXPECT_TRUE(model().part<ArchiveModel>().archivePublish());
    EXPECT_TRUE(static_cast<RadioRow*>(publish.data())->isOn());
    // Both rows are checked, since turning one on has to turn the other off on the widget that
    // already stands.
    EXPECT_FALSE(static_cast<RadioRow*>(drafts.data())->isOn());
    ASSERT_EQ(QApplication::focusWidget(), publish.data());

    publishUnrelated();

    ASSERT_FALSE(publish.isNull()) << "the card was made again under the user's hands";
    ASSERT_FALSE(drafts.isNull());
    EXPECT_EQ(QApplication::focusWidget(), publish.data());
    EXPECT_TRUE(static_cast<RadioRow*>(publish.data())->isOn());
    EXPECT_TRUE(publish->isVisible());
}

// Another picture clicked in the gallery, and another format chosen, point the picture's checks at
// them where they stand: the same rows, their explanation still open, the new picture's facts shown.
TEST_F(KeptWorkExportTest, ThePicturesChecksFollowAnotherPictureAndFormatInPlace) {
    open();
    ExportGallery* gallery = view()->gallery();
    test::clickThumb(gallery, finds.ids[3]);
    ExportCheckStep* check = view()->checkStep();
    QPointer<QAbstractButton> picture = check->findChild<QAbstractButton*>(QStringLiteral("picture"));
    ASSERT_FALSE(picture.isNull());
    test::clickInView(picture);
    const QPointer<ValidationRows> rows = check->validationRows();
    ASSERT_FALSE(rows.isNull());
    // Testing the pointer first means that rows deleted during the wait end in a failed wait and
    // not in a call on a deleted widget.
    ASSERT_TRUE(test::waitUntil([&] { return rows && !rows->isReading(); }));
    const QList<QAbstractButton*> lines = rows->findChildren<QAbstractButton*>();
    ASSERT_FALSE(lines.isEmpty());
    const QPointer<QAbstractButton> line = lines.front();
    test::clickInView(line);
    ASSERT_TRUE(test::waitUntil([&] { return rows && rows->openCheck().has_value(); }));
    // Kept as a value, so that after each change below it can be seen that the same check is open,
    // and not just that some check is.
    const auto opened = rows->openCheck();

    struct Pick {
        const char* what;
        std::function<void()> pick;
        qint64 shows;
    };
    // The steps build on one another. The format changes while finds.ids[4] is still shown, so
    // that step expects the same object, and the return to finds.ids[3] happens with TIFF still
    // chosen.
    const std::vector<Pick> picks{
        {"another picture", [&] { test::clickThumb(gallery, finds.ids[4]); }, finds.ids[4]},
        {"another format", [&] { model().part<ExportModel>().setExportTarget(ExportTarget::imageTiff); },
         finds.ids[4]},
        {"the first picture again", [&] { test::clickThumb(gallery, finds.ids[3]); }, finds.ids[3]},
    };
    for (const Pick& each : picks) {
        SCOPED_TRACE(each.what);
        each.pick();
        test::settle();
        ASSERT_FALSE(rows.isNull()) << "the picture's checks were made again";
        EXPECT_EQ(check->validationRows(), rows.data());
        // Asked before the new reading is waited for: the rows have to point at the new object at
        // once, and its facts follow.
        EXPECT_EQ(rows->objectId(), each.shows);
        ASSERT_TRUE(test::waitUntil([&] { return rows && !rows->isReading(); }));
        // Each step also passes through both themes and ends in the light one, so the next step
        // starts from the same look.
        switchTheme(QStringLiteral("dark"));
        switchTheme(QStringLiteral("light"));
        ASSERT_FALSE(rows.isNull());
        EXPECT_TRUE(rows->isVisible()) << "the new picture's facts are shown";
        EXPECT_EQ(rows->openCheck(), opened) << "the explanation the user opened stays open";
        EXPECT_FALSE(line.isNull()) << "the opened check's line was made again";
    }
}

// The Content Credentials seal is drawn in the stone of the theme switched to while nothing is sealed,
// on the same row.
TEST_F(KeptWorkExportTest, TheSealSymbolTakesTheNewThemesStone) {
    open();
    model().part<ExportModel>().setExportTarget(ExportTarget::imageTiff);
    test::settle();
    const QPointer<QWidget> row = view()->findChild<QWidget*>(QStringLiteral("credentialsRow"));
    ASSERT_FALSE(row.isNull());
    QPointer<QLabel> seal;
    // Of the labels in the row, the seal is the one that carries a picture; the others hold text
    // only and have a null pixmap.
    for (QLabel* label : row->findChildren<QLabel*>())
        if (!label->pixmap().isNull())
            seal = label;
    ASSERT_FALSE(seal.isNull());
    for (const char* name : {"dark", "light"}) {
        SCOPED_TRACE(name);
        switchTheme(QString::fromLatin1(name));
        ASSERT_FALSE(seal.isNull()) << "the seal was made again";
        const std::optional<QColor> drawn = test::symbolColor(seal->pixmap());
        ASSERT_TRUE(drawn.has_value());
        const QColor stone = Theme::named(QString::fromLatin1(name)).stone;
        // Only the lightness is compared, on QColor's scale of 0 to 255, and it may differ by 8.
        // For a stone of 120, a drawn 113 passes and a drawn 130 does not.
        EXPECT_LE(std::abs(drawn->lightness() - stone.lightness()), 8)
            << drawn->name().toStdString() << " for " << stone.name().toStdString();
    }
}

// The archive browser's cards stand while an object is brought down: the card being fetched says so
// and the others wait, each on the same widgets, and all offer to bring down again once it has failed.
TEST_F(KeptWorkExportTest, TheArchiveBrowsersCardsStandWhileAnObjectIsBroughtDown) {
    open();
    ASSERT_NO_FATAL_FAILURE(signIn());
    // The answers are set before the browser is opened, so that its first request already finds
    // four objects, o0 to o3.
    stub.on("GET", "/api/desktop/objects", [](const test::StubRequest&) {
        QJsonArray objects;
        for (int i = 0; i < 4; ++i)
            objects.append(QJsonObject{{"id", QString("o%1").arg(i)}, {"title", QString("Sherd %1").arg(i)}});
        return test::StubAnswer::json({{"objects", objects}});
    });
    // The promise holds back the answer for o1, which keeps the card in its fetching state for as
    // long as the test looks at it. A shared future can be copied into the handler and waited on
    // more than once.
    std::promise<void> seen;
    std::shared_future<void> answer = seen.get_future().share();
    stub.on("GET", "/api/desktop/object/o1", [answer](const test::StubRequest&) {
        // Waits for the test's signal, but ten seconds at most, so the checks on the waiting cards
        // have to be done within that time. The 404 then makes the fetch fail.
        answer.wait_for(std::chrono::seconds(10));
        return test::StubAnswer{404, R"({"error":"none"})"};
    });
    model().part<CloudModel>().openCloud();
    // Returns an empty list while no sheet is open, so it can be polled from the start. The prefix
    // "Bring" also matches "Bringing down…", which keeps the card being fetched among the four.
    const auto cards = [&] {
        std::vector<QPointer<QPushButton>> found;
        QWidget* sheet = content().lightbox() ? content().lightbox()->content() : nullptr;
        // Each card's button: to bring its object down, or to open the copy held here.
        for (QPushButton* each : sheet ? sheet->findChildren<QPushButton*>() : QList<QPushButton*>())
            if (each->isVisible() &&
                (each->text().startsWith(QStringLiteral("Bring")) || each->text() == "Open"))
                found.push_back(each);
        return found;
    };
    ASSERT_TRUE(test::waitUntil([&] { return cards().size() == 4; }));
    const std::vector<QPointer<QPushButton>> shown = cards();
    // Reads the buttons held from before and does not look for new ones, so a replaced card
    // appears as "made again". One comparison then covers the text and the enabled state of all
    // four.
    const auto texts = [&] {
        QStringList all;
        for (const QPointer<QPushButton>& each : shown)
            all << (each ? each->text() + (each->isEnabled() ? "" : " (waits)")
                         : QStringLiteral("made again"));
        return all.join(QStringLiteral(" | ")).toStdString();
    };
    // The second card is that of o1, the object whose answer is held back.
    test::clickInView(shown[1]);
    ASSERT_TRUE(test::waitUntil([&] { return model().part<CloudModel>().cloudFetching().has_value(); }));
    test::settle();
    publishUnrelated();
    EXPECT_EQ(texts(),
              "Bring down (waits) | Bringing down… (waits) | Bring down (waits) | Bring down (waits)");
    // Lets the held answer go. From here the fetch can fail and the cards become available again.
    seen.set_value();
    ASSERT_TRUE(test::waitUntil([&] { return !model().part<CloudModel>().cloudFetching().has_value(); }));
    test::settle();
    EXPECT_EQ(texts(), "Bring down | Bring down | Bring down | Bring down");
    // A fresh search has to find the same four widgets in the same order, with no card added
    // beside them.
    EXPECT_EQ(cards(), shown);
}

// The narrower columns a scroll bar leaves once a further page is listed are set on the cards that
// stand, through what the model publishes meanwhile and a theme switch there and back.
TEST_F(KeptWorkExportTest, TheArchiveBrowsersCardsStandWhenAFurtherPageNarrowsTheColumns) {
    open();
    ASSERT_NO_FATAL_FAILURE(signIn());
    stub.on("GET", "/api/desktop/objects", [](const test::StubRequest& request) {
        // The first page fits without a scroll bar; with the second the list needs one.
        const bool further = request.query.hasQueryItem("cursor");
        QJsonArray objects;
        // The first page lists objects 0 to 3 and the further one 4 to 29, 26 of them, which makes
        // the 30 waited for below.
        for (int i = further ? 4 : 0; i < (further ? 30 : 4); ++i)
            objects.append(QJsonObject{{"id", QString("o%1").arg(i)}, {"title", QString("Sherd %1").arg(i)}});
        QJsonObject page{{"objects", objects}};
        // Only the first page names a next one, so the list ends after the second. The stub looks
        // at whether a cursor was sent and not at its value.
        if (!further)
            page["next_cursor"] = "c2";
        return test::StubAnswer::json(page);
    });
    model().part<CloudModel>().openCloud();
    // Null while no lightbox is open or while it shows something else, which lets cards() be
    // polled before the browser is there.
    const auto browser = [&] {
        return content().lightbox() ? dynamic_cast<CloudView*>(content().lightbox()->content()) : nullptr;
    };
    // The card of each object in the first row, by the name it shows.
    const auto cards = [&] {
        // A card is the parent of a "fetch" button, and a y of 0 puts it in the first row. The key
        // is the tooltip of the card's second label, so a card can be found again by its object
        // and not by its place.
        std::map<QString, QWidget*> found;
        for (QPushButton* button :
             browser() ? browser()->findChildren<QPushButton*>("fetch") : QList<QPushButton*>())
            if (button->isVisible() && button->parentWidget()->y() == 0)
                found[button->parentWidget()->findChildren<QLabel*>().value(1)->toolTip()] =
                    button->parentWidget();
        return found;
    };
    ASSERT_TRUE(test::waitUntil([&] { return cards().size() == 4; }));
    std::map<QString, QPointer<QWidget>> kept;
    for (const auto& [name, card] : cards())
        kept[name] = card;
    // Measured while no scroll bar shows, as the width that the later one has to fall below.
    const int wide = kept.begin()->second->width();
    const QPointer<QScrollArea> scroll = browser()->findChild<QScrollArea*>();
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());

    QPushButton* more = nullptr;
    for (QPushButton* button : browser()->findChildren<QPushButton*>())
        if (button->text() == "More" && button->isVisible())
            more = button;
    ASSERT_NE(more, nullptr);
    test::clickInView(more);
    ASSERT_TRUE(test::waitUntil([&] { return model().part<CloudModel>().cloudObjects().size() == 30; }));
    publishUnrelated();
    ASSERT_NO_FATAL_FAILURE(test::switchThemeThereAndBack(*window));
    test::settle(80);

    ASSERT_FALSE(scroll.isNull());
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    const std::map<QString, QWidget*> after = cards();
    ASSERT_EQ(after.size(), 5u) << "the first row holds five cards now that more are listed";
    // The four cards from the first page have to be the same widgets, still in the first row, as
    // at() would throw for a missing name. The fifth card is new and is checked only for its
    // width, below.
    for (const auto& [name, card] : kept) {
        ASSERT_FALSE(card.isNull()) << name.toStdString() << " was made again";
        EXPECT_EQ(after.at(name), card.data()) << name.toStdString();
    }
    // The expected width comes from the browser's own column arithmetic on the viewport as the
    // scroll bar leaves it. The comparison with the earlier width makes sure the columns did
    // narrow; without it the width checks could pass with nothing changed.
    const int narrow = CloudView::columns(scroll->viewport()->width() - 6).width;
    EXPECT_LT(narrow, wide) << "the scroll bar narrows the columns";
    for (const auto& [name, card] : after) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(card->width(), narrow);
        // The first label is the picture frame, which has to be narrowed together with its card.
        EXPECT_EQ(card->findChildren<QLabel*>().value(0)->width(), narrow) << "the picture frame";
        EXPECT_EQ(card->findChild<QPushButton*>("fetch")->text(), QStringLiteral("Bring down"));
    }
    ASSERT_TRUE(browser()->grab().save(test::outputDir("screens") + "/archive-browser-kept-cards.png"));
}
