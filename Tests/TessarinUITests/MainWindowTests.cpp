/*
 * Drives the whole main window through its model, its menus and real key and mouse events, and
 * checks both what shows and what the model then holds. Most tests call open(), which builds a
 * library, a session on it and a window on the session. After a change they let the event loop
 * settle, because the views follow the model only then, or wait for a condition where the work
 * runs in the background. The tests cover the steps, the question about trashed originals and its
 * place among sheets and keys, the menus, the notice bar, the sidebar and drag and drop.
 */
#include "EnvironmentStandIn.h"
#include "TessarinUI/Window/MainWindow.h"

#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Places/PlaceEdits.h"
#include "TessarinUI/Edit/ReferenceCardSheet.h"
#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/MenuText.h"
#include "TessarinUI/Kit/TextDrop.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CardMenuActions.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/Import/ImportModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Places/MapState.h"
#include "TessarinUI/Model/Settings/ShortcutAction.h"
#include "TessarinUI/Model/Settings/ShortcutStore.h"
#include "TessarinUI/Model/Sidebar/PlacesModel.h"
#include "TessarinUI/Model/Sort/SortGridState.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Trash/TrashModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Settings/SettingsView.h"
#include "TessarinUI/Sidebar/FolderTreeRow.h"
#include "TessarinUI/Sidebar/PlaceRow.h"
#include "TessarinUI/Sidebar/Sidebar.h"
#include "TessarinUI/Sort/SortGrid.h"
#include "TessarinUI/Sort/SortView.h"
#include "TessarinUI/Sort/TrashAskOverlay.h"
#include "TessarinUI/Sort/TrashOriginalsAsk.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/Header.h"
#include "TessarinUI/Window/MenuBar.h"
#include "TessarinUI/Window/NamePromptView.h"
#include "TessarinUI/Window/NoticeBar.h"
#include "TessarinUI/Window/Session.h"
#include "TessarinUI/Window/StartViews.h"
#include "TessarinUI/Window/StepPlaceholder.h"
#include "TestPaths.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QUrl>
#include <functional>

using namespace tessarin;

namespace {

// Leaves the building to open() instead of a SetUp, so that a test can store a setting first or
// make a session of its own. The window is declared after the session and is therefore destroyed
// before it.
class MainWindowTest : public ::testing::Test, protected test::WindowFixture {
protected:
    void open(const QStringList& objects = {}) {
        root = pinnedLibrary();
        ids = test::addObjects(root, objects);
        session = std::make_unique<Session>(*defaults, environment);
        ASSERT_NE(session->model(), nullptr) << session->failure().value_or("").toStdString();
        // The last argument makes the window a snapshot, which takes no drops; tests that need
        // drops or the window's real frame build their own view.
        window = std::make_unique<MainWindow>(*session, *defaults, true);
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(model().part<SortModel>().reloaded());
        test::settle();
    }
    AppModel& model() { return *session->model(); }
    ContentView& content() { return *window->content(); }
    // Moves the first object, whose original no other object uses, to the trash; the original's path.
    QString trashTheFirstWithItsOwnOriginal() {
        const QString original = test::giveOwnOriginal(model().library().catalog(), folder, ids.front());
        EXPECT_FALSE(original.isEmpty());
        model().part<SortModel>().setSelection({ids.front()});
        // The question about the files does not come with this call but after they have been
        // counted, so callers wait for it before they look at it.
        model().part<TrashModel>().trashSelection();
        return original;
    }
    // Looks an item up by its shown title, which carries the key after two spaces, as in "Select
    // (P)". A missing item is recorded as a failure and null comes back.
    QAction* item(const QString& menu, const QString& title) {
        // Titles and enabled states follow the selection and the step, so the menus are brought up
        // to date before the look-up.
        window->menuBar()->refresh();
        QAction* action = window->menuBar()->item(menu, title);
        EXPECT_NE(action, nullptr) << menu.toStdString() << " › " << title.toStdString();
        return action;
    }

    QString root;
    std::vector<qint64> ids;
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, TheFiveStepsSwitchTheWindow) {
    open({"brooch.jpg"});
    const auto& buttons = content().header()->stepButtons();
    ASSERT_EQ(buttons.size(), 5u);
    const QStringList titles{"Sort", "Canvas", "Edit", "Capture", "Export"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(buttons[i]->text(), titles[i]);

    // Where the toggle is not offered it is hidden from assistive technology too, but keeps its
    // place: the step buttons never move.
    QWidget* toggle = content().header()->sidebarToggle();
    // Noted in the window's coordinates and compared after each step: were the toggle taken out of
    // the layout when it is hidden, the buttons would slide to the left.
    const QPoint stepsAt = buttons[0]->mapTo(window.get(), QPoint());
    struct Case {
        int button;
        Step step;
        bool sidebar;
        bool search;
    };
    // Edit, button 2, is left out because it needs an open object. Sort comes last, so that the
    // checks after the loop start from that step.
    for (const Case& c : {Case{1, Step::canvases, true, false}, Case{3, Step::capture, false, false},
                          Case{4, Step::export_, false, false}, Case{0, Step::sort, true, true}}) {
        buttons[c.button]->click();
        test::settle();
        EXPECT_EQ(model().part<WindowState>().step(), c.step) << c.button;
        EXPECT_EQ(content().shownStep(), c.step);
        EXPECT_EQ(content().sidebar()->isVisibleTo(window.get()), c.sidebar) << c.button;
        EXPECT_EQ(content().header()->searchBox()->isVisibleTo(window.get()), c.search) << c.button;
        EXPECT_TRUE(buttons[c.button]->isActive());
        EXPECT_TRUE(toggle->isEnabled() == c.sidebar);
        // The toggle stays in the layout where it is not offered, so its absence shows only in the
        // accessible state that a screen reader is given.
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(toggle);
        ASSERT_NE(access, nullptr);
        EXPECT_EQ(bool(access->state().invisible), !c.sidebar) << c.button;
        EXPECT_EQ(buttons[0]->mapTo(window.get(), QPoint()), stepsAt) << c.button;
    }

    // Edit needs an open object.
    EXPECT_FALSE(buttons[2]->isEnabled());
    // Qt ignores a click on a disabled button, so the step has to stay where it was.
    buttons[2]->click();
    test::settle();
    EXPECT_EQ(model().part<WindowState>().step(), Step::sort);
    model().part<SortModel>().setOpenObject(ids.front());
    test::settle();
    EXPECT_TRUE(buttons[2]->isEnabled());
    buttons[2]->click();
    test::settle();
    EXPECT_EQ(model().part<WindowState>().step(), Step::edit);
    EXPECT_FALSE(content().sidebar()->isVisibleTo(window.get()));
}

TEST_F(MainWindowTest, TheMapGivesWayToAnotherCollectionOrderOrStepButNotToASearch) {
    open({"brooch.jpg"});
    MapState& map = model().part<MapState>();
    SortModel& sort = model().part<SortModel>();
    // The map is opened again after each check that closes it, since every part of the test needs
    // an open map to start from.
    map.openMap(std::nullopt);

    // Each query is a copy of the grid's present one with a few fields changed, so that the map's
    // reaction can be put down to those fields alone.
    CardQuery searched = sort.grid().query;
    searched.search = "brooch";
    searched.minRating = 2;
    sort.setQuery(searched);
    EXPECT_TRUE(map.mapOpen()) << "a search or a filter keeps the map";

    CardQuery reordered = sort.grid().query;
    reordered.order = CardQuery::Order::name;
    // No events are run between the change and the check, so the map has to give way within
    // setQuery itself.
    sort.setQuery(reordered);
    EXPECT_FALSE(map.mapOpen()) << "another order shows the grid";

    map.openMap(std::nullopt);
    CardQuery collection = sort.grid().query;
    // The new collection's id goes straight into the query, which is what changes the shown
    // collection.
    collection.folderID = model().library().newCollection("Brooches", std::nullopt);
    sort.setQuery(collection);
    EXPECT_FALSE(map.mapOpen()) << "another collection shows the grid";

    map.openMap(std::nullopt);
    // The window is already on Sort, so the step does not change here; the click itself has to
    // close the map.
    content().header()->stepButtons()[0]->click();
    EXPECT_FALSE(map.mapOpen()) << "the Sort step button, even while on Sort";
}

TEST_F(MainWindowTest, SortingByAppearanceAsksToDescribeTheCollectionFirst) {
    open({"a.jpg", "b.jpg", "c.jpg"});
    SortModel& sort = model().part<SortModel>();
    // The number is how many objects still have to be described, and the question's text follows
    // it: "1 object" here, "3 objects" further down.
    sort.setAskToDescribe(1);
    test::settle();
    QMessageBox* question = content().describeQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text(), "Describe the collection first?");
    EXPECT_TRUE(question->informativeText().contains("look at 1 object now"));
    EXPECT_TRUE(question->informativeText().contains("entirely on this machine"));
    // Compares the whole text of the button, so the count belongs to the title looked for, as in
    // "Describe 3".
    const auto buttonOf = [](QMessageBox* box, const QString& title) -> QAbstractButton* {
        for (QAbstractButton* button : box->buttons())
            if (button->text() == title)
                return button;
        return nullptr;
    };
    ASSERT_NE(buttonOf(question, "Cancel"), nullptr);
    buttonOf(question, "Cancel")->click();
    // The model has its answer as soon as the click returns; the message box itself is looked for
    // only after the window has settled.
    EXPECT_FALSE(sort.sortView().askToDescribe) << "Cancel answers the question";
    EXPECT_FALSE(sort.sortView().describing);
    test::settle();
    EXPECT_EQ(content().describeQuestion(), nullptr);

    sort.setAskToDescribe(3);
    test::settle();
    question = content().describeQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->informativeText().contains("look at 3 objects now"));
    QAbstractButton* describe = buttonOf(question, "Describe 3");
    ASSERT_NE(describe, nullptr);
    describe->click();
    EXPECT_FALSE(sort.sortView().askToDescribe);
    EXPECT_TRUE(sort.sortView().describing) << "the description run starts";
    // The run goes on in the background, so its end is awaited before the fixture takes the
    // session away.
    ASSERT_TRUE(test::waitUntil([&] { return !sort.sortView().describing; }));
}

TEST_F(MainWindowTest, TheOriginalsQuestionComesInAnyStepAndEscapeKeepsTheFiles) {
    open({"a.jpg"});
    const QString original = trashTheFirstWithItsOwnOriginal();
    // The user goes on to the Canvas step before the files are counted.
    content().header()->stepButtons()[1]->click();
    // The wait is on the model's question, not on the widget, because the question is set whenever
    // the count ends, whatever step is shown by then.
    ASSERT_TRUE(test::waitUntil([&] { return model().part<TrashModel>().trash().trashAsk.has_value(); }));
    test::settle();
    ASSERT_TRUE(content().findChild<TrashOriginalsAsk*>()) << "asked over the Canvas step";
    EXPECT_TRUE(content().findChild<TrashOriginalsAsk*>()->isVisibleTo(window.get()));
    QWidget* focused = QApplication::focusWidget();
    // isAncestorOf is false for the widget itself, so the focus has to be on something inside the
    // question, such as one of its buttons.
    ASSERT_TRUE(focused && content().trashAsk() && content().trashAsk()->isAncestorOf(focused))
        << "the question has the keys";
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The event is sent directly and handled before the call returns. A key the focused widget
    // does not take rises to its parents, so the overlay can answer Escape for its buttons.
    QApplication::sendEvent(focused, &escape);
    ASSERT_TRUE(test::waitUntil([&] { return !model().part<TrashModel>().trash().trashAsk.has_value(); }));
    test::settle();
    EXPECT_EQ(content().trashAsk(), nullptr);
    EXPECT_TRUE(QFile::exists(original));
}

// Tab walks the question's buttons, and the one with the keys shows the accent ring at its edge.
TEST_F(MainWindowTest, TabShowsTheKeysOnEachButtonOfTheOriginalsQuestion) {
    // The theme is stored before the window is built, so that the buttons are drawn with the
    // accent colour read from the light theme below.
    defaults->setValue("theme", "light");
    open({"a.jpg"});
    trashTheFirstWithItsOwnOriginal();
    ASSERT_TRUE(test::waitUntil([&] { return content().trashAsk() != nullptr; }));
    test::settle();
    // Key focus belongs to the active window; without it there might be no focus widget for Tab to
    // move on from.
    window->activateWindow();
    ASSERT_TRUE(test::waitUntil([&] { return window->isActiveWindow(); }));
    test::settle();
    const QColor accent = Theme::light().accent;
    // Samples the middle of the top edge, clear of the corners. The row equals the device pixel
    // ratio, one point down: row 1 at ratio 1, row 2 at ratio 2.
    const auto edgeOf = [](QWidget* button) {
        const QImage shown = button->grab().toImage();
        return QColor(shown.pixel(shown.width() / 2, int(shown.devicePixelRatio())));
    };
    // The edge of each button the keys reach in a few presses of Tab.
    std::map<QString, QString> edges;
    // Six presses are more than two buttons need. A stop outside the question is passed over, and
    // a button reached again overwrites its own entry, so the map ends with one colour for each
    // title.
    for (int press = 0; press < 6; ++press) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                        Qt::Key_Tab);
        test::settle();
        auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        if (focused && content().trashAsk() && content().trashAsk()->isAncestorOf(focused))
            edges[focused->text()] = edgeOf(focused).name();
    }
    EXPECT_EQ(edges, (std::map<QString, QString>{{"Keep the files", accent.name()},
                                                 {"Move to Trash", accent.name()}}));
}

// A double click beside the question: its first click keeps the files and takes the card away, and
// the second, coming while a second click still counts, neither selects nor opens the card that now
// lies under the pointer.
TEST_F(MainWindowTest, ADoubleClickBesideTheOriginalsQuestionStopsAtTheBackdrop) {
    open({"a.jpg", "b.jpg", "c.jpg"});
    const QString original = trashTheFirstWithItsOwnOriginal();
    ASSERT_TRUE(test::waitUntil([&] { return content().trashAsk() != nullptr; }));
    test::settle();
    // The cast gives access to the grid under the question and fails the test if another step is
    // shown.
    auto* sort = dynamic_cast<SortView*>(content().stepView());
    ASSERT_NE(sort, nullptr);
    SortGrid* grid = sort->grid();
    const auto& rows = model().part<SortModel>().grid().rows;
    std::optional<QPoint> beside;
    qint64 under = 0;
    const QRect card = content().trashAsk()->card()->geometry();
    // Looks for the first card whose centre is not covered by the question, and keeps both the
    // point and the card's id for the checks after the clicks.
    for (size_t i = 0; i < rows.size() && !beside; ++i) {
        if (!rows[i].card())
            continue;
        // Cell rectangles are in the grid's scrolled content, so the offset is taken off to get a
        // point of the viewport: a centre at 900 with 300 scrolled away lies at 600.
        const QPointF centre = grid->cellRect(int(i)).center() - QPointF(0, grid->scrollOffset());
        const QPoint at = grid->viewport()->mapTo(window.get(), centre.toPoint());
        // The card's geometry is relative to the overlay, so the window's point is brought into
        // the overlay's coordinates before the two are compared.
        if (!card.contains(content().trashAsk()->mapFrom(window.get(), at))) {
            beside = at;
            under = rows[i].card()->id;
        }
    }
    ASSERT_TRUE(beside) << "a card lies beside the question";
    // The selection is emptied so that anything selected later can only come from the clicks.
    model().part<SortModel>().setSelection({});
    test::settle();

    // The clicks go to the native window, not to a chosen widget, so that Qt finds what lies under
    // the pointer itself. The second click can then reach the grid once the question has gone.
    QWindow* shown = window->windowHandle();
    QTest::mousePress(shown, Qt::LeftButton, Qt::NoModifier, *beside);
    QTest::mouseRelease(shown, Qt::LeftButton, Qt::NoModifier, *beside);
    // The second click follows at once, so that the window system counts it as a double click.
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
    // The question has to be gone before the second press, or that press would land on the
    // backdrop and say nothing about the card beneath.
    ASSERT_TRUE(test::waitUntil([&] { return content().trashAsk() == nullptr; }));
    QTest::mousePress(shown, Qt::LeftButton, Qt::NoModifier, *beside);
    QTest::mouseRelease(shown, Qt::LeftButton, Qt::NoModifier, *beside);
    test::settle();

    EXPECT_FALSE(model().part<TrashModel>().trash().trashAsk.has_value());
    EXPECT_TRUE(QFile::exists(original)) << "the backdrop keeps the files";
    EXPECT_EQ(model().part<WindowState>().step(), Step::sort) << "the card under the pointer was opened";
    EXPECT_FALSE(model().part<SortModel>().grid().selection.contains(under))
        << "the card under the pointer was selected";

    // Once a second click no longer counts, clicks reach the grid again.
    test::settle(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(shown, Qt::LeftButton, Qt::NoModifier, *beside);
    test::settle();
    // The same point now selects the card, which shows that the earlier clicks were aimed at it
    // and were held back.
    EXPECT_EQ(model().part<SortModel>().grid().selection, std::set<qint64>{under});
}

// A question that comes while a sheet is open waits under it; when the sheet closes the question takes
// the keys, Escape keeps the files, and only then do the keys go back to where they were before the
// sheet.
TEST_F(MainWindowTest, TheOriginalsQuestionTakesTheKeysWhenTheSheetOverItCloses) {
    open({"a.jpg", "b.jpg"});
    test::settle();
    // Remembered before the sheet opens, because the keys have to come back to this very widget
    // after both the sheet and the question have gone.
    QWidget* before = QApplication::focusWidget();
    ASSERT_NE(before, nullptr);
    item("File", QString::fromUtf8("New Collection…"))->trigger();
    test::settle();
    ASSERT_TRUE(content().isLightboxOpen());
    // The object is trashed while the sheet is open, so the question is made beneath a sheet that
    // already has the keys.
    const QString original = trashTheFirstWithItsOwnOriginal();
    ASSERT_TRUE(test::waitUntil([&] { return content().trashAsk() != nullptr; }));
    test::settle();
    EXPECT_TRUE(content().lightbox()->isAncestorOf(QApplication::focusWidget()))
        << "the sheet keeps the keys";
    // Computed afresh on each call, since the question and the focus both change during the test;
    // no question or no focus counts as false.
    const auto keysInQuestion = [&] {
        QWidget* focused = QApplication::focusWidget();
        return focused && content().trashAsk() && content().trashAsk()->isAncestorOf(focused);
    };

    // The first Escape goes to the sheet, which has the keys, and must not pass on to the question
    // as an answer.
    QKeyEvent closeSheet(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &closeSheet);
    test::settle();
    ASSERT_FALSE(content().isLightboxOpen());
    ASSERT_NE(content().trashAsk(), nullptr);
    EXPECT_TRUE(keysInQuestion()) << "the keys are with "
                                  << (QApplication::focusWidget()
                                          ? QApplication::focusWidget()->metaObject()->className()
                                          : "no one");
    ASSERT_TRUE(window->grab().save(test::outputDir("screens") + "/trash-originals-after-sheet.png"));

    // Delete would trash the selected card in Sort; under the question it does nothing.
    model().part<SortModel>().setSelection({ids.back()});
    QKeyEvent remove(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &remove);
    test::settle();
    // One of the two objects is already in the trash, so one card is left; a grid that took Delete
    // would bring the count to zero.
    EXPECT_EQ(model().part<SortModel>().grid().cards.size(), 1u) << "the grid took a key under the question";

    QKeyEvent keep(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &keep);
    ASSERT_TRUE(test::waitUntil([&] { return !model().part<TrashModel>().trash().trashAsk.has_value(); }));
    test::settle();
    EXPECT_EQ(content().trashAsk(), nullptr);
    EXPECT_TRUE(QFile::exists(original)) << "Escape keeps the files";
    // The question took the keys from a closing sheet, so going back merely to the last focus
    // would end at a widget that is gone.
    EXPECT_EQ(QApplication::focusWidget(), before) << "the keys go back to where they were before the sheet";
}

// The originals question is the window's centre card: a sheet opened while it waits comes over it and
// takes the keys, and when the sheet closes the question is still there with the keys. Keys meant for
// the grid beneath never reach it.
TEST_F(MainWindowTest, TheOriginalsQuestionStaysUnderASheetOpenedOverIt) {
    open({"a.jpg", "b.jpg"});
    const QString original = trashTheFirstWithItsOwnOriginal();
    ASSERT_TRUE(test::waitUntil([&] { return model().part<TrashModel>().trash().trashAsk.has_value(); }));
    test::settle();
    ASSERT_NE(content().trashAsk(), nullptr);
    // The question has a layer of its own, which is what lets a sheet and the question exist at
    // the same time.
    EXPECT_FALSE(content().isLightboxOpen()) << "the question is no sheet of the lightbox";
    ASSERT_TRUE(window->grab().save(test::outputDir("screens") + "/trash-originals-over-sort.png"));
    const auto keysInQuestion = [&] {
        QWidget* focused = QApplication::focusWidget();
        return focused && content().trashAsk() && content().trashAsk()->isAncestorOf(focused);
    };
    EXPECT_TRUE(keysInQuestion());

    // Delete would trash the next selected card in Sort; under the question it does nothing.
    model().part<SortModel>().setSelection({ids.back()});
    QKeyEvent remove(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &remove);
    test::settle();
    EXPECT_EQ(model().part<SortModel>().grid().cards.size(), 1u) << "the grid took a key under the question";

    item("File", QString::fromUtf8("New Collection…"))->trigger();
    test::settle();
    ASSERT_TRUE(content().isLightboxOpen());
    ASSERT_NE(content().lightbox(), nullptr);
    auto* prompt = content().lightbox()->findChild<NamePromptView*>();
    ASSERT_NE(prompt, nullptr) << "the name prompt shows over the question";
    EXPECT_TRUE(prompt->isVisibleTo(window.get()));
    ASSERT_NE(content().trashAsk(), nullptr) << "the question waits beneath";
    // Qt paints sibling widgets in the order of the list of children, later ones on top, so the
    // indexes tell which layer covers the other.
    const QObjectList layers = content().children();
    EXPECT_GT(layers.indexOf(content().lightbox()), layers.indexOf(content().trashAsk()))
        << "the lightbox lies over the question";
    EXPECT_TRUE(content().lightbox()->isAncestorOf(QApplication::focusWidget()));
    ASSERT_TRUE(window->grab().save(test::outputDir("screens") + "/trash-originals-under-prompt.png"));

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &escape);
    test::settle();
    EXPECT_FALSE(content().isLightboxOpen());
    ASSERT_NE(content().trashAsk(), nullptr) << "closing the prompt leaves the question";
    EXPECT_TRUE(model().part<TrashModel>().trash().trashAsk.has_value());
    // Closing the sheet hands the keys back to the question and not to the grid, which still has a
    // selected card that a stray key could act on.
    EXPECT_TRUE(keysInQuestion());

    // Tab goes between the question's two buttons only.
    for (int press = 0; press < 3; ++press) {
        // More presses than there are buttons, so the focus has to wrap round inside the question
        // instead of leaving it for the header or the grid.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &tab);
        EXPECT_TRUE(keysInQuestion()) << press;
    }
    // A click beside the card keeps the files.
    const QPointF beside(10, content().trashAsk()->height() - 10);
    ASSERT_FALSE(content().trashAsk()->card()->geometry().contains(beside.toPoint()));
    // Qt names the buttons held after the event: the left one is down for the press, and none is
    // for the release.
    QMouseEvent press(QEvent::MouseButtonPress, beside, content().trashAsk()->mapToGlobal(beside),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, beside, content().trashAsk()->mapToGlobal(beside),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(content().trashAsk(), &press);
    QApplication::sendEvent(content().trashAsk(), &release);
    ASSERT_TRUE(test::waitUntil([&] { return !model().part<TrashModel>().trash().trashAsk.has_value(); }));
    test::settle();
    EXPECT_EQ(content().trashAsk(), nullptr);
    EXPECT_TRUE(QFile::exists(original));
}

TEST_F(MainWindowTest, AllObjectsTakesACollectionToTheTopAndThePlusButtonsLightUpUnderADrag) {
    open({"a.jpg"});
    // The collections are written straight into the catalogue, so the sort model has to reload
    // before the sidebar can know them.
    const qint64 site = createFolder(model().library().catalog(), "Site", std::nullopt);
    const qint64 trench = createFolder(model().library().catalog(), "Trench 4", site);
    model().part<SortModel>().reload();
    ASSERT_TRUE(model().part<SortModel>().reloaded());
    // Reads the catalogue anew each time. The value -1 marks a collection that is not found and
    // keeps it apart from one at the top level, whose parent is empty.
    const auto parentOf = [&](qint64 id) {
        for (const FolderSummary& folder : folders(model().library().catalog()))
            if (folder.id == id)
                return folder.parentID;
        return std::optional<qint64>(-1);
    };
    // A sidebar of its own: the window here is a snapshot, which takes no drops.
    auto own = std::make_unique<Sidebar>(model(), ViewEnv{});
    Sidebar* sidebar = own.get();
    // Plays a drag that enters the target and, if asked, is dropped there. The events only point
    // to the payload, so it is kept alive until both have been handled.
    const auto drag = [](QWidget* target, const QString& text, bool drop) {
        std::unique_ptr<QMimeData> data(TextDrop::payload(text));
        QDragEnterEvent enter(QPoint(4, 4), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (drop) {
            QDropEvent dropped(QPointF(4, 4), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &dropped);
        }
        test::settle();
    };
    // Entering without dropping has to light the row up, and the leave event has to put the light
    // out again; nothing is moved.
    drag(sidebar->allObjectsRow(), "tessarin-objects:" + QString::number(ids.front()), false);
    EXPECT_TRUE(sidebar->allObjectsRow()->dropHover());
    QDragLeaveEvent leave;
    QApplication::sendEvent(sidebar->allObjectsRow(), &leave);
    EXPECT_FALSE(sidebar->allObjectsRow()->dropHover());
    // Text from another program in the payload's shape moves a collection only when the rest is the
    // id's digits alone: no blank round it, no line feed after it.
    const QString id = QString::number(trench);
    // The first payload is well formed but names objects, not a collection; the others have no
    // number, or something beside its digits. Each is really dropped, and the trench must still
    // lie in the site afterwards.
    for (const QString& nothing :
         {"tessarin-objects:" + id, QStringLiteral("tessarin-folder:"), QStringLiteral("tessarin-folder:x"),
          "tessarin-folder: " + id, "tessarin-folder:" + id + " ", "tessarin-folder:" + id + "\n",
          "tessarin-folder:\t" + id, "tessarin-folder:" + id + "x"}) {
        drag(sidebar->allObjectsRow(), nothing, true);
        EXPECT_EQ(parentOf(trench), site) << nothing.toStdString();
    }
    // The good payload comes last: once the trench is at the top level, the checks above could no
    // longer show that a bad one left it alone.
    drag(sidebar->allObjectsRow(), "tessarin-folder:" + QString::number(trench), true);
    EXPECT_EQ(parentOf(trench), std::nullopt) << "moved to the top level";

    // The plus buttons take dragged objects to make something new of them, so they show a
    // highlight of their own, which goes out when the drag leaves.
    for (SymbolButton* plus :
         {sidebar->newCollectionButton(), sidebar->newCanvasButton(), sidebar->newPlaceButton()}) {
        drag(plus, "tessarin-objects:" + QString::number(ids.front()), false);
        EXPECT_TRUE(plus->dropHighlight());
        QDragLeaveEvent away;
        QApplication::sendEvent(plus, &away);
        EXPECT_FALSE(plus->dropHighlight());
    }
}

TEST_F(MainWindowTest, TheSidebarToggleHidesTheSidebarAndRemembersIt) {
    open();
    auto* toggle = content().header()->sidebarToggle();
    EXPECT_EQ(Tooltip::textOf(toggle), QString::fromUtf8("Hide the sidebar · F9"));
    toggle->click();
    test::settle();
    EXPECT_FALSE(content().sidebar()->isVisibleTo(window.get()));
    // The choice is stored at the click, not when the window closes, and the tooltip turns to the
    // opposite action.
    EXPECT_EQ(defaults->value("sidebarShown").toBool(), false);
    EXPECT_EQ(Tooltip::textOf(toggle), QString::fromUtf8("Show the sidebar · F9"));
}

// With nothing in the library, the commands that need an object or an open photograph are greyed,
// while those for the whole library, the view and help stay usable.
TEST_F(MainWindowTest, MenusOfAnEmptyLibrary) {
    open();
    EXPECT_TRUE(item("Object", QString::fromUtf8("Select All Objects  (Ctrl+A)"))->isEnabled());
    EXPECT_FALSE(item("Object", QString::fromUtf8("Move to Trash  (Ctrl+Backspace)"))->isEnabled());
    EXPECT_FALSE(item("Object", "Flag")->isEnabled());
    EXPECT_FALSE(item("Object", QString::fromUtf8("Select  (P)"))->isEnabled());
    EXPECT_TRUE(item("Edit", "Undo")->isEnabled());
    EXPECT_TRUE(item("Edit", "Redo")->isEnabled());
    EXPECT_FALSE(item("View", "Edit")->isEnabled());
    EXPECT_TRUE(item("View", "Reset the Sort View")->isEnabled());
    EXPECT_FALSE(item("View", QString::fromUtf8("Fit the Photograph Again  (Z)"))->isEnabled());
    EXPECT_TRUE(item("File", QString::fromUtf8("New Collection…"))->isEnabled());
    EXPECT_TRUE(item("Library", QString::fromUtf8("AI admin…"))->isEnabled());
    EXPECT_TRUE(item("Library", QString::fromUtf8("Markers…"))->isEnabled());
    EXPECT_TRUE(item("Help", QString::fromUtf8("Report a Problem…"))->isEnabled());
}

// The File, Object and Library menus carry their commands in their order and nothing else: features
// with a place of their own (the watch sheet, the tile sheet, Detect board, …) are reached there.
// Each item of the menu bar's menus has a mnemonic letter of its own within its menu, as on this
// desktop; only the rows of stars have no letter to carry one.
TEST_F(MainWindowTest, EveryMenuItemHasAMnemonicNoOtherItemOfItsMenuShares) {
    open({"a.jpg"});
    window->menuBar()->refresh();
    // Finds the letter behind a single ampersand. Two in a row stand for a plain ampersand and are
    // stepped over together, so "R&&D &Print" gives p and not d.
    const auto mnemonic = [](const QString& text) -> QChar {
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != QLatin1Char('&'))
                continue;
            if (text[i + 1] != QLatin1Char('&'))
                return text[i + 1].toLower();
            ++i;
        }
        return {};
    };
    // A std::function, because the check calls itself for submenus. Each call has its own map, so
    // a letter may occur again in a submenu without counting as shared.
    std::function<void(QMenu*, const QString&)> check = [&](QMenu* menu, const QString& path) {
        std::map<QChar, QString> letters;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            const QString shown = shownText(action->text());
            const QChar letter = mnemonic(action->text());
            if (letter.isNull()) {
                // A title without a mnemonic passes only if it begins with something other than a
                // letter, as the rows of stars do.
                EXPECT_FALSE(shown.front().isLetter())
                    << (path + " › " + shown).toStdString() << " has no mnemonic";
            } else {
                // emplace leaves an entry that is already there alone and points to it, so the
                // message can name both the item that had the letter and the one that repeats it.
                const auto [at, added] = letters.emplace(letter, shown);
                EXPECT_TRUE(added) << path.toStdString() << ": " << shown.toStdString() << " and "
                                   << at->second.toStdString() << " share " << QString(letter).toStdString();
            }
            if (action->menu())
                check(action->menu(), path + " › " + shown);
        }
    };
    QStringList titles;
    for (QAction* top : window->menuBar()->actions())
        if (top->menu()) {
            titles << top->text();
            check(top->menu(), shownText(top->text()));
        }
    // The count keeps the test from passing on a menu bar that is empty or has lost a menu, where
    // the walk would find nothing to object to.
    ASSERT_EQ(titles.size(), 6);
}

TEST_F(MainWindowTest, TheMenusCarryTheirCommandsInOrderAndNothingElse) {
    open({"a.jpg"});
    window->menuBar()->refresh();
    // Joins a menu into one line, with a dash for each separator, so that a single comparison
    // covers the titles, their order and their grouping.
    const auto titles = [&](const QString& menu) {
        QStringList shown;
        for (QAction* each : window->menuBar()->menu(menu)->actions())
            shown << (each->isSeparator() ? QStringLiteral("-") : shownText(each->text()));
        return shown.join(" | ").toStdString();
    };
    EXPECT_EQ(titles("File"), "New Collection… | New Canvas… | - | Import Pictures… | - | Reveal Library in "
                              "the File Manager | - | Import Metadata… | Export… | - | Quit TESSARIN");
    EXPECT_EQ(titles("Object"),
              "Select All Objects  (Ctrl+A) | Move to Trash  (Ctrl+Backspace) | - | Flag | "
              "Rating | Colour Label | - | Mark or Unmark as Fragments  (F) | Treat as Angles "
              "of One Object  (A) | - | Private Note…  (N)");
    EXPECT_EQ(titles("Library"),
              "Show Objects on Map | - | Collection Management… | Markers… | Schemas… | AI admin…");
    // Beside the program's own items, the desktop's standard ones.
    EXPECT_EQ(titles("Edit"), "Undo | Redo | - | Cut | Copy | Paste | Select All | - | Preferences…");
    EXPECT_EQ(titles("Help"), "Keyboard Shortcuts | Report a Problem… | - | About TESSARIN");
    // The editing items show no key in their titles, so their shortcuts are checked on the actions
    // themselves.
    const std::pair<const char*, QKeySequence> keys[] = {
        {"Cut", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"Paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"Select All", QKeySequence(Qt::CTRL | Qt::Key_A)},
    };
    for (const auto& [title, key] : keys)
        EXPECT_EQ(item("Edit", title)->shortcut(), key) << title;
    // The title names Tab, while the action carries F9, the key that the sidebar toggle's tooltip
    // gives as well.
    EXPECT_EQ(item("View", "Show or Hide Sidebar  (Tab)")->shortcut(), QKeySequence(Qt::Key_F9));
}

// The window manager frames the main window: it asks for no frameless window and draws no close,
// minimise or zoom button of its own; the header begins with the sidebar button.
TEST_F(MainWindowTest, TheWindowManagerFramesTheWindowAndTheHeaderDrawsNoWindowButtons) {
    pinnedLibrary();
    session = std::make_unique<Session>(*defaults, environment);
    ASSERT_NE(session->model(), nullptr);
    // Built without the snapshot argument, so that it has the flags of a running window. As a
    // local variable it is gone before the session it uses.
    MainWindow running(*session, *defaults);
    running.resize(1280, 800);
    running.show();
    test::settle();
    EXPECT_FALSE(running.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(running.windowType(), Qt::Window);
    ASSERT_NE(running.content(), nullptr);
    Header* header = running.content()->header();
    for (QWidget* each : header->findChildren<QWidget*>()) {
        for (const char* button : {"Close", "Minimise", "Minimize", "Zoom", "Maximise", "Maximize"})
            EXPECT_NE(each->accessibleName(), button) << "a window button drawn in the header";
    }
    // Looks for the leftmost visible child. Only direct children are compared, because x is
    // relative to the parent and would mean something else deeper down.
    QWidget* first = nullptr;
    for (QWidget* each : header->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (each->isVisible() && (!first || each->x() < first->x()))
            first = each;
    EXPECT_EQ(first, header->sidebarToggle()) << "nothing stands before the sidebar button";
}

TEST_F(MainWindowTest, MenusOfAFilledLibraryFollowTheSelectionAndTheStep) {
    open({"a.jpg", "b.jpg", "c.jpg"});
    ASSERT_EQ(model().part<SortModel>().grid().cards.size(), 3u);
    model().part<SortModel>().setSelection({ids[0]});
    EXPECT_TRUE(item("Object", QString::fromUtf8("Move to Trash  (Ctrl+Backspace)"))->isEnabled());
    EXPECT_TRUE(item("Object", QString::fromUtf8("★★★  (3)"))->isEnabled());

    // The title counts the selection: with one object it is "Move to Trash", with three "Move 3
    // Objects to Trash", so the item has to be looked up again under its new name.
    item("Object", QString::fromUtf8("Select All Objects  (Ctrl+A)"))->trigger();
    EXPECT_EQ(model().part<SortModel>().grid().selection.size(), 3u);
    QAction* trash = item("Object", QString::fromUtf8("Move 3 Objects to Trash  (Ctrl+Backspace)"));
    ASSERT_NE(trash, nullptr);
    EXPECT_TRUE(trash->isEnabled());

    model().part<WindowState>().setStep(Step::export_);
    test::settle();
    // The selection outlives the change of step, as the count in the title shows; the items are
    // greyed because of the step and not for want of objects.
    for (const char* title : {"Select All Objects  (Ctrl+A)", "Move 3 Objects to Trash  (Ctrl+Backspace)",
                              "Flag", "Rating", "Colour Label"})
        EXPECT_FALSE(item("Object", QString::fromUtf8(title))->isEnabled()) << title;
    EXPECT_FALSE(item("View", "Reset the Sort View")->isEnabled());

    // One command does two things: it brings the window back to Sort and takes the collection out
    // of the query.
    item("View", QString::fromUtf8("All Objects  (G)"))->trigger();
    test::settle();
    EXPECT_EQ(model().part<WindowState>().step(), Step::sort);
    EXPECT_FALSE(model().part<SortModel>().grid().query.folderID);
}

TEST_F(MainWindowTest, WithoutALibraryOnlyTheModelFreeItemsAreThere) {
    // No library is prepared here, so the session comes up without a model and the window has to
    // manage with that.
    Session failed(*defaults, environment);
    ASSERT_EQ(failed.model(), nullptr);
    MainWindow main(failed, *defaults, true);
    EXPECT_EQ(main.content(), nullptr);
    // Instead of the content view the window shows a view that carries the session's message.
    auto* failure = dynamic_cast<Failure*>(main.shown());
    ASSERT_NE(failure, nullptr);
    EXPECT_TRUE(failure->message().startsWith("No library at "));
    MenuBar* menus = main.menuBar();
    menus->refresh();
    EXPECT_TRUE(menus->menu("Object")->actions().isEmpty());
    EXPECT_TRUE(menus->menu("Library")->actions().isEmpty());
    // Null means that the item is not in the menu at all, which differs from the greyed Undo, an
    // item that is still there.
    EXPECT_EQ(menus->item("File", QString::fromUtf8("New Collection…")), nullptr);
    EXPECT_FALSE(menus->item("Edit", "Undo")->isEnabled());
    EXPECT_TRUE(menus->item("Edit", "Redo")->isEnabled());
    EXPECT_NE(menus->item("Help", "Keyboard Shortcuts"), nullptr);
    EXPECT_NE(menus->item("Help", QString::fromUtf8("Report a Problem…")), nullptr);
    EXPECT_NE(menus->item("Edit", QString::fromUtf8("Preferences…")), nullptr) << "settings need no library";
}

TEST_F(MainWindowTest, PreferencesOpensTheSettingsWindowAndEscapeOrCtrlWCloseIt) {
    open();
    QAction* preferences = item("Edit", QString::fromUtf8("Preferences…"));
    ASSERT_NE(preferences, nullptr);
    EXPECT_EQ(preferences->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    QStringList library;
    for (QAction* each : window->menuBar()->menu("Library")->actions())
        if (!each->isSeparator())
            library << shownText(each->text());
    EXPECT_EQ(library, (QStringList{"Show Objects on Map", QString::fromUtf8("Collection Management…"),
                                    QString::fromUtf8("Markers…"), QString::fromUtf8("Schemas…"),
                                    QString::fromUtf8("AI admin…")}))
        << "every other pane is reached through Preferences";
    // The settings are a window of their own and no child of the main window, so they are sought
    // among the top-level widgets. A hidden one counts as closed.
    auto shownSettings = []() -> QWidget* {
        for (QWidget* each : QApplication::topLevelWidgets())
            if (each->objectName() == "settings" && each->isVisible())
                return each;
        return nullptr;
    };
    const std::pair<int, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Escape, Qt::NoModifier},
                                                          {Qt::Key_W, Qt::ControlModifier}};
    // The settings are opened anew for each key, so the second round also shows that they can come
    // back after having been closed.
    for (const auto& [key, mods] : keys) {
        preferences->trigger();
        test::settle();
        QWidget* settings = shownSettings();
        ASSERT_NE(settings, nullptr) << key;
        // The key goes where the window system sends it: the focused view, from which it rises.
        QWidget* target = settings->focusWidget() ? settings->focusWidget() : settings;
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(target, &press);
        test::settle();
        EXPECT_EQ(shownSettings(), nullptr) << key;
    }
}

// The Library's pane items and Help › Keyboard Shortcuts open the settings on their own pane; the
// New Canvas prompt opens with nothing selected too, for an empty canvas.
TEST_F(MainWindowTest, MenuItemsOpenTheirSettingsPaneAndTheCanvasPrompt) {
    open({"a.jpg"});
    const std::pair<const char*, SettingsPane> cases[] = {{"Keyboard Shortcuts", SettingsPane::shortcuts},
                                                          {"Markers…", SettingsPane::markers},
                                                          {"Schemas…", SettingsPane::schemas}};
    for (const auto& [title, pane] : cases) {
        QAction* each = nullptr;
        // The titles are spread over two menus. The menu bar is asked directly, since item() would
        // record a failure for the menu that does not have the title.
        for (const char* menu : {"Help", "Library"})
            if (!each)
                each = window->menuBar()->item(menu, QString::fromUtf8(title));
        ASSERT_NE(each, nullptr) << title;
        each->trigger();
        test::settle();
        SettingsView* shown = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* view = dynamic_cast<SettingsView*>(top); view && view->isVisible())
                shown = view;
        // The settings are not closed between the cases, so a later item has to bring its own pane
        // forward.
        ASSERT_NE(shown, nullptr) << title;
        EXPECT_EQ(shown->selectedPane(), pane) << title;
        // The wish for a pane is taken out of the model once it has been met; left there, it could
        // turn the settings away from a pane chosen later.
        EXPECT_FALSE(model().part<WindowState>().settingsFocus()) << "the request is taken";
    }

    // The selection is emptied on purpose: the prompt would otherwise carry the selected objects
    // into the canvas.
    model().part<SortModel>().setSelection({});
    item("File", QString::fromUtf8("New Canvas…"))->trigger();
    const auto prompt = model().part<WindowState>().namePrompt();
    ASSERT_TRUE(prompt);
    const auto* canvas = std::get_if<NamePrompts::NewCanvas>(&*prompt);
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->ids.empty());
}

// A key changed in the settings shows in the menu titles at once, without a restart.
TEST_F(MainWindowTest, MenuTitlesFollowAChangedShortcut) {
    open();
    // These look-ups go to the menu bar without the refresh that item() makes, so the titles have
    // to follow the change by themselves.
    ASSERT_NE(window->menuBar()->item("View", QString::fromUtf8("Canvas  (C)")), nullptr);
    ShortcutStore::shared().set(KeyCombo::plain("k"), ShortcutAction::goToCanvas);
    EXPECT_NE(window->menuBar()->item("View", QString::fromUtf8("Canvas  (K)")), nullptr);
    EXPECT_EQ(window->menuBar()->item("View", QString::fromUtf8("Canvas  (C)")), nullptr);
    // The store is shared by the whole process, so the key is set back here; tests that run later
    // would otherwise find K where they expect C.
    ShortcutStore::shared().reset(ShortcutAction::goToCanvas);
    EXPECT_NE(window->menuBar()->item("View", QString::fromUtf8("Canvas  (C)")), nullptr);
}

TEST_F(MainWindowTest, ANamePromptCommitsANewCollectionFromTheSelection) {
    open({"a.jpg", "b.jpg", "c.jpg"});
    model().part<SortModel>().setSelection({ids[0], ids[2]});
    item("File", QString::fromUtf8("New Collection…"))->trigger();
    test::settle();
    ASSERT_TRUE(content().isLightboxOpen());
    auto* prompt = dynamic_cast<NamePromptView*>(content().lightbox()->content());
    ASSERT_NE(prompt, nullptr);
    // The count in the title comes from the selection made before the prompt, and the same two
    // objects are in the collection at the end.
    EXPECT_EQ(prompt->title(), "New collection from 2 selected");
    EXPECT_FALSE(prompt->commitButton()->isEnabled());
    // Blanks and tabs alone do not make a name, so the button stays greyed although the field is
    // not empty.
    prompt->field()->setText(" \t ");
    EXPECT_FALSE(prompt->commitButton()->isEnabled());
    // Called directly, past the greyed button, so commit() has to refuse a blank name by itself
    // and leave the request in place.
    prompt->commit();
    EXPECT_TRUE(model().part<WindowState>().namePrompt().has_value()) << "a blank name keeps the sheet open";

    prompt->field()->setText("Brooches");
    EXPECT_TRUE(prompt->commitButton()->isEnabled());
    prompt->commitButton()->click();
    ASSERT_TRUE(model().part<SortModel>().reloaded());
    test::settle();
    EXPECT_FALSE(content().isLightboxOpen());
    EXPECT_EQ(content().lightbox(), nullptr);

    const auto all = folders(model().library().catalog());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.front().name, "Brooches");
    EXPECT_EQ(all.front().objectCount, 2);
    // After the commit the grid goes to the new collection, and the sidebar's row for it is the
    // active one, so the user sees at once where the objects went.
    EXPECT_EQ(model().part<SortModel>().grid().query.folderID, all.front().id);
    const auto& rows = content().sidebar()->folderRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front()->text(), "Brooches");
    EXPECT_TRUE(rows.front()->isActive());
    EXPECT_FALSE(content().sidebar()->noCollectionsText()->isVisibleTo(window.get()));
}

TEST_F(MainWindowTest, EscapeAndTheBackdropCloseTheLightbox) {
    open();
    // The library has no collection with this id, which does not matter here: the prompt takes the
    // old name from the request and is closed without a commit.
    model().part<WindowState>().setNamePrompt(NamePrompts::RenameCollection{1, "Old"});
    test::settle();
    ASSERT_NE(content().lightbox(), nullptr);
    auto* prompt = dynamic_cast<NamePromptView*>(content().lightbox()->content());
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->field()->text(), "Old");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key is sent to the lightbox itself and not to the focused field, so the layer's own
    // answer to Escape is what is tested.
    QApplication::sendEvent(content().lightbox(), &escape);
    test::settle();
    // The request has to leave the model together with the sheet; if it stayed, it would go on
    // asking for the prompt.
    EXPECT_FALSE(model().part<WindowState>().namePrompt());
    EXPECT_EQ(content().lightbox(), nullptr);
}

TEST_F(MainWindowTest, TheReferenceCardSheetLiesOverTheWindowUntilItCloses) {
    // The form says what the sheet is for and which object it concerns; the title checked below
    // belongs to this mode.
    open({"a.jpg"});
    model().part<WindowState>().setReferenceCardForm(
        ReferenceCardForm{ReferenceCardForm::Mode::keep, ids[0]});
    test::settle();
    ASSERT_NE(content().lightbox(), nullptr);
    auto* sheet = dynamic_cast<ReferenceCardSheet*>(content().lightbox()->content());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), "Keep the reference card");
    EXPECT_NE(sheet->chartOnly(), nullptr);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(content().lightbox(), &escape);
    test::settle();
    EXPECT_FALSE(model().part<WindowState>().referenceCardForm());
    EXPECT_EQ(content().lightbox(), nullptr);
}

TEST_F(MainWindowTest, TheNoticeBarShowsAFailureBeforeANotice) {
    open();
    EXPECT_FALSE(content().noticeBar()->isVisibleTo(window.get()));
    // Both messages are set before the bar is looked at. The failure covers the notice without
    // replacing it, so the notice comes back when the failure is withdrawn.
    model().part<NoticeModel>().setNotice(QStringLiteral("Collection deleted"));
    model().part<NoticeModel>().setFailure(QStringLiteral("Not renamed: disk full"));
    test::settle();
    EXPECT_TRUE(content().noticeBar()->showsFailure());
    EXPECT_EQ(content().noticeBar()->text(), "Not renamed: disk full");
    // The close button belongs to notices; while a failure shows it is hidden, and here the
    // failure is taken away through the model.
    EXPECT_FALSE(content().noticeBar()->closeButton()->isVisibleTo(window.get()));
    model().part<NoticeModel>().setFailure(std::nullopt);
    test::settle();
    EXPECT_EQ(content().noticeBar()->text(), "Collection deleted");
    content().noticeBar()->closeButton()->click();
    test::settle();
    EXPECT_FALSE(model().part<NoticeModel>().notice());
    EXPECT_FALSE(content().noticeBar()->isVisibleTo(window.get()));
}

// The bar is in the window's column only while it has something to show: a short notice or failure
// takes one line from the step view's foot (its text inset by 10 points on every side; a notice's line
// as tall as its 18-point close button), and gives it back when it goes; the step view's top and width
// never move.
TEST_F(MainWindowTest, TheNoticeBarTakesItsLineFromTheStepViewOnlyWhileItShows) {
    open({"a.jpg"});
    test::settle();
    QWidget* step = content().stepView();
    ASSERT_NE(step, nullptr);
    const QRect before = step->geometry();
    // QRect counts its bottom as the last row inside, so a view that fills a content 800 high down
    // to its foot has its bottom at 799.
    EXPECT_EQ(before.bottom(), content().height() - 1) << "no empty strip at the window's foot";
    NoticeModel& notices = model().part<NoticeModel>();
    // The cases build on one another: a notice, a failure over it, the notice again once the
    // failure is withdrawn, and then nothing. Their order cannot be changed.
    const struct {
        std::function<void()> message;
        bool shows;
    } cases[] = {
        {[&] { notices.setNotice(QStringLiteral("Metric via A4 board — 0.41 px RMS, 0.3% keystone")); },
         true},
        {[&] { notices.setFailure(QStringLiteral("The field was not saved: disk full")); }, true},
        {[&] { notices.setFailure(std::nullopt); }, true},
        {[&] { notices.setNotice(std::nullopt); }, false},
    };
    const int lineSpacing = QFontMetrics(Fonts::system(12)).lineSpacing();
    for (const auto& c : cases) {
        c.message();
        test::settle();
        SCOPED_TRACE(content().noticeBar()->text().toStdString());
        EXPECT_EQ(content().noticeBar()->isVisibleTo(window.get()), c.shows);
        const QRect now = content().stepView()->geometry();
        EXPECT_EQ(now.top(), before.top());
        EXPECT_EQ(now.width(), before.width());
        if (!c.shows) {
            // With nothing to show, the whole rectangle has to match the first one, not just its
            // height.
            EXPECT_EQ(now, before) << "the line given back";
            continue;
        }
        // Both bottoms are counted the same way, so their difference is exactly the number of rows
        // the bar has taken.
        const int taken = before.bottom() - now.bottom();
        EXPECT_EQ(taken, content().noticeBar()->height());
        const bool failure = content().noticeBar()->showsFailure();
        // With a line spacing of 15 a failure takes 10 + 15 + 10 = 35 points. A notice takes 10 +
        // 18 + 10 = 38, because its close button is taller than the line.
        EXPECT_EQ(taken, 10 + (failure ? lineSpacing : std::max(lineSpacing, 18)) + 10);
    }
}

// A failure or notice too long for one line is shown whole: the bar takes the lines it needs while
// it shows, its text keeps the window's bottom edge, and it gives the lines back when it goes.
TEST_F(MainWindowTest, AMessageLongerThanTheBarShowsWholeAndGivesItsLinesBack) {
    open({"a.jpg"});
    test::settle();
    const QRect before = content().stepView()->geometry();
    NoticeBar& bar = *content().noticeBar();
    ASSERT_TRUE(bar.isHidden());
    // A failure of one line: its text inset by 10 points on every side.
    const int barHeight = 10 + QFontMetrics(Fonts::system(12)).lineSpacing() + 10;
    NoticeModel& notices = model().part<NoticeModel>();
    const QString longFailure = QStringLiteral("The field was not saved: ") +
                                QString("the disk holding the library is full ").repeated(12) +
                                QStringLiteral("— end of the failure.");
    const QString longNotice = QStringLiteral("Exported ") +
                               QString("one more picture of the pot ").repeated(14) +
                               QStringLiteral("— end of the notice.");
    const struct {
        const char* what;
        std::function<void()> show;
        QString text;
    } cases[] = {
        {"failure", [&] { notices.setFailure(longFailure); }, longFailure},
        {"notice",
         [&] {
             // The failure has to be withdrawn first: it goes before a notice, and the long notice
             // would otherwise never be shown.
             notices.setFailure(std::nullopt);
             notices.setNotice(longNotice);
         },
         longNotice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.show();
        test::settle();
        EXPECT_EQ(bar.text(), c.text);
        auto* label = bar.findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        const int textWidth = label->width();
        // Counts the lines by wrapping the text at the label's real width in a box far taller than
        // needed: a wrapped height of 60 at a spacing of 15 makes 4 lines.
        const int lines = QFontMetrics(label->font())
                              .boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, c.text)
                              .height() /
                          QFontMetrics(label->font()).lineSpacing();
        ASSERT_GE(lines, 3) << "a text of several lines at the bar's width";
        EXPECT_GE(label->height(), label->heightForWidth(textWidth)) << "every line of it shows";
        // The bound leaves one line of slack. With 4 lines of 15 points and a one-line bar of 35,
        // the bar has to be higher than 35 + 2 · 15 = 65; the four lines with their insets take
        // 80.
        EXPECT_GT(bar.height(), barHeight + (lines - 2) * QFontMetrics(label->font()).lineSpacing());
        EXPECT_EQ(bar.geometry().bottom(), content().height() - 1) << "the bar keeps to the window's foot";
        EXPECT_EQ(content().stepView()->geometry().top(), before.top());
        EXPECT_EQ(content().stepView()->geometry().bottom(), before.bottom() - bar.height());
        ASSERT_TRUE(window->grab().save(test::outputDir("screens") + "/notice-bar-long-" + c.what + ".png"));
    }
    // The long notice goes first, so that the short failure after it shows whether the bar still
    // holds on to its former height.
    notices.setNotice(std::nullopt);
    test::settle();
    notices.setFailure(QStringLiteral("Not renamed: disk full"));
    test::settle();
    EXPECT_EQ(bar.height(), barHeight) << "a one-line failure after it takes one line again";
    EXPECT_EQ(content().stepView()->geometry().bottom(), before.bottom() - barHeight);
    notices.setFailure(std::nullopt);
    test::settle();
    EXPECT_EQ(content().stepView()->geometry(), before) << "and gives it back";
}

// A message is read, not worked with: a click on its text leaves the keys where they were, so the
// step's own keys still reach it.
TEST_F(MainWindowTest, AClickOnTheMessageLeavesTheKeysWhereTheyWere) {
    open({"a.jpg"});
    test::settle();
    NoticeModel& notices = model().part<NoticeModel>();
    // The notice is still set in the second round, but the failure goes before it, so each kind of
    // message is clicked once.
    for (const bool failure : {false, true}) {
        SCOPED_TRACE(failure ? "failure" : "notice");
        if (failure)
            notices.setFailure(QStringLiteral("The field was not saved: disk full"));
        else
            notices.setNotice(QStringLiteral("Metric via A4 board — 0.41 px RMS, 0.3% keystone"));
        test::settle();
        auto* label = content().noticeBar()->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        // Whatever has the focus before the click must have it afterwards; the last check also
        // rules out that it was the label both times.
        QWidget* focused = QApplication::focusWidget();
        QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
        test::settle();
        EXPECT_EQ(QApplication::focusWidget(), focused);
        EXPECT_NE(QApplication::focusWidget(), label);
    }
}

// The physical archive's caption stands 10 points from both its sides and 4 above its foot; the other
// captions keep 10 before them and 8 below.
TEST_F(MainWindowTest, ThePhysicalArchiveCaptionHasItsOwnPadding) {
    open({"a.jpg"});
    // A sidebar of its own gets a fixed size, so the captions are measured without the main
    // window's layout playing a part.
    Sidebar sidebar(model(), ViewEnv{});
    sidebar.resize(240, 640);
    sidebar.show();
    test::settle();
    const auto caption = [&](const QString& text) -> SectionLabel* {
        for (SectionLabel* each : sidebar.findChildren<SectionLabel*>())
            if (each->text() == text)
                return each;
        return nullptr;
    };
    // The label's width and height beyond its inked text, and how far the ink starts from its left.
    struct Room {
        int left, right, below;
    };
    // Measures the text as it is drawn. The corner pixel is taken as the background, and any pixel
    // of another colour counts as ink.
    const auto room = [](SectionLabel* label) {
        const QImage drawn = label->grab().toImage();
        const QRgb ground = drawn.pixel(0, 0);
        // The starting values lie outside the picture on the far side, so the first inked pixel
        // replaces all three.
        int left = drawn.width(), right = -1, bottom = -1;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixel(x, y) != ground) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
        // Turns the last inked column and row into free space: with a width of 100 and ink up to
        // column 89, 100 - 1 - 89 = 10 columns are free.
        return Room{left, drawn.width() - 1 - right, drawn.height() - 1 - bottom};
    };
    SectionLabel* places = caption(QStringLiteral("PHYSICAL ARCHIVE"));
    SectionLabel* collections = caption(QStringLiteral("COLLECTIONS"));
    ASSERT_TRUE(places && collections);
    const Room placesRoom = room(places);
    const Room collectionsRoom = room(collections);
    // One pixel of tolerance, since a letter's ink need not begin exactly where its box does.
    EXPECT_NEAR(placesRoom.left, 10, 1);
    EXPECT_NEAR(placesRoom.right, 10, 1);
    EXPECT_NEAR(collectionsRoom.left, 10, 1);
    EXPECT_NEAR(collectionsRoom.right, 2, 1);
    // The two captions differ in height only by the space at the foot, so the whole labels and the
    // room below their ink have to show the same 4 points.
    EXPECT_EQ(collections->height() - places->height(), 8 - 4) << "4 points at the foot instead of 8";
    EXPECT_EQ(collectionsRoom.below - placesRoom.below, 8 - 4);
    ASSERT_TRUE(sidebar.grab().save(test::outputDir("screens") + "/sidebar-captions.png"));
}

TEST_F(MainWindowTest, SidebarCountsAndTheTreeFollowTheLibrary) {
    open({"a.jpg", "b.jpg"});
    Sidebar* sidebar = content().sidebar();
    EXPECT_EQ(sidebar->allObjectsRow()->count(), 2);
    EXPECT_TRUE(sidebar->allObjectsRow()->isActive());
    EXPECT_TRUE(sidebar->recentRow()->isVisibleTo(window.get()));
    EXPECT_FALSE(sidebar->referenceCardsRow()->isVisibleTo(window.get()));
    EXPECT_EQ(Tooltip::textOf(sidebar->newCollectionButton()),
              QString::fromUtf8("New collection · drop objects here to make one of them"));

    // Three levels, one inside the other, written past the model; the reload is what brings them
    // into the sidebar.
    const qint64 parent = createFolder(model().library().catalog(), "Site A", std::nullopt);
    const qint64 child = createFolder(model().library().catalog(), "Trench 3", parent);
    createFolder(model().library().catalog(), "Trench 4", child);
    model().part<SortModel>().reload();
    ASSERT_TRUE(model().part<SortModel>().reloaded());
    test::settle();
    auto rows = sidebar->folderRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->leadingPadding(), 4);
    // Each level moves a row in by 14 points on top of a margin of 4: 4 for the outermost row, 32
    // for the one two levels down.
    EXPECT_EQ(rows[2]->leadingPadding(), 2 * 14 + 4);
    EXPECT_TRUE(rows[0]->chevron()->isEnabled());
    // The innermost collection has nothing inside, so its chevron has nothing to fold.
    EXPECT_FALSE(rows[2]->chevron()->isEnabled());
    rows[0]->chevron()->click();
    test::settle();
    // Folding the outermost row hides both levels beneath it. The rows are asked for anew, since
    // the copy taken above still lists three.
    ASSERT_EQ(sidebar->folderRows().size(), 1u);
    sidebar->folderRows()[0]->click();
    test::settle();
    EXPECT_EQ(model().part<SortModel>().grid().query.folderID, parent);
    EXPECT_FALSE(sidebar->allObjectsRow()->isActive());

    // The canvas "+" asks for a new canvas, with the dropped objects in their order.
    EXPECT_EQ(Tooltip::textOf(sidebar->newCanvasButton()),
              QString::fromUtf8("New canvas · drop objects here to lay them out on one"));
    sidebar->newCanvasButton()->click();
    test::settle();
    ASSERT_TRUE(model().part<WindowState>().namePrompt());
    EXPECT_EQ(*model().part<WindowState>().namePrompt(), NamePrompt(NamePrompts::NewCanvas{{}}));
    model().part<WindowState>().setNamePrompt(std::nullopt);
    // The ids are kept in the order in which they were dragged, 5 before 3, because the prompt
    // passes them on for the layout.
    sidebar->dropOnNewCanvas("tessarin-objects:5,3");
    EXPECT_EQ(*model().part<WindowState>().namePrompt(), NamePrompt(NamePrompts::NewCanvas{{5, 3}}));
    model().part<WindowState>().setNamePrompt(std::nullopt);
    // A dragged collection is no list of objects, so the drop is ignored and no prompt opens.
    sidebar->dropOnNewCanvas("tessarin-folder:3");
    EXPECT_FALSE(model().part<WindowState>().namePrompt());
}

TEST(DraggedObjects, ReadsIdsInTheirOrderAndSkipsTheRest) {
    // A part that is no number, or is empty, is passed over without giving up the rest: from
    // "4,x,,7" the 4 and the 7 remain.
    EXPECT_EQ(draggedObjects("tessarin-objects:4,x,,7"), (std::vector<qint64>{4, 7}));
    EXPECT_TRUE(draggedObjects("tessarin-objects:").empty());
    EXPECT_TRUE(draggedObjects("tessarin-folder:3").empty());
    // Neither sorted nor thinned out: the order of the drag stays, and an id given twice comes out
    // twice.
    EXPECT_EQ(draggedObjects("tessarin-objects:12,7,305,4,4"), (std::vector<qint64>{12, 7, 305, 4, 4}));
    // A sign is accepted, so "+4" gives 4 and "-5" gives -5. Blanks beside the digits rule a part
    // out, and so does 9223372036854775808, one more than a qint64 can hold.
    EXPECT_EQ(draggedObjects("tessarin-objects:,1, 2,3 ,+4,-5,9223372036854775808,6"),
              (std::vector<qint64>{1, 4, -5, 6}));
    EXPECT_EQ(draggedObjects("tessarin-objects:7\n,8"), (std::vector<qint64>{8})) << "a line feed";
    EXPECT_EQ(draggedObjects("tessarin-objects:\t7,8"), (std::vector<qint64>{8}));
    // The prefix has to stand at the very start and in small letters; anything else yields no ids
    // at all.
    for (const char* other : {"TESSARIN-OBJECTS:1", " tessarin-objects:1", "tessarin-folder:3"})
        EXPECT_TRUE(draggedObjects(other).empty()) << other;
}

TEST_F(MainWindowTest, SnapshotOfTheMainWindow) {
    open({"bird-brooch.jpg", "bead-string.jpg", "comb-fragment.jpg", "spindle-whorl.jpg", "key.jpg"});
    const qint64 site = createFolder(model().library().catalog(), "Sandby borg", std::nullopt);
    // The collection, the selection and the notice are set up before the picture is taken, so that
    // it shows the window with each of them in use.
    addToFolder(model().library().catalog(), site, {ids[0], ids[1]});
    createFolder(model().library().catalog(), "House 3", site);
    model().part<SortModel>().reload();
    ASSERT_TRUE(model().part<SortModel>().reloaded());
    model().part<SortModel>().setSelection({ids[2]});
    model().part<NoticeModel>().setNotice(QStringLiteral("Imported 5 pictures"));
    test::settle();
    const QString path = test::outputDir("screens") + "/main-window.png";
    ASSERT_TRUE(window->grab().save(path));
    // A lower bound on the file's size, since a picture of one flat colour would compress to far
    // less.
    EXPECT_TRUE(QFileInfo(path).size() > 10000);

    model().part<WindowState>().setNamePrompt(NamePrompts::NewCollection{});
    test::settle();
    ASSERT_NE(content().lightbox(), nullptr);
    const QRect panel = content().lightbox()->panel()->geometry();
    const QRect layer = content().lightbox()->rect();
    EXPECT_FALSE(panel.isEmpty());
    EXPECT_TRUE(content().lightbox()->panel()->isVisible());
    // A panel in the middle that is 60 narrower than the layer keeps at least 30 free on each
    // side.
    EXPECT_LE(panel.width(), layer.width() - 60);
    // The centre is a whole number, so an odd difference between the two sizes can shift it by
    // one.
    EXPECT_NEAR(panel.center().x(), layer.center().x(), 1);
    EXPECT_NEAR(panel.center().y(), layer.center().y(), 1);
    ASSERT_TRUE(window->grab().save(test::outputDir("screens") + "/name-prompt.png"));
}

} // namespace

namespace {

TEST_F(MainWindowTest, FragmentsToggleAndFieldsSetOnManyObjects) {
    open({"a.jpg", "b.jpg", "c.jpg"});
    model().part<SortModel>().setSelection({ids[0], ids[1]});
    // Only two of the three are marked, so the toggle below meets a mixed selection.
    CardMenu::setSelectionFragment(model(), true);
    ASSERT_TRUE(model().part<SortModel>().reloaded());
    model().part<SortModel>().setSelection({ids[0], ids[1], ids[2]});
    QAction* toggle = item("Object", QString::fromUtf8("Mark or Unmark as Fragments  (F)"));
    ASSERT_NE(toggle, nullptr);
    // One unmarked object is enough for the toggle to mark them all; only when each is marked does
    // the second trigger take the mark away.
    toggle->trigger();
    ASSERT_TRUE(model().part<SortModel>().reloaded());
    for (const ObjectCard& card : model().part<SortModel>().grid().cards)
        EXPECT_TRUE(card.isFragment) << card.filename.toStdString();
    toggle->trigger();
    ASSERT_TRUE(model().part<SortModel>().reloaded());
    for (const ObjectCard& card : model().part<SortModel>().grid().cards)
        EXPECT_FALSE(card.isFragment) << card.filename.toStdString();

    CardMenu::setMetadata(model(), "site", "Sandby borg", {ids[0], ids[1]});
    EXPECT_EQ(model().part<NoticeModel>().notice(),
              QString::fromUtf8("Set on 2 objects — Ctrl+Z sets them back"));
    // A value of nothing but blanks clears the field, and the notice says so in other words than
    // for a value that was set.
    CardMenu::setMetadata(model(), "site", "  ", {ids[0]});
    EXPECT_EQ(model().part<NoticeModel>().notice(),
              QString::fromUtf8("Cleared on 1 object — Ctrl+Z brings the values back"));
    // Takes back the clearing alone, so the first object has its former value again instead of
    // losing the field altogether.
    model().part<UndoModel>().undo();
    EXPECT_EQ(metadataValue(model().library().catalog(), "site", {ids[0]}).at(ids[0]), "Sandby borg");

    // The notice is removed first, so that one found afterwards could only come from the command
    // below, which has no collection to act on.
    model().part<NoticeModel>().setNotice(std::nullopt);
    CardMenu::removeSelectionFromCollection(model());
    EXPECT_FALSE(model().part<NoticeModel>().notice())
        << "the whole library shows no collection to take them out of";
}

TEST_F(MainWindowTest, RevealLibraryAsksTheFileManagerAndSaysSoWhenNothingAnswers) {
    open({"a.jpg"});
    const QString root = model().library().root();
    // Stand-ins for the desktop's message sender and opener: each writes down what it was asked
    // and ends as the case says.
    const QString bin = folder.filePath("bin");
    QDir().mkpath(bin);
    // Writes a small shell script that puts its arguments, one to a line, into a text file named
    // after it and ends with the given code. QString's arg() fills %1 and %2 and leaves the %s for
    // printf.
    const auto standIn = [&](const QString& name, int exitCode) {
        QFile program(bin + '/' + name);
        EXPECT_TRUE(program.open(QIODevice::WriteOnly));
        program.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\nexit %2\n")
                          .arg(folder.filePath(name + ".txt"))
                          .arg(exitCode)
                          .toUtf8());
        program.close();
        // The script can be started by name only if it is marked executable.
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    // An empty list means that the program has not been asked yet, which is what the waits below
    // rely on.
    const auto said = [&](const QString& name) {
        QFile written(folder.filePath(name + ".txt"));
        return written.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(written.readAll()).split('\n', Qt::SkipEmptyParts)
                   : QStringList();
    };
    struct Case {
        int serviceExit;
        int openerExit;
        bool openerAsked;
        bool told;
    };
    // If the service answers, the opener is left alone. If the service fails, the opener is asked,
    // and only when that fails too is the user told.
    const Case cases[] = {{0, 0, false, false}, {1, 0, true, false}, {1, 3, true, true}};
    // The scripts' folder comes first in the search path, so they are found before the system's
    // programs of the same names, while the rest of the path stays usable.
    const test::EnvironmentStandIn path("PATH", bin.toUtf8() + ':' + qgetenv("PATH"));
    for (const Case& c : cases) {
        // The records of the case before are removed, or the waits would end at once on old
        // answers.
        QFile::remove(folder.filePath("dbus-send.txt"));
        QFile::remove(folder.filePath("xdg-open.txt"));
        standIn("dbus-send", c.serviceExit);
        standIn("xdg-open", c.openerExit);
        model().part<NoticeModel>().setFailure(std::nullopt);
        QAction* reveal = item("File", "Reveal Library in the File Manager");
        ASSERT_NE(reveal, nullptr);
        reveal->trigger();
        ASSERT_TRUE(test::waitUntil([&] { return !said("dbus-send").isEmpty(); }));
        const QStringList asked = said("dbus-send");
        EXPECT_TRUE(asked.contains("org.freedesktop.FileManager1.ShowItems"));
        // The service gets the library's folder as a file URL in full percent encoding, inside an
        // array, since it takes several items at a time.
        EXPECT_TRUE(asked.contains("array:string:" + QUrl::fromLocalFile(root).toString(QUrl::FullyEncoded)))
            << asked.join(' ').toStdString();
        if (c.openerAsked) {
            ASSERT_TRUE(test::waitUntil([&] { return !said("xdg-open").isEmpty(); }));
            EXPECT_EQ(said("xdg-open"), QStringList{QUrl::fromLocalFile(root).toString()});
        }
        const QString expected = QStringLiteral("No file manager answered to show “%1”.").arg(root);
        // Where no failure is expected the test still waits a short while for one, so that a late
        // message is caught too.
        if (c.told)
            EXPECT_TRUE(test::waitUntil([&] { return model().part<NoticeModel>().failure() == expected; }));
        else
            EXPECT_FALSE(
                test::waitUntil([&] { return model().part<NoticeModel>().failure().has_value(); }, 300));
        // Looked at last, after the waits, so that an opener started late or without need would
        // have left its record.
        EXPECT_EQ(said("xdg-open").isEmpty(), !c.openerAsked) << c.serviceExit << " " << c.openerExit;
    }
}

// Walks every item of every menu on a filled library with a selection: each one is offered only
// when it can act, and none leads to a failure of its own making.
TEST_F(MainWindowTest, EveryMenuItemDoesItsActionWithoutAnInventedFailure) {
    open({"a.jpg", "b.jpg", "c.jpg"});
    createFolder(model().library().catalog(), "Amphorae", std::nullopt);
    model().part<SortModel>().reload();
    ASSERT_TRUE(model().part<SortModel>().reloaded());
    // Not walked: the items that leave the program or the window for another program,
    // and those that ask for a file through the platform's modal file dialog.
    const QStringList outside{"Quit TESSARIN", "Reveal Library in the File Manager",
                              QString::fromUtf8("Import Metadata…")};
    // The open panels of importing answer as if cancelled.
    model().part<ImportModel>().panels = {[] { return QStringList(); },
                                          [](const QString&) { return QString(); }};
    // Items by their path of titles: a theme change builds the menus anew.
    auto walk = [&](const std::function<void(const QStringList&, QAction*)>& visit) {
        // Goes down through the submenus and passes on the raw titles with their ampersands as a
        // path, so that items of the same name in different menus stay apart.
        std::function<void(QMenu*, const QStringList&)> each = [&](QMenu* menu, const QStringList& path) {
            for (QAction* action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                if (action->menu())
                    each(action->menu(), path + QStringList{action->text()});
                else if (!outside.contains(shownText(action->text())))
                    visit(path + QStringList{action->text()}, action);
            }
        };
        window->menuBar()->refresh();
        for (QAction* top : window->menuBar()->actions())
            if (top->menu())
                each(top->menu(), {top->text()});
    };
    model().part<SortModel>().setSelection({ids[0], ids[1]});
    // The first walk keeps paths and not actions: triggering an item can rebuild the menus, and a
    // kept pointer would then lead nowhere.
    std::vector<QStringList> paths;
    walk([&](const QStringList& path, QAction*) { paths.push_back(path); });
    ASSERT_GT(paths.size(), 20u);
    for (const QStringList& wanted : paths) {
        SCOPED_TRACE(wanted.join(" › ").toStdString());
        // Each item may change the step, the selection or the failure, so all three are set back
        // before the next one is tried.
        model().part<WindowState>().setStep(Step::sort);
        model().part<SortModel>().setSelection({ids[0], ids[1]});
        model().part<NoticeModel>().setFailure(std::nullopt);
        QAction* action = nullptr;
        // Walks the menus again to find the present action for the path; the assertion after it
        // fails if an earlier item made this one vanish.
        walk([&](const QStringList& path, QAction* found) {
            if (path == wanted)
                action = found;
        });
        ASSERT_NE(action, nullptr);
        // A greyed item counts as handled: it is not offered, so it has nothing to prove.
        if (!action->isEnabled())
            continue;
        action->trigger();
        test::settle();
        const auto failure = model().part<NoticeModel>().failure();
        // Other failures are let through; only one that calls the command not available counts
        // against the item.
        EXPECT_FALSE(failure && failure->contains("not available")) << failure->toStdString();
        // Whatever sheet the item opened is closed, and a question about the originals is answered
        // by keeping them, so that neither lies over the next item.
        content().closeLightbox();
        if (model().part<TrashModel>().trash().trashAsk)
            model().part<TrashModel>().keepOriginals();
    }
    EXPECT_NE(window->menuBar()->item("File", QString::fromUtf8("New Canvas…")), nullptr);
    EXPECT_NE(window->menuBar()->item("File", QString::fromUtf8("Import Metadata…")), nullptr);
}

TEST_F(MainWindowTest, ThePhysicalArchiveShowsThePlacesTreeAndItsCommands) {
    open({"a.jpg"});
    Sidebar* sidebar = content().sidebar();
    EXPECT_TRUE(sidebar->noPlacesText()->isVisibleTo(window.get()));
    sidebar->newPlaceButton()->click();
    test::settle();
    ASSERT_TRUE(model().part<WindowState>().namePrompt());
    // std::get throws if the prompt is of another kind, so this checks the kind as well as the
    // empty fields of a new place at the top level.
    EXPECT_EQ(std::get<NamePrompts::NewPlace>(*model().part<WindowState>().namePrompt()),
              (NamePrompts::NewPlace{std::nullopt, std::nullopt}));
    content().closeLightbox();

    // A shelf inside a store, written straight into the catalogue; the places model has to reload
    // before the sidebar shows the two rows.
    const qint64 store = addPlace(model().library().catalog(), "Store", std::nullopt);
    const qint64 shelf = addPlace(model().library().catalog(), "Shelf 2", store);
    model().part<PlacesModel>().reload();
    test::settle();
    ASSERT_EQ(sidebar->placeRows().size(), 2u);
    EXPECT_FALSE(sidebar->noPlacesText()->isVisibleTo(window.get()));
    PlaceRow* row = sidebar->placeRows()[1];
    EXPECT_EQ(row->text(), "Shelf 2");
    // The shelf is one level down, so it is moved in by one step of 14 on top of the margin of 4.
    EXPECT_EQ(row->leadingPadding(), 14 + 4);
    EXPECT_EQ(Tooltip::textOf(row),
              QString::fromUtf8("No. 000002 · Store › Shelf 2 · drop objects here to move them here"));

    // Made without a parent, so the unique_ptr is the menu's sole owner and no widget deletes it a
    // second time.
    std::unique_ptr<QMenu> menu(row->makeMenu(nullptr));
    const auto titlesOf = [](QMenu* each) {
        QStringList titles;
        for (QAction* action : each->actions())
            titles << shownText(action->text());
        return titles;
    };
    // A separator has an empty text, so the empty strings in these lists stand for the lines
    // between the groups.
    const QStringList editing{QString::fromUtf8("New Place Inside…"), QString::fromUtf8("Rename…"), ""};
    const QStringList exporting{"", QString::fromUtf8("Export Inventory as CSV…"),
                                QString::fromUtf8("Export Contact Sheet…"), "", "Remove"};
    const QString label = QString::fromUtf8("Print Label…");
    const QString inside = QString::fromUtf8("Print Labels for Everything Inside…");
    const QString objects = QString::fromUtf8("Print Labels for the Objects Inside…");
    // An empty shelf without places inside: no labels for them, and it can be removed.
    EXPECT_EQ(titlesOf(menu.get()), (editing + QStringList{label} + exporting));
    EXPECT_TRUE(menu->actions().back()->isEnabled());
    QSet<QString> letters;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        // The mnemonic is the letter behind the ampersand; it is compared in small letters,
        // because upper and lower case are the same key.
        const qsizetype at = action->text().indexOf(QLatin1Char('&'));
        ASSERT_GE(at, 0) << shownText(action->text()).toStdString() << " has a mnemonic";
        EXPECT_FALSE(letters.contains(action->text().mid(at + 1, 1).toLower()))
            << action->text().toStdString();
        letters << action->text().mid(at + 1, 1).toLower();
    }
    {
        model().part<PlacesModel>().moveObjects({ids.front()}, shelf);
        test::settle();
        // The first menu was made while the shelf was empty, so new ones are made here to take in
        // the object moved since.
        std::unique_ptr<QMenu> filled(sidebar->placeRows()[1]->makeMenu(nullptr));
        EXPECT_EQ(titlesOf(filled.get()), (editing + QStringList{label, objects} + exporting));
        EXPECT_FALSE(filled->actions().back()->isEnabled()) << "a shelf holding objects stays";
        // The store has no object of its own, yet it offers labels for objects and cannot be
        // removed: what lies on the shelf inside counts for it too.
        std::unique_ptr<QMenu> parent(sidebar->placeRows()[0]->makeMenu(nullptr));
        EXPECT_EQ(titlesOf(parent.get()), (editing + QStringList{label, inside, objects} + exporting));
        EXPECT_FALSE(parent->actions().back()->isEnabled());
    }
    EXPECT_FALSE(sidebar->sharePlacesButton()->isVisibleTo(window.get())) << "shown only while shared";
    // The second entry is Rename, as the list of titles above shows; the first menu still works,
    // since it belongs to the same shelf.
    menu->actions()[1]->trigger();
    ASSERT_TRUE(model().part<WindowState>().namePrompt());
    EXPECT_EQ(std::get<NamePrompts::RenamePlace>(*model().part<WindowState>().namePrompt()),
              (NamePrompts::RenamePlace{shelf, "Shelf 2"}));
    content().closeLightbox();
    test::settle();

    sidebar->placeRows()[1]->click();
    test::settle();
    // A click on a place narrows the grid through the query, as a click on a collection does, but
    // by the place's id.
    EXPECT_EQ(model().part<SortModel>().grid().query.placeID, shelf);
    EXPECT_TRUE(sidebar->placeRows()[1]->isActive());

    sidebar->placeRows()[0]->chevron()->click();
    test::settle();
    EXPECT_EQ(sidebar->placeRows().size(), 1u) << "folding the store hides its shelf";
}

} // namespace
