// Contact sheets from a collection or a place: the openers, the PDF written with its notice, and a
// screenshot.
#include "ModelFixture.h"
#include "PoolGate.h"
#include "TessarinCatalog/ContactSheet/ContactSheet.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/PlaceLabels/PlaceLabels.h"
#include "TessarinCore/Picture/StopFlag.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/PlaceTreeChoices.h"
#include "TessarinUI/Sidebar/ContactSheetView.h"
#include "TestPaths.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLayout>
#include <QSlider>
#include <QThreadPool>
#include <future>
#include <thread>

using namespace tessarin;

namespace {

// Eighteen objects in overlapping folders: folder 1 holds ids 1 to 10, its child “Layer 3” ids 8
// to 18, so three objects are in both. Folder 2 and the only place hold nothing and serve the
// refusals.
class ContactSheetDialog : public ModelTest {
protected:
    void SetUp() override {
        addObjects(18);
        sql("INSERT INTO folders (id, name) VALUES (1, 'Finds 2024/25'), (2, 'Empty')");
        sql("INSERT INTO folders (id, name, parent_id) VALUES (3, 'Layer 3', 1)");
        sql("INSERT INTO folder_members (folder_id, object_id) SELECT 1, id FROM objects WHERE id <= 10");
        sql("INSERT INTO folder_members (folder_id, object_id) SELECT 3, id FROM objects WHERE id >= 8");
        sql("INSERT INTO places (id, uid, number, name) VALUES (1, 'ROOM', 1, 'Store')");
        makeModel();
    }
    QString notice() { return model->part<NoticeModel>().notice().value_or(QString()); }
    // Raised by the close callbacks the tests pass in, so it tells whether and how often a dialog
    // asked to be closed.
    int closed = 0;
    // Shows the dialog at its size and gives its preview's drawing indicator.
    static QWidget* shown(ContactSheetView& view) {
        // The height depends on the width, as texts wrap, so the width is settled first.
        view.resize(view.sizeHint().width(), view.heightForWidth(view.sizeHint().width()));
        view.show();
        // Null if no child has that name; callers check before they use it.
        return view.findChild<QWidget*>(QStringLiteral("previewDrawing"));
    }
};

// Finds a label by its exact text, hidden ones included, and returns null if there is none. Tests
// use both results: a label that exists but is hidden differs from one that was not made.
QLabel* labelSaying(const QWidget& view, const QString& text) {
    for (QLabel* label : view.findChildren<QLabel*>())
        if (label->text() == text)
            return label;
    return nullptr;
}

// Check boxes and push buttons alike are found by their text, as long as they derive from
// QAbstractButton.
QAbstractButton* buttonTitled(const QWidget& view, const QString& title) {
    for (QAbstractButton* button : view.findChildren<QAbstractButton*>())
        if (button->text() == title)
            return button;
    return nullptr;
}

// Counts how often the watched widget is shown.
struct ShowCounter : QObject {
    int count = 0;
    // Returning false lets the event go on to the widget, so watching does not change what it
    // does.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            ++count;
        return false;
    }
};

} // namespace

TEST_F(ContactSheetDialog, CollectionsTakeEveryLiveMemberBelowInFileNameOrder) {
    // The last argument takes in the folders below. Ten and eleven memberships make 21, but ids 8
    // to 10 count once, which leaves 18.
    const auto ids = objectsInFolder(catalog(), 1, true);
    ASSERT_EQ(ids.size(), 18u);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 2); // n2 before n10
    sql("UPDATE objects SET deleted_at = '2024-01-01' WHERE id = 1");
    // Folder 1 alone has ten members, and the one just marked as deleted drops out.
    EXPECT_EQ(objectsInFolder(catalog(), 1, false).size(), 9u);

    presentContactSheetForFolder(*model, 2, "Empty");
    EXPECT_EQ(notice(), "There is nothing in “Empty” to put on a sheet.");
    presentContactSheetForPlace(*model, 1, "Store");
    EXPECT_EQ(notice(), "Nothing is kept in “Store”, so there is nothing to put on a sheet.");
    // Checked after both refusals and before the opening that succeeds, so a lightbox found here
    // could only come from a refused one.
    EXPECT_FALSE(model->part<WindowState>().lightbox());
    presentContactSheetForFolder(*model, 1, "Finds 2024/25");
    EXPECT_TRUE(model->part<WindowState>().lightbox());
}

TEST_F(ContactSheetDialog, NoticesCountThePicturesDrawn) {
    // The arguments are the pictures drawn, the objects asked for and the file name. Equal counts
    // name the file; otherwise the notice gives the difference, 12 − 11 = 1, and picks “has” or
    // “have” by it.
    EXPECT_EQ(contactSheetNotice(1, 1, "a.pdf"), "1 object on the sheet → a.pdf");
    EXPECT_EQ(contactSheetNotice(12, 12, "Box 3-4.pdf"), "12 objects on the sheet → Box 3-4.pdf");
    EXPECT_EQ(contactSheetNotice(11, 12, "x.pdf"), "11 of 12 drawn; 1 has no picture built yet.");
    EXPECT_EQ(contactSheetNotice(0, 3, "x.pdf"), "0 of 3 drawn; 3 have no picture built yet.");
}

TEST_F(ContactSheetDialog, SavingWritesAllPagesAndTellsHowManyHadPictures) {
    ContactSheetView view(*model, "Finds 2024/25", objectsInFolder(catalog(), 1, true), ViewEnv{},
                          LightboxClose{[this] { ++closed; }});
    // Three by four is twelve a page, so the 18 objects need two pages, the count looked for in
    // the file below.
    view.acrossSlider()->setValue(3);
    view.downSlider()->setValue(4);
    EXPECT_EQ(view.summary(), "3 across · 4 down · 12 a page · 50 mm frames");
    const QString path = folder.path() + "/sheet.pdf";
    view.saveTo(path);
    // saveTo returns while the writing is still going on. The close callback marks its end, so the
    // file must not be read before that.
    EXPECT_TRUE(view.isSaving());
    ASSERT_TRUE(eventually([&] { return closed == 1; }));
    // The fixture's objects have no pictures built. The sheet is written all the same, and the
    // notice is where this shows.
    EXPECT_EQ(notice(), "0 of 18 drawn; 18 have no picture built yet.");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Counts the page objects in the raw PDF. The “[^s]” leaves out “/Type /Pages”, the node that
    // groups the pages and would otherwise be counted as one more.
    EXPECT_EQ(QString::fromLatin1(file.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]")), 2);
}

TEST_F(ContactSheetDialog, AStoppedSheetLeavesNoFile) {
    const QString path = folder.path() + "/stopped.pdf";
    // The progress callback decides whether to go on: this one returns true at 0 done and false
    // from 1 on, which ends the export with a CancellationError.
    EXPECT_THROW(exportContactSheet(*library, objectsInFolder(catalog(), 1, true), {}, path,
                                    [](int done, int) { return done < 1; }),
                 CancellationError);
    EXPECT_FALSE(QFile::exists(path));
    // An empty list of objects is refused with an Error before any file appears.
    EXPECT_THROW(exportContactSheet(*library, {}, {}, path, {}), Error);
    EXPECT_FALSE(QFile::exists(path));
}

// A stopped or failed writing leaves a file the user had at the chosen place as it was.
TEST_F(ContactSheetDialog, AStoppedSheetLeavesTheFileThatWasThereAsItWas) {
    const QString path = folder.path() + "/kept.pdf";
    const QByteArray earlier("an earlier sheet the user kept");
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        QFile file(path);
        // WriteOnly truncates, so both rounds begin with exactly the earlier bytes.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier);
        file.close();
        const SheetProgress stopAtFirst = [](int, int) { return false; };
        // The return type is spelled out because a body that only throws would be deduced as void,
        // which does not fit a callback that answers with a bool.
        const SheetProgress failAtFirst = [](int, int) -> bool { throw Error(QStringLiteral("no room")); };
        // Both endings are caught as Error; the cancellation passes as well because
        // CancellationError derives from it.
        EXPECT_THROW(exportContactSheet(*library, objectsInFolder(catalog(), 1, true), {}, path,
                                        fails ? failAtFirst : stopAtFirst),
                     Error);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), earlier);
        file.close();
        // Hidden files are listed too, so that a partial file left beside the target under a name
        // containing “kept” would raise the count above one.
        const QStringList beside = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(beside.filter("kept").size(), 1) << beside.join(", ").toStdString();
    }
}

// Closing the model while the writing of a sheet or of a correlation tree waits for a thread: once
// it runs, the sheet stops after its first page and the tree is not begun, so neither leaves a file,
// though the dialog that began it is gone too.
TEST_F(ContactSheetDialog, ClosingTheModelStopsTheWritingAndLeavesNoFile) {
    for (const bool tree : {false, true}) {
        SCOPED_TRACE(tree);
        // The first round ends with the model reset, so the second needs a new one.
        if (!model)
            makeModel();
        const QString path = folder.path() + (tree ? "/closed-tree.pdf" : "/closed.pdf");
        // Keeps the shared pool's threads busy, so the writing begun below stays queued until
        // letGoAndWait.
        test::SharedPoolHeld pool;
        ASSERT_TRUE(pool.held());
        {
            ContactSheetView view(*model, "Finds 2024/25", objectsInFolder(catalog(), 1, true), ViewEnv{},
                                  LightboxClose{[this] { ++closed; }});
            view.setKind(tree);
            tree ? view.saveTreeTo(path) : view.saveTo(path);
            // Read before the view goes out of scope at the closing brace. From then on the queued
            // writing has no dialog to report to.
            ASSERT_EQ(view.progressText(), tree ? "Page 0 of 1" : "Page 0 of 2") << "the writing has begun";
        }
        // The model has to go before the pool is let go; the other way round the writing could
        // finish and leave its file.
        model.reset();
        ASSERT_TRUE(pool.letGoAndWait());
        EXPECT_FALSE(QFile::exists(path));
        // The callback refers to the fixture, yet it must not run once its dialog is gone.
        EXPECT_EQ(closed, 0);
    }
}

TEST_F(ContactSheetDialog, Screenshot) {
    for (qint64 id = 1; id <= 18; ++id)
        setMetadata(catalog(), id, "inventory_no", QStringLiteral("KM %1").arg(id));
    ContactSheetView view(*model, "Finds 2024/25", objectsInFolder(catalog(), 1, true), ViewEnv{},
                          LightboxClose{});
    // Painted with a plate colour of its own, since no window lies behind the view in the picture.
    view.setAutoFillBackground(true);
    QPalette palette = view.palette();
    palette.setColor(QPalette::Window, Theme::light().plate);
    view.setPalette(palette);
    // Sized as the window's lightbox sizes it, in a window tall enough for the whole sheet.
    const int width = view.sizeHint().width();
    view.resize(width, view.heightForWidth(width));
    view.show();
    // Every group shown, the record's fields and the note on tight rows too.
    view.downSlider()->setValue(12);
    QCoreApplication::processEvents();
    // Twelve rows bring up the note about tight rows, which needs more height, so the view is
    // sized a second time once the change has been handled.
    view.resize(width, view.heightForWidth(width));
    QCoreApplication::processEvents();
    auto* fields = view.findChild<QWidget*>(QStringLiteral("recordFields"));
    ASSERT_TRUE(fields);
    // The column of choices is reached as the parent of the paper menu, so the menu must stay a
    // direct child of it.
    QWidget* choices = view.paperChoice()->parentWidget();
    EXPECT_EQ(choices->width(), 300);
    EXPECT_GE(choices->height(), 404);
    // Every control whole and apart from the others, inside the column: nothing squeezed or cut off.
    std::vector<QRect> placed;
    // Direct children only: a nested control lies inside its container and would count as
    // overlapping it.
    for (QWidget* child : choices->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Hidden children take no room in the layout, and their geometry says nothing about the
        // column.
        if (!child->isVisible())
            continue;
        const QRect at = child->geometry();
        SCOPED_TRACE(child->metaObject()->className());
        EXPECT_TRUE(choices->rect().contains(at));
        EXPECT_GE(at.height(), child->minimumSizeHint().height());
        // Each child is compared with those placed before it, which covers every pair once.
        for (const QRect& other : placed)
            EXPECT_FALSE(other.intersects(at));
        placed.push_back(at);
    }
    // The items keep their spacing: 13 points between them, 8 under a group's heading.
    const auto gap = [&](const QWidget* upper, const QWidget* lower) {
        // QRect::bottom() is the last row inside the rectangle, hence the − 1. An item of height
        // 20 at 0 has its bottom at 19, and one at 28 then gives 28 − 19 − 1 = 8.
        return lower->geometry().top() - upper->geometry().bottom() - 1;
    };
    QWidget* recordHeading = nullptr;
    // Matched by its beginning because the number of offered fields follows in the brackets.
    for (QLabel* label : choices->findChildren<QLabel*>())
        if (label->text().startsWith("Fields from the record ("))
            recordHeading = label;
    ASSERT_TRUE(recordHeading);
    QLabel* onPage = labelSaying(view, "On the page");
    QLabel* tight =
        labelSaying(view, "More rows than the page holds at this width, so the pictures are smaller "
                          "than the column.");
    ASSERT_TRUE(onPage && tight && tight->isVisible());
    EXPECT_EQ(gap(recordHeading, fields), 8);
    EXPECT_EQ(gap(fields, onPage), 13);
    EXPECT_EQ(gap(buttonTitled(view, "Page numbers"), tight), 13);
    // The preview page is drawn in the background.
    QElapsedTimer clock;
    clock.start();
    // Waits a fixed time while handling events, in slices of up to 20 ms, because the finished
    // drawing reaches the view through the event loop.
    while (clock.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(view.grab().toImage().save(test::outputDir("screens") + "/contact-sheet-dialog.png"));
}

TEST_F(ContactSheetDialog, RecordFieldsCaptionThePicturesInTheSchemasOrder) {
    const std::vector<qint64> ids = objectsInFolder(catalog(), 1, true);
    const std::vector<ContactSheetField> offered = contactSheetFields(*model, ids);
    // The clicks below use the first and the third field, so at least three must be offered.
    ASSERT_GE(offered.size(), 3u);
    ContactSheetView view(*model, "Finds 2024/25", ids, ViewEnv{}, LightboxClose{});
    EXPECT_EQ(view.offeredFields(), offered);
    bool seesHeading = false;
    for (QLabel* label : view.findChildren<QLabel*>())
        seesHeading =
            seesHeading ||
            label->text() == QStringLiteral("Fields from the record (%1)").arg(qint64(offered.size()));
    EXPECT_TRUE(seesHeading);
    // Offered fields start unticked, so the captions hold no record field until the user picks
    // one.
    EXPECT_TRUE(view.options().fields.empty());

    // Ticked third, then first: the sheet keeps the schema's order.
    view.findChild<QAbstractButton*>("field-" + offered[2].key)->click();
    view.findChild<QAbstractButton*>("field-" + offered[0].key)->click();
    EXPECT_EQ(view.options().fields, (std::vector<ContactSheetField>{offered[0], offered[2]}));

    setMetadata(catalog(), ids[0], offered[0].key, "Amphora rim");
    const std::vector<SheetEntry> entries = sheetEntries(*library, {ids[0]}, view.options());
    ASSERT_EQ(entries.size(), 1u);
    // A caption line for a field is its label, a colon and the value.
    EXPECT_NE(std::find(entries[0].lines.begin(), entries[0].lines.end(), offered[0].label + ": Amphora rim"),
              entries[0].lines.end());
    // captionLines() must agree with the lines an entry really has, as this object with only one
    // of two ticked fields filled shows.
    EXPECT_EQ(int(entries[0].lines.size()), view.options().captionLines());

    // A second click takes the field out again and leaves the other.
    view.findChild<QAbstractButton*>("field-" + offered[0].key)->click();
    EXPECT_EQ(view.options().fields, (std::vector<ContactSheetField>{offered[2]}));
}

TEST_F(ContactSheetDialog, RowsAreFittedToThePaperAndThenLeftToTheUser) {
    ContactSheetView view(*model, "Finds 2024/25", objectsInFolder(catalog(), 1, true), ViewEnv{},
                          LightboxClose{});
    // Works out the fit anew at each call from the view's current options, so it follows a change
    // of paper.
    const auto fitted = [&] { return ContactSheetLayout(view.options(), 18).fittedRows; };
    const auto tightNoteShown = [&] {
        QLabel* note = labelSaying(view, "More rows than the page holds at this width, so the pictures are "
                                         "smaller than the column.");
        // The view is not shown in this test, so isVisible() would be false for every child.
        // isVisibleTo asks whether the note would be seen if the view were.
        return note && note->isVisibleTo(&view);
    };
    EXPECT_EQ(view.rows(), 4);
    EXPECT_EQ(view.downSlider()->value(), 4);
    EXPECT_TRUE(labelSaying(view, "4")) << "the sliders show their values";

    // More columns keep the rows the user has; the paper fits them again.
    view.acrossSlider()->setValue(8);
    EXPECT_EQ(view.rows(), 4);
    // The enum value is used as the menu's index, so the entries must stand in the order of the
    // enum.
    view.paperChoice()->setCurrentIndex(int(ContactSheetOptions::Paper::a3Portrait));
    EXPECT_EQ(view.rows(), fitted());
    EXPECT_GT(view.rows(), 4);
    EXPECT_EQ(view.downSlider()->value(), view.rows());

    EXPECT_FALSE(tightNoteShown());
    // More rows than fit are allowed and bring up the note; they are not cut back to the fit.
    view.downSlider()->setValue(12);
    EXPECT_TRUE(tightNoteShown());
    // Exactly the fitted number is the limit that still needs no note.
    view.downSlider()->setValue(fitted());
    EXPECT_FALSE(tightNoteShown());
}

TEST_F(ContactSheetDialog, SavingShowsItsPagesFromTheStart) {
    ContactSheetView view(*model, "Finds 2024/25", objectsInFolder(catalog(), 1, true), ViewEnv{},
                          LightboxClose{[this] { ++closed; }});
    view.acrossSlider()->setValue(3);
    // Nine a page makes exactly two pages of 18 objects, with no empty third.
    view.downSlider()->setValue(3);
    view.saveTo(folder.path() + "/sheet.pdf");
    // Read before any event is handled, so the page total has to be known as soon as saving
    // starts.
    EXPECT_EQ(view.progressText(), "Page 0 of 2");
    ASSERT_TRUE(eventually([&] { return closed == 1; }));
    EXPECT_EQ(view.progressText(), "");
}

TEST_F(ContactSheetDialog, TheTreeKindShowsItsPaperAndSharesTheTitleSwitch) {
    ContactSheetView view(*model, "Finds 2024/25", objectsInFolder(catalog(), 1, true), ViewEnv{},
                          LightboxClose{});
    QLabel* onePage = labelSaying(view, "One page · A3, on its side");
    ASSERT_TRUE(onePage);
    // Both kinds' widgets exist from the start and setKind switches which are visible, so the
    // label is found here but hidden.
    EXPECT_FALSE(onePage->isVisibleTo(&view));
    view.setKind(true);
    EXPECT_TRUE(onePage->isVisibleTo(&view));
    EXPECT_FALSE(labelSaying(view, "Page 1 of 2")->isVisibleTo(&view));

    // Ticked at first, so this click turns the heading off. The sheet's own box must then be off
    // too, and ticking that one turns the tree's on again: one setting behind two boxes.
    view.treeChoices()->titleBox()->click();
    EXPECT_FALSE(view.treeOptions().heading);
    view.setKind(false);
    EXPECT_FALSE(view.options().heading);
    QAbstractButton* sheetTitle = nullptr;
    for (QAbstractButton* box : view.findChildren<QAbstractButton*>())
        if (box->text() == "The collection’s name at the top of every page")
            sheetTitle = box;
    ASSERT_TRUE(sheetTitle);
    EXPECT_FALSE(sheetTitle->isChecked());
    sheetTitle->click();
    EXPECT_TRUE(view.treeChoices()->titleBox()->isChecked());
}

// A drawing made for earlier choices never replaces the preview of newer ones, and the indicator
// stays up until the newer one arrives. The drawing is held back by the drawing lock, and its result
// is handed back before the newer drawing's pause is over.
TEST_F(ContactSheetDialog, ADrawingForEarlierChoicesNeverShows) {
    ContactSheetView view(*model, "Finds 2024/25", objectsInFolder(catalog(), 1, true), ViewEnv{},
                          LightboxClose{});
    QWidget* indicator = shown(view);
    ASSERT_NE(indicator, nullptr);
    ASSERT_TRUE(eventually([&] { return !indicator->isVisible(); })) << "the first preview arrives";

    // The first promise tells that the lock is held, the second lets the thread give it up.
    std::promise<void> taken, released;
    std::thread holder([&] {
        const std::lock_guard held(PlaceLabels::drawingLock());
        taken.set_value();
        released.get_future().wait();
    });
    // Without this wait the drawing could get the lock before the thread does and finish at once.
    taken.get_future().wait();
    view.acrossSlider()->setValue(5);
    // Past the pause: the drawing for five across has started and waits for the lock.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 400)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Replaces the choices while the drawing for five across is blocked, which makes that drawing
    // out of date.
    view.acrossSlider()->setValue(6);
    released.set_value();
    holder.join();
    // The older drawing ends and hands its picture back while the newer one's pause still runs.
    QThreadPool::globalInstance()->waitForDone();
    // Delivers that queued result but fires no timers, so the pause of the newer drawing cannot
    // end here and hide the mistake this test looks for.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(indicator->isVisible()) << "the older drawing changed nothing";

    ASSERT_TRUE(eventually([&] { return !indicator->isVisible(); })) << "the newer preview arrives";
    // The indicator going down belongs to the newest choice, six across.
    EXPECT_EQ(view.options().columns, 6);
}

// Only a change of what the preview shows draws it again: the start of a save, which refreshes the
// dialog, leaves the preview as it is.
TEST_F(ContactSheetDialog, AnUnchangedPreviewIsNotDrawnAgain) {
    ContactSheetView view(*model, "Finds 2024/25", objectsInFolder(catalog(), 1, true), ViewEnv{},
                          LightboxClose{});
    QWidget* indicator = shown(view);
    ASSERT_NE(indicator, nullptr);
    ASSERT_TRUE(eventually([&] { return !indicator->isVisible(); }));
    ShowCounter shows;
    // Installed after the first preview has arrived, so the indicator's showing for that one is
    // not counted.
    indicator->installEventFilter(&shows);
    view.saveTo(folder.path() + "/sheet.pdf");
    ASSERT_TRUE(eventually([&] { return !view.isSaving(); }));
    QElapsedTimer clock;
    clock.start();
    // A drawing starts after a short pause, so a needless one might come only now; the same 400 ms
    // are past that pause in the test before.
    while (clock.elapsed() < 400)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(shows.count, 0) << "no drawing started";
}

// The panel's measures: the two columns, the spacing of the choices and of the preview's items, the
// page's frame and its shadow.
TEST_F(ContactSheetDialog, ThePanelKeepsItsMeasures) {
    ContactSheetView view(*model, "Finds 2024/25", objectsInFolder(catalog(), 1, true), ViewEnv{},
                          LightboxClose{});
    shown(view);
    QCoreApplication::processEvents();
    const auto in = [&](const QWidget* widget) {
        // Widgets with different parents have their positions in different coordinates; all are
        // mapped to the view before they are compared.
        return QRect(widget->mapTo(&view, QPoint()), widget->size());
    };
    EXPECT_EQ(view.width(), 640);
    QWidget* choices = view.paperChoice()->parentWidget();
    EXPECT_EQ(choices->width(), 300);
    EXPECT_GE(choices->height(), 404) << "taller only to hold the record's fields";
    QWidget* frame = view.findChild<QWidget*>(QStringLiteral("previewFrame"));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->size(), QSize(267, 378)) << "the frame keeps its size whatever the paper";
    // The preview's column begins after the 300 of the choices and a gap of 22.
    const int previewColumn = in(choices).x() + 300 + 22;
    // The column ends 20 before the right edge. With the choices at 20 it begins at 342, leaving
    // 620 − 342 − 267 = 11 to share; integer division puts the frame 5 in, at 347.
    EXPECT_EQ(in(frame).x(), previewColumn + (640 - 20 - previewColumn - 267) / 2) << "centred in its column";

    EXPECT_FALSE(labelSaying(view, "Paper")) << "the paper menu has no label";
    EXPECT_EQ(in(view.paperChoice()).x(), in(choices).x()) << "left-aligned";
    QLabel* across = labelSaying(view, "Across");
    ASSERT_TRUE(across);
    // As in the screenshot test, the − 1 allows for bottom() lying inside the rectangle.
    EXPECT_EQ(in(across).y() - in(view.paperChoice()).bottom() - 1, 13);
    for (const char* heading : {"Under each picture", "On the page"}) {
        QLabel* label = labelSaying(view, heading);
        ASSERT_TRUE(label) << heading;
        EXPECT_EQ(label->font().pixelSize(), 11) << heading;
        EXPECT_EQ(label->font().weight(), QFont::DemiBold) << heading;
        EXPECT_EQ(in(label).x(), in(choices).x()) << heading;
    }
    QLabel* under = labelSaying(view, "Under each picture");
    ASSERT_TRUE(under);
    EXPECT_EQ(in(under).y() - in(view.downSlider()).bottom() - 1, 13);
    QWidget* filename = buttonTitled(view, "The filename");
    QWidget* size = buttonTitled(view, "The measured size in millimetres");
    ASSERT_TRUE(filename && size);
    EXPECT_EQ(in(filename).y() - in(under).bottom() - 1, 8) << "heading to boxes";
    EXPECT_EQ(in(size).y() - in(filename).bottom() - 1, 7) << "box to box";

    // The label's parent is the whole paging row, and the distances above and below are measured
    // from that row.
    QWidget* paging = labelSaying(view, "Page 1 of 2")->parentWidget();
    EXPECT_EQ(in(paging).y() - in(frame).bottom() - 1, 10);
    EXPECT_EQ(in(labelSaying(view, view.summary())).y() - in(paging).bottom() - 1, 10);

    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(frame->graphicsEffect());
    ASSERT_TRUE(shadow) << "the page casts a shadow";
    EXPECT_EQ(shadow->color(), QColor(0, 0, 0, 31));
    EXPECT_EQ(shadow->blurRadius(), 10);
    EXPECT_EQ(shadow->offset(), QPointF(0, 4));
    // The white page shown until the first drawing has its edge alone; the drawn page casts it.
    QElapsedTimer clock;
    clock.start();
    // Ends as soon as the shadow is switched on and gives up after ten seconds, so a drawing that
    // does not come fails the check below instead of hanging the run.
    while (!shadow->isEnabled() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(shadow->isEnabled()) << "the drawn page casts its shadow";

    view.paperChoice()->setCurrentIndex(int(ContactSheetOptions::Paper::a4Landscape));
    EXPECT_EQ(frame->size(), QSize(267, 378)) << "a page on its side is centred in the same frame";

    buttonTitled(view, "Correlation tree")->click();
    QCoreApplication::processEvents();
    // The other kind may ask for another height, so the view is sized anew; the events handled
    // afterwards let the layout settle before it is measured.
    shown(view);
    QCoreApplication::processEvents();
    QWidget* tree = view.treeChoices();
    ASSERT_TRUE(tree->isVisible());
    EXPECT_EQ(tree->size(), QSize(300, 404)) << "the tree's choices fit the column";
}
