// Each part of the export column keeps what the user holds in it — the focus, an opened disclosure or
// list, an explanation, a name being typed and where the column is scrolled — on the same widgets while
// other objects are written, other parts of the model publish and the theme is switched there and
// back; and what a part shows changes where it stands. Driven through the shown main window.
#include "ExportWindowTestSupport.h"
#include "KeptWorkExportColumn.h"
#include "KeptWorkListASupport.h"

#include "TessarinCore/Assessment/AssessmentReadings.h"
#include "TessarinUI/Export/ExportAsStep.h"
#include "TessarinUI/Export/ExportCheckStep.h"
#include "TessarinUI/Export/ExportControls.h"
#include "TessarinUI/Export/ExportGallery.h"
#include "TessarinUI/Export/ExportPartsList.h"
#include "TessarinUI/Export/ExportRunBar.h"
#include "TessarinUI/Export/ExportSelectionSummary.h"
#include "TessarinUI/Export/ExportView.h"
#include "TessarinUI/Export/ExportWhatStep.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace tessarin;

namespace {

// Drives the export column of a shown window and checks that its steps are updated in place. The
// tests find widgets by what the user sees or by object name, hold them in QPointers, and record
// focus, scroll and opened state. Then publishAndSwitch sends unrelated changes through the model,
// waits for the reads, and turns the theme. Afterwards a pointer that is not null shows that the
// widget was kept, and the recorded values show that its state was too. Several tests go on to
// make a change the part does show, and look for it on those same widgets.
class KeptWorkListAExport : public test::KeptWorkExportColumn {
protected:
    // Matches the start of the accessible name, because some names end in a part that changes,
    // such as the count in "Selection from Sort (1)". Hidden buttons are skipped, so a button
    // inside a closed section is not found until the section is opened.
    QAbstractButton* shownButton(const QString& start) {
        for (QAbstractButton* button : view()->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->accessibleName().startsWith(start))
                return button;
        return nullptr;
    }
    QLabel* shownLabel(QWidget* in, const QString& text) {
        for (QLabel* label : in->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == text)
                return label;
        return nullptr;
    }
    // Climbs from the steps column to the nearest scroll area around it. Gives null when there is
    // none, which callers have to check.
    QScrollBar* columnScroll() {
        for (QWidget* up = view()->stepsColumn(); up; up = up->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(up))
                return area->verticalScrollBar();
        return nullptr;
    }
    // Scrolls the column part of the way down, if it runs past the window; gives where it stands.
    int scrollPartWay() {
        QScrollBar* bar = columnScroll();
        if (!bar)
            return 0;
        // A third of the range; for a column that fits the window the maximum is 0 and the bar
        // stays at 0. The value is read after settling, so that it is where the column came to
        // rest.
        bar->setValue(bar->maximum() / 3);
        test::settle();
        return bar->value();
    }

    // Work the user did not start: another object's record and assessment, another field of the
    // focused object (unless `focusedToo` is false), a library-wide write of what the export does not show,
    // the archive failing and recovering, the grid's tiles and the edit step's choices; then the theme there
    // and back, as the View menu switches it.
    void publishAndSwitch(bool focusedToo = true) {
        // With no focused object this write is left out and the rest still runs.
        if (const std::optional<qint64> focused = view()->focusedObject(); focused && focusedToo)
            model().part<RecordActions>().setMetadata(*focused, QStringLiteral("site"),
                                                      QStringLiteral("Trench 9"));
        test::publishBesideTheExport(model(), finds.ids[6], finds.ids.back());
        // Settled once before the switch and once after it, so rebuilds caused by the writes and
        // by the theme have both happened when the caller looks. EXPECT lets the rest go on after
        // a failure, so the theme is still switched back.
        EXPECT_TRUE(readsSettled());
        test::switchThemeThereAndBack(*window);
        EXPECT_TRUE(readsSettled());
    }
};

} // namespace

TEST_F(KeptWorkListAExport, TheSignInOfTheArchiveCardKeepsTheKeysAndShowsAProblemInPlace) {
    // The sign-in button belongs to the archive target, so that is chosen first and the button is
    // waited for.
    model().part<ExportModel>().setExportTarget(ExportTarget::archive);
    QPointer<QAbstractButton> signIn;
    ASSERT_TRUE(test::waitUntil([&] {
        // The name is decoded from UTF-8 because it ends in an ellipsis character.
        for (QPushButton* button : view()->findChildren<QPushButton*>())
            if (button->isVisible() && button->text() == QString::fromUtf8("Sign in to TESSARIN…"))
                signIn = button;
        return !signIn.isNull();
    }));
    const int scrolled = scrollPartWay();
    // Focus is given without a click, since a click would start the sign-in.
    signIn->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), signIn.data());

    publishAndSwitch();

    // An assertion, because the lines below dereference the button.
    ASSERT_FALSE(signIn.isNull()) << "the card was made again under the user's hands";
    EXPECT_TRUE(signIn->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), signIn.data());
    if (QScrollBar* bar = columnScroll()) {
        EXPECT_EQ(bar->value(), scrolled) << "the column stays where the user scrolled it";
    }

    const QString why = QStringLiteral("No web browser was found to sign in with.");
    // Unlike the failure during publishAndSwitch, this one is left standing while the card is
    // examined: its text must show, and the button must still be there with the focus.
    model().part<ArchiveModel>().setArchiveProblem(why);
    test::settle(80);
    ASSERT_FALSE(signIn.isNull());
    EXPECT_NE(shownLabel(view(), why), nullptr) << "the card says why, where it stands";
    EXPECT_EQ(QApplication::focusWidget(), signIn.data());
    // Takes the problem back, so the model is not left with it at the end of the test.
    model().part<ArchiveModel>().setArchiveProblem(std::nullopt);
}

TEST_F(KeptWorkListAExport, TheRunBarKeepsItsButtonAndLinesAndCountsANewSelectionInPlace) {
    SortModel& sort = model().part<SortModel>();
    sort.setSelection({finds.ids[0], finds.ids[3]});
    model().part<ExportModel>().setExportScope(ExportScope::selection);
    ASSERT_TRUE(readsSettled());
    ExportRunBar* bar = view()->runBar();
    // Finds the line by the word between the count and the format, and searches again on each
    // call. That is what lets a later call be compared with the label held from before: a replaced
    // line would give another pointer.
    const auto summary = [&]() -> QLabel* {
        for (QLabel* label : bar->findChildren<QLabel*>())
            if (label->isVisible() && label->text().contains(QStringLiteral(" as ")))
                return label;
        return nullptr;
    };
    // Both are waited for, as the count and the button's readiness need not come together. The
    // focus is set afterwards, because a disabled button does not take it.
    ASSERT_TRUE(test::waitUntil([&] {
        return summary() && summary()->text().startsWith(QStringLiteral("2 objects")) &&
               bar->runButton()->isEnabled();
    }));
    QPointer<QPushButton> run = bar->runButton();
    QPointer<QLabel> line = summary();
    run->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), run.data());

    // A write to a chosen object holds the button back while its fitness is read again, as it
    // should; the work here touches none of them.
    publishAndSwitch(false);

    ASSERT_FALSE(run.isNull()) << "the run bar was made again";
    ASSERT_FALSE(line.isNull()) << "the run bar's summary was made again";
    EXPECT_EQ(bar->runButton(), run.data());
    EXPECT_EQ(QApplication::focusWidget(), run.data());
    EXPECT_TRUE(run->isEnabled());
    EXPECT_EQ(summary(), line.data());

    // ids[6] joins the two objects already chosen, so the line has to go from 2 objects to 3 while
    // it remains the same label.
    sort.setSelection({finds.ids[0], finds.ids[3], finds.ids[6]});
    ASSERT_TRUE(readsSettled());
    ASSERT_TRUE(test::waitUntil([&] {
        return !line.isNull() && line->text().startsWith(QStringLiteral("3 objects"));
    })) << "the new count shows on the same line";
    // The new object's fitness holds the button back until it is read; then the keys are back on it.
    ASSERT_TRUE(test::waitUntil([&] { return !run.isNull() && run->isEnabled(); }));
    // Qt takes the focus from a widget when it is disabled. Finding it here after the button was
    // held back therefore means that the bar gave it back, not merely that nobody moved it.
    EXPECT_EQ(QApplication::focusWidget(), run.data());
}

TEST_F(KeptWorkListAExport, TheOpenedFileListAndTheScopeRowsStandAndAScopeChosenElsewhereShowsOnThem) {
    QPointer<QAbstractButton> files;
    // Searched within this step alone, by the text on the button, so that a button elsewhere in
    // the column cannot be taken for it.
    for (QPushButton* button : view()->whatStep()->findChildren<QPushButton*>())
        if (button->isVisible() && button->text() == QStringLiteral("The files, by name"))
            files = button;
    ASSERT_FALSE(files.isNull());
    test::clickInView(files);
    ASSERT_TRUE(view()->state().fileListOpen) << "the click opens the file list";
    QPointer<QAbstractButton> angles = shownButton(QStringLiteral("Include angles"));
    QPointer<QAbstractButton> everything = shownButton(QStringLiteral("Everything in view"));
    QPointer<QAbstractButton> selection = shownButton(QStringLiteral("Selection from Sort"));
    ASSERT_TRUE(angles && everything && selection);
    test::clickInView(angles);
    ASSERT_EQ(QApplication::focusWidget(), angles.data()) << "the click gives the switch the keys";
    // Read after the click, which has itself turned the switch. This is the value the unrelated
    // work must leave alone and the Space key must turn.
    const bool includes = model().part<ExportModel>().exportStep().exportParts.angles;
    const int scrolled = scrollPartWay();

    publishAndSwitch();

    ASSERT_FALSE(angles.isNull()) << "the switches were made again";
    ASSERT_FALSE(everything.isNull()) << "the scope row was made again";
    ASSERT_FALSE(selection.isNull());
    ASSERT_FALSE(files.isNull());
    EXPECT_EQ(QApplication::focusWidget(), angles.data());
    EXPECT_EQ(model().part<ExportModel>().exportStep().exportParts.angles, includes);
    EXPECT_TRUE(view()->state().fileListOpen) << "the file list stays open";
    if (QScrollBar* bar = columnScroll()) {
        EXPECT_EQ(bar->value(), scrolled);
    }

    // The keys work the switch where it stands.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    test::settle(80);
    EXPECT_NE(model().part<ExportModel>().exportStep().exportParts.angles, includes);
    ASSERT_FALSE(angles.isNull());
    EXPECT_EQ(QApplication::focusWidget(), angles.data());

    // A selection made in Sort and the scope chosen by a saved export show on the same rows.
    model().part<SortModel>().setSelection({finds.ids[1]});
    model().part<ExportModel>().setExportScope(ExportScope::selection);
    ASSERT_TRUE(readsSettled());
    // RadioRow is reached by a static cast from the button found by name, so this holds just as
    // long as the scope rows are of that type.
    ASSERT_TRUE(test::waitUntil(
        [&] { return !selection.isNull() && static_cast<RadioRow*>(selection.data())->isOn(); }));
    ASSERT_FALSE(everything.isNull());
    // Choosing one scope must also turn the other row off, on the widget that was there from the
    // start.
    EXPECT_FALSE(static_cast<RadioRow*>(everything.data())->isOn());
    EXPECT_TRUE(selection->accessibleName().startsWith(QStringLiteral("Selection from Sort (1)")))
        << selection->accessibleName().toStdString();
}

TEST_F(KeptWorkListAExport, ANameBeingTypedForASavedExportStaysWithTheFormatRows) {
    // Opens the picture formats first: shownButton passes over hidden rows, so the TIFF row could
    // not be found before this.
    test::clickInView(shownButton(QStringLiteral("Pictures, ")));
    QPointer<QAbstractButton> tiff = shownButton(QStringLiteral("TIFF image"));
    ASSERT_FALSE(tiff.isNull());
    test::clickInView(tiff);
    view()->exportAsStep()->askPresetName();
    // The prompt, its visibility and its field are checked in that order, so nothing is
    // dereferenced before it exists.
    ASSERT_TRUE(test::waitUntil([&] {
        QDialog* prompt = view()->exportAsStep()->presetPrompt();
        return prompt && prompt->isVisible() && prompt->findChild<QLineEdit*>();
    }));
    QPointer<QDialog> prompt = view()->exportAsStep()->presetPrompt();
    QPointer<QLineEdit> name = prompt->findChild<QLineEdit*>();
    test::clickInView(name);
    ASSERT_EQ(QApplication::focusWidget(), name.data());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("To MuseumPlus"));
    // The text is 13 characters long. Left takes the cursor from 13 to 12, and Left with Shift to
    // 11, selecting the u before the last letter. Setting the same text again would drop that
    // selection, so it shows that the field was left alone.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
    test::settle();
    ASSERT_EQ(name->selectedText(), "u");

    publishAndSwitch();

    ASSERT_FALSE(prompt.isNull()) << "the prompt went under the user's typing";
    ASSERT_FALSE(name.isNull());
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_EQ(name->text(), "To MuseumPlus");
    EXPECT_EQ(name->selectedText(), "u");
    EXPECT_EQ(QApplication::focusWidget(), name.data());
    // The view's state holds the name as well as the field does, so both must agree after the
    // switch.
    EXPECT_EQ(view()->state().presetName, "To MuseumPlus");
    ASSERT_FALSE(tiff.isNull()) << "the format rows were made again";
    EXPECT_TRUE(static_cast<RadioRow*>(tiff.data())->isOn());
    // Closes the prompt by rejecting it, so the typed name is not confirmed.
    prompt->reject();
    test::settle();
}

TEST_F(KeptWorkListAExport, OpenedChecksAndAnExplanationStayThroughTheEditStepsChoicesAndASwitch) {
    ExportGallery* gallery = view()->gallery();
    const qint64 chosen = finds.ids[2];
    // The click makes this object the focused one, so publishAndSwitch also writes its site while
    // its own checks are open.
    test::clickThumb(gallery, chosen);
    ASSERT_EQ(view()->focusedObject(), chosen);
    ExportCheckStep* check = view()->checkStep();
    QPointer<QAbstractButton> every = check->findChild<QAbstractButton*>(QStringLiteral("everyCheck"));
    QPointer<QAbstractButton> picture = check->findChild<QAbstractButton*>(QStringLiteral("picture"));
    ASSERT_TRUE(every && picture);
    // Both headers are opened before the summary is looked into.
    test::clickInView(every);
    test::clickInView(picture);
    ASSERT_TRUE(view()->state().everyCheckOpen);
    // The Formats row comes with a read, so it is waited for. Its title is then held, because the
    // explanation points at that very widget.
    ASSERT_TRUE(test::waitUntil([&] { return check->summary()->rowTitle(QStringLiteral("Formats")); }));
    QPointer<QWidget> formats = check->summary()->rowTitle(QStringLiteral("Formats"));
    test::clickInView(formats);
    // The summary names what it explains by a key made of the kind and the row's title; the same
    // key must be there after the work.
    ASSERT_EQ(check->summary()->explaining(), "row:Formats");
    QPointer<QWidget> popover = check->summary()->popover();
    ASSERT_FALSE(popover.isNull());
    QPointer<ExportSelectionSummary> summary = check->summary();
    // The keys where the clicks left them, and the column where they scrolled it.
    const QPointer<QWidget> keys = QApplication::focusWidget();
    ASSERT_FALSE(keys.isNull());
    QScrollBar* column = columnScroll();
    ASSERT_NE(column, nullptr);
    ASSERT_GT(column->value(), 0) << "the checks lie below the column's first screen";
    const int scrolled = column->value();

    publishAndSwitch();
    // The grading of flat originals is the edit step's; the summary only reads it again.
    model().part<EditModel>().setFlatOriginals(true);
    test::settle(80);
    model().part<EditModel>().setFlatOriginals(false);
    EXPECT_TRUE(readsSettled());

    ASSERT_FALSE(every.isNull()) << "the check headers were made again";
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(view()->state().everyCheckOpen);
    // Compared with an optional that holds true, so a state that was reset to no value fails just
    // as a closed one does.
    EXPECT_EQ(view()->state().pictureOpen, std::optional<bool>(true));
    ASSERT_FALSE(summary.isNull()) << "the summary was made again";
    EXPECT_EQ(check->summary(), summary.data());
    EXPECT_FALSE(formats.isNull()) << "the row the explanation points at was made again";
    // Asking the summary for the row again must give the widget held from before, not a second one
    // with the same title.
    EXPECT_EQ(check->summary()->rowTitle(QStringLiteral("Formats")), formats.data());
    EXPECT_EQ(summary->explaining(), "row:Formats");
    ASSERT_FALSE(popover.isNull()) << "the explanation closed";
    EXPECT_TRUE(popover->isVisible());
    EXPECT_FALSE(keys.isNull()) << "the widget with the keys was made again";
    EXPECT_EQ(QApplication::focusWidget(), keys.data()) << "the keys stay where the user left them";
    EXPECT_EQ(column->value(), scrolled) << "the column stays where the user left it";
}

TEST_F(KeptWorkListAExport, APinnedPartsListKeepsItsTicksThroughASwitchAndSetsAnAnglesLeavingInPlace) {
    ExportGallery* gallery = view()->gallery();
    // The rectangle is in the gallery's coordinates, while the click goes to the grid, hence the
    // mapping. The point is 8 in from the left and 8 up from the bottom: a square with its left at
    // 100 and its bottom at 300 is clicked at 108, 292.
    const QRect square = gallery->thumbBounds().at(finds.withAngles);
    QTest::mouseClick(gallery->grid(), Qt::LeftButton, Qt::NoModifier,
                      gallery->grid()->mapFrom(gallery, QPoint(square.left() + 8, square.bottom() - 8)));
    ASSERT_TRUE(test::waitUntil([&] { return gallery->partsList() && gallery->partsList()->isVisible(); }));
    QPointer<ExportPartsListPlate> plate = gallery->partsList();
    QPointer<ExportPartsList> list = plate->list();
    // These plain pointers are kept for comparing the list later. The two ticks that are used
    // again have QPointers of their own.
    const QList<QAbstractButton*> rows = list->rows();
    ASSERT_EQ(rows.size(), 2);
    QPointer<QAbstractButton> first = rows[0];
    QPointer<QAbstractButton> second = rows[1];
    // Takes the first angle out, so one tick is off and the other on. A list built again from
    // defaults would show in this difference.
    test::clickInView(first);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(first->isChecked());
    ASSERT_EQ(QApplication::focusWidget(), first.data()) << "the click gives the tick the keys";
    QScrollBar* column = columnScroll();
    ASSERT_NE(column, nullptr);
    const int scrolled = column->value();

    publishAndSwitch();

    ASSERT_FALSE(plate.isNull()) << "the pinned list closed";
    ASSERT_FALSE(list.isNull());
    ASSERT_TRUE(first && second) << "the ticks were made again";
    EXPECT_TRUE(plate->isVisible());
    // Compares the pointers in order, so a new widget, a lost one or a changed order all fail.
    EXPECT_EQ(list->rows(), rows);
    EXPECT_FALSE(first->isChecked());
    EXPECT_TRUE(second->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), first.data()) << "the keys stay on the tick";
    EXPECT_EQ(column->value(), scrolled) << "the column stays where the user left it";
    // The keys work the tick where it stands.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    test::settle(80);
    ASSERT_TRUE(first && second) << "the ticks were made again as one was given back";
    EXPECT_TRUE(first->isChecked());
    EXPECT_EQ(list->rows(), rows);
    // The first Space gave the angle back, this one takes it out again. The last step then starts
    // with the first out and the second in.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    test::settle(80);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(first->isChecked());

    // The other angle taken out as well shows on its own tick, the list standing.
    test::clickInView(second);
    ASSERT_TRUE(first && second) << "the ticks were made again as one was taken";
    EXPECT_FALSE(second->isChecked());
    EXPECT_EQ(list->rows(), rows);
    // The first angle was taken out, given back and taken out again, then the second was taken
    // out: two entries, with no double for the first.
    EXPECT_EQ(model().part<ExportModel>().exportStep().exportParts.leftOutObjects.size(), 2u);
}
