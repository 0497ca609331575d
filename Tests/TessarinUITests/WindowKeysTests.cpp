// The main window as it runs for a user (not drawn for a still picture): who has the keys, the
// app-wide keys, menus, sheets, drops on collection rows, the kept window place and the Edit step.
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Places/PlaceEdits.h"
#include "TessarinCore/AiAdmin/AIAdminChannel.h"
#include "TessarinUI/Archive/RetractBox.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Import/ImportOverlay.h"
#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/TextDrop.h"
#include "TessarinUI/Kit/TextFocus.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Measure/MeasureStage.h"
#include "TessarinUI/Menus/LabelPrinting.h"
#include "TessarinUI/Menus/RenameManySheet.h"
#include "TessarinUI/Menus/TreatAsAnglesSheet.h"
#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/Collections/CollectionPresets.h"
#include "TessarinUI/Model/Collections/ProcedureForm.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Import/ImportModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Places/MapState.h"
#include "TessarinUI/Model/Settings/ShortcutStore.h"
#include "TessarinUI/Model/Sidebar/PlacesModel.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Trash/TrashModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/Model/Window/ReferenceCardForm.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/ObjectTab/AddModelLinkSheet.h"
#include "TessarinUI/Panels/BadgeSheetView.h"
#include "TessarinUI/RecordTab/AddCustomFieldSheet.h"
#include "TessarinUI/RecordTab/ExifLightbox.h"
#include "TessarinUI/RecordTab/FindSpotMap.h"
#include "TessarinUI/Shared/CommitField.h"
#include "TessarinUI/Sidebar/ContactSheetView.h"
#include "TessarinUI/Sidebar/FolderTreeRow.h"
#include "TessarinUI/Sidebar/Sidebar.h"
#include "TessarinUI/Sort/SortGrid.h"
#include "TessarinUI/Sort/SortView.h"
#include "TessarinUI/Sort/TrashAskOverlay.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/Header.h"
#include "TessarinUI/Window/KeyMonitor.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/MenuBar.h"
#include "TessarinUI/Window/NamePromptView.h"
#include "TessarinUI/Window/Session.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>
#include <map>

using namespace tessarin;

namespace {

// Every key a press in the window may go to, with who holds it: the enabled items of the menu bar,
// the enabled actions of shown widgets, the shown enabled buttons with a key, and the enabled
// shortcuts of shown widgets (those of a widget and its children only while the focus is inside).
std::multimap<QString, QString> liveKeys(MainWindow& window) {
    // A multimap keeps one entry for each owner, so two owners of the same key stay visible as two
    // entries.
    std::multimap<QString, QString> keys;
    // The portable spelling is the same in every language, so equal keys compare equal as text.
    // Empty sequences are left out, or all actions without a key would seem to share one.
    const auto hold = [&](const QList<QKeySequence>& sequences, const QString& owner) {
        for (const QKeySequence& key : sequences)
            if (!key.isEmpty())
                keys.emplace(key.toString(QKeySequence::PortableText), owner);
    };
    // The items' enabled state is brought up to date first, because disabled items are skipped
    // below.
    window.menuBar()->refresh();
    // The walk calls itself for submenus, which a plain lambda held in auto cannot do by its own
    // name, hence the std::function.
    std::function<void(QMenu*, const QString&)> menu = [&](QMenu* shown, const QString& path) {
        for (QAction* action : shown->actions()) {
            if (action->menu())
                menu(action->menu(), path + " › " + action->text());
            else if (action->isEnabled() && action->shortcutContext() != Qt::WidgetShortcut)
                hold(action->shortcuts(), path + " › " + action->text());
        }
    };
    for (QAction* top : window.menuBar()->actions())
        if (top->menu())
            menu(top->menu(), top->text());
    // Menus and the menu bar are passed over because their actions were gathered above; counting
    // them again would make every menu key look held twice.
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisible() || qobject_cast<QMenu*>(widget) || widget == window.menuBar())
            continue;
        // An action meant for its own widget alone does not compete for keys pressed elsewhere in
        // the window, so it is left out.
        for (QAction* action : widget->actions())
            if (action->isEnabled() && action->shortcutContext() != Qt::WidgetShortcut)
                hold(action->shortcuts(),
                     QString::fromLatin1(widget->metaObject()->className()) + " action " + action->text());
        // A button has a single key. One without a key gives an empty sequence, which hold drops.
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isEnabled())
            hold({button->shortcut()},
                 QString::fromLatin1(button->metaObject()->className()) + " \"" + button->text() + "\"");
    }
    for (QShortcut* shortcut : window.findChildren<QShortcut*>()) {
        // A shortcut acts on behalf of its parent, so it counts while that parent is a shown
        // widget.
        const QWidget* owner = qobject_cast<QWidget*>(shortcut->parent());
        if (!shortcut->isEnabled() || !owner || !owner->isVisible())
            continue;
        const QWidget* focus = QApplication::focusWidget();
        // isAncestorOf is false for the widget itself, so the case where the owner has the focus
        // needs its own comparison.
        if (shortcut->context() == Qt::WidgetWithChildrenShortcut && !(focus && owner->isAncestorOf(focus)) &&
            focus != owner)
            continue;
        if (shortcut->context() == Qt::WidgetShortcut && focus != owner)
            continue;
        hold(shortcut->keys(), QString::fromLatin1(owner->metaObject()->className()) + " shortcut");
    }
    return keys;
}

// The keys held by more than one owner, each with its owners: Qt calls such a key ambiguous and
// gives it to none of them.
QStringList keysHeldTwice(MainWindow& window) {
    const std::multimap<QString, QString> keys = liveKeys(window);
    QStringList twice;
    // upper_bound jumps past all entries of the current key, so each key is looked at once however
    // many owners it has.
    for (auto at = keys.begin(); at != keys.end(); at = keys.upper_bound(at->first)) {
        if (keys.count(at->first) < 2)
            continue;
        QStringList owners;
        for (auto [from, to] = keys.equal_range(at->first); from != to; ++from)
            owners << from->second;
        twice << at->first + ": " + owners.join(", ");
    }
    return twice;
}

// The tests share one window over one library. The window refers to the session and to the
// defaults, so the session has to be made first and to outlive it.
class WindowKeysTest : public ::testing::Test, protected test::WindowFixture {
protected:
    void open(int objects = 4, const QString& theme = "light") {
        root = pinnedLibrary();
        QStringList names;
        // The files are numbered from 1 while ids counts from 0, so ids[0] is the object of
        // sherd-1.jpg.
        for (int i = 1; i <= objects; ++i)
            names << QStringLiteral("sherd-%1.jpg").arg(i);
        ids = test::addObjects(root, names);
        // The theme is stored before the window is built, since the window takes it from the
        // defaults.
        defaults->setValue("theme", theme);
        session = std::make_unique<Session>(*defaults, environment);
        // A failed ASSERT here returns from open and not from the test that called it.
        ASSERT_NE(session->model(), nullptr);
        window = std::make_unique<MainWindow>(*session, *defaults);
        window->resize(1280, 800);
        window->show();
        // The tests read the application's focus widget, which is set in an active window. The
        // wait below does not fail by itself: after two seconds the setup goes on either way.
        window->activateWindow();
        ASSERT_TRUE(model().part<SortModel>().reloaded());
        test::waitUntil([&] { return window->isActiveWindow(); }, 2000);
        test::settle();
    }
    AppModel& model() { return *session->model(); }
    ContentView& content() { return *window->content(); }

    // A key pressed as the window system delivers it: to the widget with the focus.
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        // The event is sent straight to the widget, past Qt's matching of shortcuts and menu keys.
        // What acts on it is the widget or a filter that sees the event. Without a focus widget
        // the window takes it.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QKeyEvent event(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(target, &event);
        test::settle();
    }
    // The same through Qt's whole key path, where shortcuts and menu keys are matched first.
    void click(int key, Qt::KeyboardModifiers mods) {
        // Keys that belong to a menu item or a shortcut need this way in; sent by press they would
        // not trigger it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                        Qt::Key(key), mods);
        test::settle();
    }

    QString root;
    std::vector<qint64> ids;
    // Members are destroyed in reverse order, so the window goes before the session it uses.
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
};

TEST_F(WindowKeysTest, TheGridHasTheKeysAtStartAndAfterASheetCloses) {
    open();
    EXPECT_EQ(QApplication::focusWidget(), content().stepView());
    // The arrow picks a card and the digit is a key of the grid; the checks below show that one
    // card is selected and that the digit was not typed into the search box.
    press(Qt::Key_Right);
    press(Qt::Key_3, Qt::NoModifier, "3");
    EXPECT_EQ(model().part<SortModel>().grid().selection.size(), 1u);
    EXPECT_TRUE(content().header()->searchBox()->text().isEmpty());

    model().part<WindowState>().setNamePrompt(NamePrompts::NewCollection{});
    test::settle();
    // The cast gives null if some other sheet is open, which the next line turns into a clear
    // failure.
    auto* prompt = dynamic_cast<NamePromptView*>(content().lightbox()->content());
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), prompt->field()) << "typing must go into the prompt's field";
    press(Qt::Key_Escape);
    EXPECT_FALSE(content().isLightboxOpen());
    // Closing the sheet must hand the focus back, or the grid's keys would be dead until the next
    // click.
    EXPECT_EQ(QApplication::focusWidget(), content().stepView());
}

TEST_F(WindowKeysTest, TheAppearanceKeysChangeTheThemeOnceTheirMenuActionHasReturned) {
    open();
    struct Case {
        int key;
        const char* title;
        const char* theme;
    };
    // The window starts light, so dark comes first; that way both cases are real changes.
    for (const Case& c : {Case{Qt::Key_2, "Dark", "dark"}, Case{Qt::Key_1, "White", "light"}}) {
        SCOPED_TRACE(c.title);
        // The pointer turns null by itself when the menu bar is destroyed, which a theme change
        // does as it rebuilds the window.
        QPointer<MenuBar> bar = window->menuBar();
        bar->refresh();
        QAction* action = bar->item("View", c.title);
        ASSERT_NE(action, nullptr);
        // Connected after the menu's own handler: runs once that handler has returned.
        bool barLivedThrough = false;
        // If the rebuild happened inside the action's own handler, the bar would already be gone
        // here and the action's code would go on running in a destroyed object.
        QObject::connect(action, &QAction::triggered, [&] { barLivedThrough = !bar.isNull(); });
        // The window just rebuilt may not have the keys back yet.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        click(c.key, Qt::AltModifier | Qt::ControlModifier);
        EXPECT_TRUE(barLivedThrough);
        EXPECT_EQ(window->themeName(), c.theme);
        // From here on the bar must be asked for again, as the one held above may no longer exist.
        ASSERT_NE(window->menuBar(), nullptr);
        EXPECT_NE(window->menuBar()->item("View", c.title), nullptr);
    }
}

TEST_F(WindowKeysTest, TakeBackLeavesWhatTheUserUndidAndTypedAfterTheAssistant) {
    open(2);
    const qint64 id = ids.front();
    AIAdminModel& admin = model().part<AIAdminModel>();
    // Each call carries the same session name, so the changes count as the work of one session
    // that could be taken back together.
    const auto write = [&](const QString& tool, std::map<QString, QString> args) {
        args["_session"] = "relay-1";
        const auto response = admin.aiAdminWrite(AIAdminChannel::Request{tool, std::move(args)});
        EXPECT_TRUE(response.ok) << response.error.value_or("").toStdString();
        return QJsonDocument::fromJson(response.result.value_or("").toUtf8()).object();
    };
    // Through the relay: a title, a material and a type, then a change to every object, confirmed.
    write("update_metadata", {{"id", QString::number(id)},
                              {"fields", R"({"title":"Amphora","material":"Clay","object_type":"Vessel"})"}});
    // The first call for all objects changes nothing yet and returns a code; the second one, with
    // that code, carries the change out.
    const QString code = write("bulk_update", {{"fields", R"({"period":"Roman"})"}})["confirm"].toString();
    write("bulk_update", {{"confirm", code}});
    // The three fields count one each and the confirmed change to every object counts as one,
    // which makes 4 and so four presses of Ctrl+Z below.
    EXPECT_EQ(admin.undoable(), 4);
    const auto stored = [&](const QString& field) {
        const auto values = metadataValues(model().library().catalog(), id);
        const auto found = values.find(field);
        return found == values.end() ? QString() : found->second;
    };

    // Edit › Undo four times, from the grid.
    for (int step = 0; step < 4; ++step)
        click(Qt::Key_Z, Qt::ControlModifier);
    // The title came with the first call and the period with the last, so both being empty shows
    // that the undo went through the whole row.
    EXPECT_EQ(stored("title"), "");
    EXPECT_EQ(stored("period"), "");
    EXPECT_EQ(admin.undoable(), 0) << "changes undone are not offered to be taken back";

    // A title typed by hand in the Record tab.
    model().part<SortState>().openOn(id, EditTab::record);
    test::settle();
    CommitField* title = nullptr;
    test::waitUntil(
        [&] {
            // Other fields with the same name may exist while hidden; typing has to go to the one
            // on screen.
            for (CommitField* each : window->findChildren<CommitField*>("field:title"))
                if (each->isVisible())
                    title = each;
            return title != nullptr;
        },
        5000);
    ASSERT_NE(title, nullptr);
    QTest::mouseClick(title->editor(), Qt::LeftButton);
    // The typing below goes to the focus widget, so the test stops here if the click did not bring
    // the focus to the field.
    ASSERT_EQ(QApplication::focusWidget(), title->editor());
    QTest::keyClicks(QApplication::focusWidget(), "Handle fragment");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    test::settle();
    ASSERT_EQ(stored("title"), "Handle fragment");

    // Library › AI admin… shows no take-back; taking every session back changes nothing.
    window->menuBar()->refresh();
    QAction* pane = window->menuBar()->item("Library", QString::fromUtf8("AI admin…"));
    ASSERT_NE(pane, nullptr);
    pane->trigger();
    test::settle();
    QStringList offered;
    // The pane may be a window of its own, so all top-level windows are searched, and just buttons
    // in sight count.
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QPushButton* button : top->findChildren<QPushButton*>())
            if (top->isVisible() && button->isVisible() && button->text().startsWith("Take Back"))
                offered << button->text();
    EXPECT_TRUE(offered.isEmpty()) << offered.join(", ").toStdString();
    // The title was once written by the assistant and now holds the user's words. A take-back that
    // went by the field alone would wipe them.
    admin.aiUndoEverySession();
    EXPECT_EQ(stored("title"), "Handle fragment");
}

TEST_F(WindowKeysTest, TheAppWideKeysActFromAnyViewButNotInText) {
    open();
    struct Case {
        const char* what;
        Step from;
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        std::function<bool(AppModel&)> acted;
    };
    // The sidebar is shown again before each case, so finding it hidden means that this case's key
    // folded it.
    auto sidebarHidden = [](AppModel& m) { return !m.part<SidebarModel>().sidebar().sidebarShown; };
    // Each case names the step it starts from, the key with the text it types, and a test of the
    // model. The text for Ctrl+A is the control character 1, which is what such a key press
    // carries.
    const std::vector<Case> cases{
        {"g goes to all objects", Step::canvases, Qt::Key_G, Qt::NoModifier, "g",
         [](AppModel& m) {
             return m.part<WindowState>().step() == Step::sort && !m.part<SortModel>().grid().query.folderID;
         }},
        {"c goes to the canvas", Step::sort, Qt::Key_C, Qt::NoModifier, "c",
         [](AppModel& m) { return m.part<WindowState>().step() == Step::canvases; }},
        {"Tab folds the sidebar in Sort", Step::sort, Qt::Key_Tab, Qt::NoModifier, "\t", sidebarHidden},
        {"Tab folds the sidebar on the canvas", Step::canvases, Qt::Key_Tab, Qt::NoModifier, "\t",
         sidebarHidden},
        {"Ctrl+A selects every card", Step::sort, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)),
         [this](AppModel& m) { return m.part<SortModel>().grid().selection.size() == ids.size(); }},
    };
    // Sidebar, selection and step are set afresh for every case, so that no case passes on what
    // the one before it left behind.
    for (const Case& c : cases) {
        model().part<SidebarModel>().setSidebarShown(true);
        model().part<SortModel>().setSelection({});
        model().part<WindowState>().setStep(c.from);
        test::settle();
        press(c.key, c.mods, c.text);
        EXPECT_TRUE(c.acted(model())) << c.what;
    }

    // Keys that pass on: Tab outside Sort and Canvas, Shift+Tab, Ctrl+A outside Sort.
    model().part<SidebarModel>().setSidebarShown(true);
    model().part<SortModel>().setSelection({});
    model().part<WindowState>().setStep(Step::export_);
    test::settle();
    // In Export neither key has an app-wide meaning, so the sidebar stays and nothing gets
    // selected.
    press(Qt::Key_Tab, Qt::NoModifier, "\t");
    press(Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
    EXPECT_TRUE(model().part<SidebarModel>().sidebar().sidebarShown);
    EXPECT_TRUE(model().part<SortModel>().grid().selection.empty());
    model().part<WindowState>().setStep(Step::sort);
    test::settle();
    // Qt reports Shift+Tab as a key of its own, Backtab, so it has to be told apart from Tab by
    // more than its modifier.
    press(Qt::Key_Backtab, Qt::ShiftModifier, "\t");
    EXPECT_TRUE(model().part<SidebarModel>().sidebar().sidebarShown);

    // In the search field the keys are text.
    QLineEdit* search = content().header()->searchBox()->findChild<QLineEdit*>();
    ASSERT_NE(search, nullptr);
    search->setFocus();
    test::settle();
    press(Qt::Key_C, Qt::NoModifier, "c");
    // The letter goes into the field and Tab does what it does among fields: it adds no text and
    // leaves the sidebar alone.
    press(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_EQ(model().part<WindowState>().step(), Step::sort);
    EXPECT_EQ(search->text(), "c");
    EXPECT_TRUE(model().part<SidebarModel>().sidebar().sidebarShown);
}

// The step keys act also while a card covers the window, the originals question or the import card,
// and the card stays; the keys the card moves and presses with (Tab, Space) stay the card's, so Tab
// goes on to its next button and leaves the sidebar beneath alone.
TEST_F(WindowKeysTest, TheStepKeysActUnderACardThatKeepsTabForItsButtons) {
    open(3);
    // The question about originals comes up for an object that has an original file of its own, so
    // the first object is given one.
    const QString original = test::giveOwnOriginal(model().library().catalog(), folder, ids.front());
    ASSERT_FALSE(original.isEmpty());
    model().part<SortModel>().setSelection({ids.front()});
    model().part<TrashModel>().trashSelection();
    ASSERT_TRUE(test::waitUntil([&] { return model().part<TrashModel>().trash().trashAsk.has_value(); }));
    test::settle();
    // Counts the focus as the card's when it lies on something inside the card; with no card or no
    // focus the answer is no.
    const auto keysIn = [](QWidget* card) {
        return card && QApplication::focusWidget() && card->isAncestorOf(QApplication::focusWidget());
    };
    struct Card {
        const char* what;
        std::function<QWidget*()> shown;
        std::function<void()> close;
        bool twoButtons;
    };
    // The cards are fetched through functions, so every use asks the window for the card it holds
    // at that moment instead of keeping a pointer.
    const Card cards[] = {
        {"the originals question", [&]() -> QWidget* { return content().trashAsk(); },
         [&] { model().part<TrashModel>().keepOriginals(); }, true},
        {"the import card", [&]() -> QWidget* { return content().importOverlay(); },
         [&] { model().part<ImportModel>().setImportSheet(std::nullopt); }, false},
    };
    for (const Card& card : cards) {
        SCOPED_TRACE(card.what);
        // The originals question is already up from the trashing above; the import card is opened
        // here, after the first card has been closed.
        if (std::string(card.what) == "the import card") {
            model().part<ImportModel>().setImportSheet(ImportSheet{});
            ASSERT_TRUE(test::waitUntil([&] { return card.shown() && card.shown()->isVisible(); }));
            test::settle();
        }
        ASSERT_TRUE(keysIn(card.shown())) << "the card has the keys";
        press(Qt::Key_C, Qt::NoModifier, "c");
        EXPECT_EQ(model().part<WindowState>().step(), Step::canvases);
        model().part<SortModel>().setSelection({ids.back()});
        press(Qt::Key_G, Qt::NoModifier, "g");
        EXPECT_EQ(model().part<WindowState>().step(), Step::sort);
        EXPECT_FALSE(model().part<SortModel>().grid().query.folderID) << "the whole library";
        // Both step changes went on beneath the card, so this shows that neither of them closed
        // it.
        ASSERT_TRUE(card.shown() && card.shown()->isVisible()) << "the card stays over the step";

        model().part<SidebarModel>().setSidebarShown(true);
        test::settle();
        ASSERT_TRUE(keysIn(card.shown()));
        // The widget is remembered to tell a real move to another button from a focus that merely
        // stayed inside the card.
        QWidget* before = QApplication::focusWidget();
        press(Qt::Key_Tab, Qt::NoModifier, "\t");
        EXPECT_TRUE(model().part<SidebarModel>().sidebar().sidebarShown) << "Tab is the card's";
        EXPECT_TRUE(keysIn(card.shown()));
        // The import card is not held to this, so there the focus may come back to the same place.
        if (card.twoButtons) {
            EXPECT_NE(QApplication::focusWidget(), before) << "Tab went on to the card's other button";
        }
        card.close();
        test::settle();
    }
    // Keeping the originals must leave the file on disk although its object went to the trash.
    EXPECT_TRUE(QFile::exists(original));
}

// "g" and "c" change the step and nothing else: the objects map open in Sort stays open, and shows
// again when Sort comes back.
TEST_F(WindowKeysTest, TheStepKeysLeaveTheObjectsMapOpen) {
    open(2);
    model().part<MapState>().openMap(std::nullopt);
    test::settle();
    ASSERT_TRUE(model().part<MapState>().mapOpen());
    // If the map opened with a text field in focus, "g" would be typed there instead of acting as
    // a step key.
    if (QWidget* focused = QApplication::focusWidget(); focused && TextFocus::takesText(focused))
        window->setFocus();
    test::settle();
    // The step is Sort already, so this press changes no step; it must not count as a wish to
    // leave the map.
    press(Qt::Key_G, Qt::NoModifier, "g");
    EXPECT_EQ(model().part<WindowState>().step(), Step::sort);
    EXPECT_TRUE(model().part<MapState>().mapOpen()) << "g in Sort on the whole library's map";
    press(Qt::Key_C, Qt::NoModifier, "c");
    EXPECT_EQ(model().part<WindowState>().step(), Step::canvases);
    EXPECT_TRUE(model().part<MapState>().mapOpen());
    press(Qt::Key_G, Qt::NoModifier, "g");
    EXPECT_EQ(model().part<WindowState>().step(), Step::sort);
    EXPECT_TRUE(model().part<MapState>().mapOpen());
}

TEST_F(WindowKeysTest, AStepKeyTheUserMovedActsOnItsNewKeyOnly) {
    open();
    // The shortcut store is shared by the whole process, so the last line of the test puts the key
    // back for the tests that follow.
    ShortcutStore::shared().set(KeyCombo::plain("h"), ShortcutAction::goToSort);
    model().part<WindowState>().setStep(Step::export_);
    test::settle();
    press(Qt::Key_G, Qt::NoModifier, "g");
    // The step was Export before the press, so still being there shows that the old key does
    // nothing.
    EXPECT_EQ(model().part<WindowState>().step(), Step::export_) << "g passes on once sort has another key";
    press(Qt::Key_H, Qt::NoModifier, "h");
    EXPECT_EQ(model().part<WindowState>().step(), Step::sort);
    ShortcutStore::shared().reset(ShortcutAction::goToSort);
}

TEST_F(WindowKeysTest, ThePrivateNoteKeyOpensThePromptAndReturnSavesTheNote) {
    open();
    // The first and third objects are chosen with a gap between them, so a note that spilled over
    // to a neighbour would show.
    model().part<SortModel>().setSelection({ids[0], ids[2]});
    test::settle();
    press(Qt::Key_N, Qt::NoModifier, "n");
    ASSERT_TRUE(content().isLightboxOpen());
    auto* prompt = dynamic_cast<NamePromptView*>(content().lightbox()->content());
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->title(), "Private note");
    EXPECT_EQ(prompt->note(), "Note for 2 objects (empty clears it)");
    // The letters come as text with no key code, so they can be taken as typing but not as one of
    // the window's letter keys.
    for (const QChar letter : QStringLiteral("rim"))
        press(Qt::Key_unknown, Qt::NoModifier, QString(letter));
    press(Qt::Key_Return);
    EXPECT_FALSE(content().isLightboxOpen());
    EXPECT_FALSE(model().part<NoticeModel>().failure().has_value());
    // Objects without a note are left out by the query, so the text compared below also proves
    // that no other object got one.
    const auto notes = session->model()->library().catalog().writer().read([&](Connection& db) {
        return db
            .fetchValue("SELECT group_concat(id || '=' || note, ' ') FROM objects WHERE note IS NOT NULL")
            .toText();
    });
    EXPECT_EQ(notes, QString("%1=rim %2=rim").arg(ids[0]).arg(ids[2]));

    // Opened again, the prompt starts from the first object's note.
    press(Qt::Key_N, Qt::NoModifier, "n");
    // This is a new sheet, so the pointer from the first one must not be used any more.
    prompt = dynamic_cast<NamePromptView*>(content().lightbox()->content());
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->field()->text(), "rim");
}

TEST_F(WindowKeysTest, NoKeyBelongsToTwoLiveActionsInAnyStep) {
    open(3);
    // Settles first, since the widgets and the focus that decide who holds a key change with the
    // state just set.
    const auto noKeyTwice = [&](const char* state) {
        test::settle();
        const QStringList twice = keysHeldTwice(*window);
        EXPECT_TRUE(twice.isEmpty()) << state << ": " << twice.join("; ").toStdString();
    };
    // A walk that found nothing would report no key held twice, and the test would pass without
    // having checked anything.
    ASSERT_TRUE(liveKeys(*window).count("Ctrl+Z")) << "the walk sees the menu bar's keys";
    noKeyTwice("Sort");
    model().part<SortModel>().setSelection({ids[0]});
    model().part<TrashModel>().trashSelection();
    // Trashing may stop at the question about originals; answering it lets the trash finish.
    if (model().part<TrashModel>().trash().trashAsk)
        model().part<TrashModel>().keepOriginals();
    ASSERT_EQ(model().part<TrashModel>().trash().lastTrashed, std::vector<qint64>{ids[0]});
    noKeyTwice("the trash notice shows");
    model().part<WindowState>().setBatchMetadataIDs(std::vector<qint64>{ids[1], ids[2]});
    noKeyTwice("a sheet is open");
    content().closeLightbox();
    // With an object open the steps below have something to show, and so bring their controls and
    // keys into the walk.
    model().part<SortModel>().setOpenObject(ids[1]);
    for (const Step step : {Step::canvases, Step::edit, Step::capture, Step::export_}) {
        model().part<WindowState>().setStep(step);
        noKeyTwice(toString(step).toUtf8().constData());
    }
}

// Escape, as Qt delivers it with its shortcuts matched first, closes each sheet of the window, and
// while the sheet is up no key has two owners.
TEST_F(WindowKeysTest, EscapeClosesEverySheetAndNoKeyHasTwoOwnersWhileItShows) {
    open(3);
    // The collection, the place and the shelf inside it are made first because some sheets below
    // are about them.
    const qint64 folder = createFolder(model().library().catalog(), "Amphorae", std::nullopt);
    addToFolder(model().library().catalog(), folder, {ids[0]});
    const qint64 place = addPlace(model().library().catalog(), "Store", std::nullopt);
    addPlace(model().library().catalog(), "Shelf 2", place);
    // The places were written past the model, so it reads them again before a sheet can show them.
    model().part<PlacesModel>().reload();
    struct Case {
        const char* what;
        std::function<void(AppModel&)> show;
    };
    // The cases share one window and one library and run in this order. Some change the data as
    // they go, by grouping objects as angles or linking fragments, or leave another step behind,
    // so a new case has to fit what the earlier ones left.
    const std::vector<Case> cases{
        {"the name prompt",
         [](AppModel& m) { m.part<WindowState>().setNamePrompt(NamePrompts::NewCollection{}); }},
        {"the watch settings", [](AppModel& m) { m.part<WindowState>().setWatchSettingsOpen(true); }},
        {"the batch metadata",
         [this](AppModel& m) {
             m.part<WindowState>().setBatchMetadataIDs(std::vector<qint64>{ids[0], ids[1]});
         }},
        {"the procedure entry",
         [this](AppModel& m) {
             m.part<WindowState>().setProcedureForm(ProcedureForm{"intake", {ids[0]}, std::nullopt});
         }},
        {"the reference card",
         [this](AppModel& m) {
             m.part<WindowState>().setReferenceCardForm(
                 ReferenceCardForm{ReferenceCardForm::Mode::keep, ids[0]});
         }},
        {"rename many",
         [this](AppModel& m) {
             presentRenameMany(m, {ids[0], ids[1]});
         }},
        {"treat as angles",
         [this](AppModel& m) {
             presentTreatAsAngles(m, {ids[0], ids[1]}, ids[0]);
         }},
        {"the file metadata", [this](AppModel& m) { showFileMetadata(m, ids[0]); }},
        {"a custom field", [](AppModel& m) { AddCustomFieldSheet::present(m); }},
        {"a model link", [this](AppModel& m) { AddModelLinkSheet::present(m, ids[0]); }},
        {"the find spot", [this](AppModel& m) { FindSpotMap::present(m, ids[0], std::nullopt); }},
        {"the object labels", [this](AppModel& m) { LabelPrinting::printObjectLabels(m, {ids[0]}); }},
        {"a note badge",
         [](AppModel& m) {
             m.part<SortModel>().setBadgeSheet(NoteBadge{"sherd-1.jpg", "rim"});
             presentBadgeSheet(m);
         }},
        {"the collection's metadata",
         [folder](AppModel& m) {
             m.part<WindowState>().setMetaFolder(FolderRef{folder, "Amphorae"});
         }},
        {"the contact sheet", [folder](AppModel& m) { presentContactSheetForFolder(m, folder, "Amphorae"); }},
        {"a capture fact",
         [](AppModel& m) {
             CaptureFactEdit edit;
             edit.steps = {1};
             m.part<CaptureModel>().setCaptureEditing(edit);
         }},
        {"the web archive",
         [](AppModel& m) { m.part<WindowState>().presentPanel(WindowState::ModelPanel::cloud); }},
        {"a place conflict",
         [](AppModel& m) { m.part<WindowState>().presentPanel(WindowState::ModelPanel::placeConflict); }},
        {"the angles",
         [this](AppModel& m) {
             m.part<SortModel>().setSelection({ids[1], ids[2]});
             m.part<SortState>().groupSelectionAsAngles(ids[1]);
             // The angles can be shown once the grid has read the new group; the same holds for
             // the fragment group below.
             ASSERT_TRUE(m.part<SortModel>().reloaded());
             m.part<SortModel>().showAngles(ids[1]);
         }},
        {"a fragment group",
         [this](AppModel& m) {
             // The link is written straight into the catalogue, so the grid does not know the
             // group until it is read again.
             const qint64 group = linkFragments(m.library().catalog(), {ids[0], ids[2]});
             m.part<SortModel>().reload();
             ASSERT_TRUE(m.part<SortModel>().reloaded());
             m.part<SortModel>().setOpenGroupID(group);
         }},
        {"place sharing",
         [](AppModel& m) { m.part<WindowState>().presentPanel(WindowState::ModelPanel::placeSharing); }},
        {"the place labels", [place](AppModel& m) { LabelPrinting::printLabels(m, place, true); }},
        {"the withdrawal question",
         [this](AppModel& m) {
             m.part<WindowState>().presentLightbox(
                 [&m, this](const ViewEnv& env, const LightboxClose& close) {
                     return new RetractBox(m, {ids[0]}, env, close);
                 });
         }},
        {"the canvas note prompt",
         [](AppModel& m) {
             // The step stays on the canvas, and the next case, the prompt on an object, starts
             // from there.
             m.part<WindowState>().setStep(Step::canvases);
             m.part<WindowState>().setNamePrompt(NamePrompts::CanvasAnnotation{10, 20});
         }},
        {"the canvas note prompt on an object",
         [this](AppModel& m) {
             m.part<WindowState>().setNamePrompt(NamePrompts::ObjectNoteAt{ids[0], 0.5, 0.5});
         }},
    };
    for (const Case& c : cases) {
        c.show(model());
        test::settle();
        // Without this, a sheet that never opened would pass the Escape check below.
        ASSERT_TRUE(content().isLightboxOpen()) << c.what;
        const QStringList twice = keysHeldTwice(*window);
        EXPECT_TRUE(twice.isEmpty()) << c.what << ": " << twice.join("; ").toStdString();
        // The press goes through Qt's shortcut matching, so an Escape held by two owners would
        // reach neither and the sheet would stay.
        click(Qt::Key_Escape, Qt::NoModifier);
        EXPECT_FALSE(content().isLightboxOpen())
            << c.what << " stays after Escape (focus on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none")
            << ")";
        // A sheet that ignored Escape is closed by hand, so that one failure does not spoil all
        // the cases after it.
        if (content().isLightboxOpen()) {
            content().closeLightbox();
            test::settle();
        }
    }
}

// Ctrl+W and Escape close the window's secondary windows from their focus widget.
TEST_F(WindowKeysTest, CtrlWAndEscapeCloseTheSecondaryWindows) {
    open(1);
    struct Case {
        const char* what;
        std::function<QWidget*()> show;
        int key;
        Qt::KeyboardModifiers mods;
    };
    const std::vector<Case> cases{
        {"Settings by Ctrl+W",
         [&] {
             window->openSettings();
             return window->settingsWindow();
         },
         Qt::Key_W, Qt::ControlModifier},
        {"Settings by Escape",
         [&] {
             window->openSettings();
             return window->settingsWindow();
         },
         Qt::Key_Escape, Qt::NoModifier},
        {"the problem report by Ctrl+W",
         [&] {
             window->openProblemReport();
             return window->problemReportWindow();
         },
         Qt::Key_W, Qt::ControlModifier},
        {"the problem report by Escape",
         [&] {
             window->openProblemReport();
             return window->problemReportWindow();
         },
         Qt::Key_Escape, Qt::NoModifier},
    };
    for (const Case& c : cases) {
        // Closing may delete the window, so it is held by a pointer that then turns null instead
        // of dangling.
        QPointer<QWidget> shown = c.show();
        ASSERT_NE(shown, nullptr) << c.what;
        shown->activateWindow();
        test::waitUntil([&] { return shown->isActiveWindow(); }, 2000);
        test::settle();
        // If the focus is not inside the shown window, the key goes to the window itself, so that
        // a press never lands in the main window.
        QWidget* focus = QApplication::focusWidget() && shown->isAncestorOf(QApplication::focusWidget())
                             ? QApplication::focusWidget()
                             : shown.data();
        QTest::keyClick(focus, Qt::Key(c.key), c.mods);
        test::settle();
        // Both endings count as closed: the window deleted, or just hidden for later use.
        EXPECT_TRUE(!shown || !shown->isVisible()) << c.what;
        // A window still there is closed, so that the next case starts without it even after a
        // failure.
        if (shown)
            shown->close();
        test::settle();
    }
}

TEST_F(WindowKeysTest, CtrlZTakesBackATrashByCtrlBackspace) {
    open(2);
    model().part<SortModel>().setSelection({ids[0]});
    test::settle();
    // Ctrl+Backspace and Ctrl+Z are both sent the way the menu's keys are matched, so the test
    // covers the whole path from key to model.
    click(Qt::Key_Backspace, Qt::ControlModifier);
    if (model().part<TrashModel>().trash().trashAsk)
        model().part<TrashModel>().keepOriginals();
    test::settle();
    // This makes sure the object was really trashed, as the count rising from 1 to 2 below would
    // mean nothing otherwise.
    ASSERT_EQ(model().part<TrashModel>().trash().lastTrashed, std::vector<qint64>{ids[0]});
    ASSERT_TRUE(model().part<SortModel>().reloaded());
    EXPECT_EQ(model().part<SortModel>().grid().libraryCount, 1);
    click(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(model().part<SortModel>().reloaded());
    EXPECT_EQ(model().part<SortModel>().grid().libraryCount, 2) << "the trashed object is back";
}

// Ctrl+Z takes back the typing while a text field has the focus, and the newest catalogue change
// once the focus is elsewhere.
TEST_F(WindowKeysTest, CtrlZTakesBackTheTypingFirstAndTheCatalogueChangeOutsideText) {
    open(1);
    const auto rating = [&] {
        for (const ObjectCard& card : model().part<SortModel>().grid().cards)
            if (card.id == ids[0])
                return card.rating;
        // -1 says that the card is not in the grid, for instance while a search leaves it out; it
        // differs from 0, the rating of an unrated object.
        return -1;
    };
    model().part<SortModel>().setSelection({ids[0]});
    press(Qt::Key_3, Qt::NoModifier, "3");
    // The rating is the catalogue change that Ctrl+Z must leave alone at first and take back
    // later.
    ASSERT_TRUE(test::waitUntil([&] { return rating() == 3; }));

    QLineEdit* search = content().header()->searchBox()->field();
    ASSERT_NE(search, nullptr);
    search->setFocus();
    test::settle();
    ASSERT_EQ(QApplication::focusWidget(), search);
    QTest::keyClicks(search, "amphora");
    ASSERT_EQ(search->text(), "amphora");
    click(Qt::Key_Z, Qt::ControlModifier);
    // How much of the typing one undo removes is up to the line edit, so the test asks just for a
    // change.
    EXPECT_NE(search->text(), "amphora") << "the typing is taken back";
    EXPECT_EQ(rating(), 3) << "the catalogue change stays";

    // Emptied as a user empties it, so the search the edits above typed lets every card show again.
    search->selectAll();
    press(Qt::Key_Backspace);
    ASSERT_TRUE(model().part<SortModel>().reloaded());
    // The rating is looked up among the cards, so all of them must be back before it is read
    // again.
    ASSERT_EQ(model().part<SortModel>().grid().cards.size(), ids.size());
    // Leaving the text field is what switches Ctrl+Z from the typing to the catalogue.
    content().stepView()->setFocus();
    test::settle();
    click(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(test::waitUntil([&] { return rating() == 0; })) << "outside text the rating is taken back";
}

TEST_F(WindowKeysTest, CtrlBackspaceTrashesTheSelectionInSortOnly) {
    open(3);
    // The grid has the focus and the step is right; the one thing lacking is a selection.
    press(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_TRUE(model().part<TrashModel>().trash().lastTrashed.empty())
        << "nothing selected: the key passes on";

    // Now there is a selection but the step is Export, so each of the key's two conditions is
    // tested on its own.
    model().part<SortModel>().setSelection({ids[0]});
    model().part<WindowState>().setStep(Step::export_);
    test::settle();
    press(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_TRUE(model().part<TrashModel>().trash().lastTrashed.empty()) << "outside Sort the key passes on";

    model().part<WindowState>().setStep(Step::sort);
    model().part<SortModel>().setSelection({ids[0]});
    test::settle();
    // The monitor's function is called directly with the right step and a selection, so Shift is
    // the one reason left for it to refuse. False means that the key was not taken.
    const QKeyEvent withShift(QEvent::KeyPress, Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(KeyMonitor::trashInSort(withShift, model())) << "with Shift the key is not the monitor's";
    EXPECT_TRUE(model().part<TrashModel>().trash().lastTrashed.empty());
    // The same selection without Shift is trashed, which shows that the refusal above was not due
    // to the state.
    press(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(model().part<TrashModel>().trash().lastTrashed, std::vector<qint64>{ids[0]});
}

TEST_F(WindowKeysTest, TheArrowsMoveThroughTheObjectsInEditAndTheStepShowsTheOpenOne) {
    open(3);
    // The expected names come from the grid's own order, so the arrows are checked against what
    // the user sees and not against the order of import.
    const auto& cards = model().part<SortModel>().grid().cards;
    model().part<SortModel>().setOpenObject(cards[0].id);
    model().part<WindowState>().setStep(Step::edit);
    test::settle();
    auto* edit = dynamic_cast<EditView*>(content().stepView());
    ASSERT_NE(edit, nullptr);
    // The panel is asked for on every call because it is missing while no object is open; an empty
    // name then stands for nothing shown.
    const auto shownName = [&] {
        const auto* name = edit->panel() ? edit->panel()->findChild<QLabel*>("fileName") : nullptr;
        return name ? name->text() : QString();
    };
    // The opened object's details are read in the background.
    EXPECT_TRUE(test::waitUntil([&] { return shownName() == cards[0].filename; }))
        << shownName().toStdString();
    press(Qt::Key_Right);
    // The open object changes at once with the key, while the name in the panel follows later and
    // has to be waited for.
    EXPECT_EQ(model().part<SortModel>().grid().openObject, cards[1].id);
    EXPECT_TRUE(test::waitUntil([&] { return shownName() == cards[1].filename; }))
        << shownName().toStdString();
    press(Qt::Key_Left);
    EXPECT_EQ(model().part<SortModel>().grid().openObject, cards[0].id);

    model().part<SortModel>().setOpenObject(std::nullopt);
    test::settle();
    EXPECT_EQ(edit->panel(), nullptr) << "the step explains itself without an open object";
}

TEST_F(WindowKeysTest, EscapeClosesAMenuAndGivesTheKeysBackToTheGrid) {
    open();
    QMenu* menu = window->menuBar()->menu("Object");
    ASSERT_NE(menu, nullptr);
    // The menu is opened through the menu bar, as keyboard use does, so that closing it has to
    // give the focus back as well.
    window->menuBar()->setActiveAction(menu->menuAction());
    test::settle();
    ASSERT_TRUE(menu->isVisible());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(menu, &escape);
    test::settle();
    EXPECT_FALSE(menu->isVisible());
    // After a menu closes, the menu bar could keep the focus for moving on to the next menu; then
    // the grid would not get the arrow keys.
    EXPECT_FALSE(window->menuBar()->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), content().stepView());
}

TEST_F(WindowKeysTest, RedoReachesTheFocusedTextAndNeverTheModel) {
    open();
    QLineEdit* search = content().header()->searchBox()->findChild<QLineEdit*>();
    search->setFocus();
    test::settle();
    // The letters are sent one by one as text, so the field builds up its own undo history, which
    // setText would have cleared.
    for (const char* letter : {"b", "o", "w", "l"})
        press(Qt::Key_unknown, Qt::NoModifier, letter);
    ASSERT_EQ(search->text(), "bowl");
    // The number of catalogue steps is the measure here: undoing and redoing text must leave it as
    // it is.
    const auto stepsBefore = model().part<UndoModel>().undoState().undoSteps.size();
    window->menuBar()->item("Edit", "Undo")->trigger();
    test::settle();
    EXPECT_NE(search->text(), "bowl");
    QAction* redo = window->menuBar()->item("Edit", "Redo");
    // The item has to be live directly after the undo, without the menu being opened first.
    EXPECT_TRUE(redo->isEnabled());
    redo->trigger();
    test::settle();
    EXPECT_EQ(search->text(), "bowl");
    EXPECT_EQ(model().part<UndoModel>().undoState().undoSteps.size(), stepsBefore);

    content().stepView()->setFocus();
    // The focus is now on the grid, where there is no text to redo, and triggering the item must
    // not reach the catalogue's steps instead.
    redo->trigger();
    test::settle();
    EXPECT_EQ(model().part<UndoModel>().undoState().undoSteps.size(), stepsBefore);
}

// Edit › Cut, Copy, Paste and Select All act on the text field that has the focus, as this
// desktop's programs do; without a field only Select All is live, and it selects the objects.
TEST_F(WindowKeysTest, TheEditMenusStandardItemsActOnTheFocusedField) {
    open();
    QLineEdit* search = content().header()->searchBox()->findChild<QLineEdit*>();
    ASSERT_NE(search, nullptr);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A case gives the selection as a start and a length in "amphora rim". Cut from 7 with length
    // 4 takes " rim" and leaves "amphora"; Paste over 8 with length 3 replaces "rim" by "handle".
    struct Case {
        const char* item;
        int selectFrom, selectLength;
        QString clipboardBefore;
        QString text, clipboardAfter, selected;
    };
    const std::vector<Case> cases{
        {"Copy", 0, 7, "", "amphora rim", "amphora", "amphora"},
        {"Cut", 7, 4, "", "amphora", " rim", ""},
        {"Paste", 8, 3, "handle", "amphora handle", "handle", ""},
        {"Select All", 2, 1, "kept", "amphora rim", "kept", "amphora rim"},
    };
    for (const Case& c : cases) {
        search->setFocus();
        // The text is set before the selection, because setText drops any selection in the field.
        search->setText("amphora rim");
        search->setSelection(c.selectFrom, c.selectLength);
        // The clipboard is filled before each case, so what it holds afterwards comes from this
        // item; Select All must leave "kept" there.
        clipboard->setText(c.clipboardBefore);
        test::settle();
        QAction* action = window->menuBar()->item("Edit", c.item);
        ASSERT_NE(action, nullptr) << c.item;
        EXPECT_TRUE(action->isEnabled()) << c.item;
        action->trigger();
        test::settle();
        EXPECT_EQ(search->text(), c.text) << c.item;
        EXPECT_EQ(clipboard->text(), c.clipboardAfter) << c.item;
        EXPECT_EQ(search->selectedText(), c.selected) << c.item;
        // With the field in focus even Select All is about text, so no card may become selected.
        EXPECT_TRUE(model().part<SortModel>().grid().selection.empty()) << c.item << " touched the objects";
    }

    // Ctrl+A in the field selects its text, not the cards; on the grid, the cards.
    search->setText("bowl");
    // Nothing is selected before the key, so the selection found afterwards is the work of Ctrl+A.
    search->deselect();
    test::settle();
    click(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(search->selectedText(), "bowl");
    EXPECT_TRUE(model().part<SortModel>().grid().selection.empty());
    // Emptied as a user empties it, so the search the edits above typed lets every card show again.
    search->selectAll();
    press(Qt::Key_Backspace);
    ASSERT_TRUE(model().part<SortModel>().reloaded());
    // The number of selected cards is compared with ids below, which works when the search no
    // longer holds any card back.
    ASSERT_EQ(model().part<SortModel>().grid().cards.size(), ids.size());
    content().stepView()->setFocus();
    test::settle();
    for (const char* item : {"Cut", "Copy", "Paste"})
        EXPECT_FALSE(window->menuBar()->item("Edit", item)->isEnabled()) << item << " without a field";
    // The same key as above, but with the focus on the grid it selects every object.
    click(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(model().part<SortModel>().grid().selection.size(), ids.size());
}

// F9 shows and hides the sidebar, as on this desktop; the View menu and the button's tooltip say so.
TEST_F(WindowKeysTest, F9FoldsTheSidebarInAndOut) {
    open();
    ASSERT_TRUE(model().part<SidebarModel>().sidebar().sidebarShown);
    // F9 is sent through the shortcut matching, where the View menu's keys live; two presses must
    // lead back to the start.
    click(Qt::Key_F9, Qt::NoModifier);
    EXPECT_FALSE(model().part<SidebarModel>().sidebar().sidebarShown);
    click(Qt::Key_F9, Qt::NoModifier);
    EXPECT_TRUE(model().part<SidebarModel>().sidebar().sidebarShown);
    EXPECT_TRUE(Tooltip::textOf(content().header()->sidebarToggle()).endsWith(QString::fromUtf8(" · F9")));
}

TEST_F(WindowKeysTest, MenuHintsAreWrittenTheWayThisPlatformWritesKeys) {
    open();
    // The menus still to visit are kept in a list that grows with each submenu found, so menus at
    // any depth are covered.
    std::vector<QMenu*> menus;
    for (QAction* title : window->menuBar()->actions())
        if (title->menu())
            menus.push_back(title->menu());
    int hints = 0;
    while (!menus.empty()) {
        QMenu* menu = menus.back();
        menus.pop_back();
        for (QAction* action : menu->actions()) {
            if (action->menu())
                menus.push_back(action->menu());
            // These are the signs used for keys on a Mac; none may appear in an item's text here.
            for (const QString mac : {"⌘", "⌥", "⌃", "⇧", "⌫", "⇥"})
                EXPECT_FALSE(action->text().contains(mac)) << action->text().toStdString();
            // A hint starts with two blanks and a bracket, as in "Move to Trash
            // (Ctrl+Backspace)".
            hints += action->text().contains("  (") ? 1 : 0;
        }
    }
    // The walk has to meet a fair number of hints, or the check for wrong signs would prove
    // nothing.
    EXPECT_GT(hints, 10);
    EXPECT_NE(window->menuBar()->item("View", "Show or Hide Sidebar  (Tab)"), nullptr);
    EXPECT_NE(window->menuBar()->item("Object", "Move to Trash  (Ctrl+Backspace)"), nullptr);
}

TEST_F(WindowKeysTest, ABackdropClickClosesTheSheetAndTakesTheWholeClick) {
    open();
    // A selection is made first, so that a click slipping through to the grid would be noticed by
    // its loss.
    model().part<SortModel>().setSelection({ids[1]});
    model().part<WindowState>().setNamePrompt(NamePrompts::NewCollection{});
    test::settle();
    LightboxLayer* layer = content().lightbox();
    ASSERT_NE(layer, nullptr);
    // This point near the window's corner lies on the backdrop, away from the sheet.
    const QPointF corner(8, 8);
    QMouseEvent down(QEvent::MouseButtonPress, corner, layer->mapToGlobal(corner), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(layer, &down);
    // Press and release must both be taken by the layer; a release passed on would reach the grid
    // beneath as half a click.
    EXPECT_TRUE(down.isAccepted());
    QMouseEvent up(QEvent::MouseButtonRelease, corner, layer->mapToGlobal(corner), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(layer, &up);
    EXPECT_TRUE(up.isAccepted());
    test::settle();
    EXPECT_FALSE(content().isLightboxOpen());
    EXPECT_EQ(model().part<SortModel>().grid().selection, std::set<qint64>{ids[1]});
    // The open prompt was for a new collection, so a folder in the list would mean that the click
    // had confirmed it.
    EXPECT_TRUE(model().part<SortModel>().grid().folders.empty()) << "closing is not committing";
}

TEST_F(WindowKeysTest, ObjectsDroppedOnACollectionRowJoinIt) {
    open(3);
    const qint64 folder = createFolder(session->model()->library().catalog(), "Amphorae", std::nullopt);
    // The collection was made directly in the catalogue, so the sidebar has no row for it until
    // the next read.
    model().part<SortModel>().reload();
    ASSERT_TRUE(model().part<SortModel>().reloaded());
    test::settle();
    ASSERT_EQ(content().sidebar()->folderRows().size(), 1u);
    FolderTreeRow* row = content().sidebar()->folderRows().front();

    // The lambda sees row by reference, so it uses the row set last. A drag enters before it
    // drops, and the row marks itself as a target in between; the mark has to be gone after the
    // drop.
    auto drop = [&](const QString& text) {
        std::unique_ptr<QMimeData> data(TextDrop::payload(text));
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(row, &enter);
        EXPECT_TRUE(row->isDropTarget());
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(row, &dropped);
        EXPECT_FALSE(row->isDropTarget());
        ASSERT_TRUE(model().part<SortModel>().reloaded());
        test::settle();
    };
    drop(QStringLiteral("tessarin-objects:%1,%2").arg(ids[2]).arg(ids[0]));
    // The count is read from the catalogue and not from the row, so it shows what was stored; -1
    // would mean that the collection is gone.
    const auto members = [&] {
        for (const FolderSummary& each : folders(model().library().catalog()))
            if (each.id == folder)
                return each.objectCount;
        return -1;
    };
    EXPECT_EQ(members(), 2);
    EXPECT_EQ(model().part<NoticeModel>().notice(), QString::fromUtf8("Added 2 objects to “Amphorae”"));

    // The reload after the first drop may have built new rows, so the row is fetched again.
    row = content().sidebar()->folderRows().front();
    // A collection dropped on itself and an empty list of objects are accepted as drags but change
    // nothing.
    drop(QStringLiteral("tessarin-folder:%1").arg(folder));
    drop(QStringLiteral("tessarin-objects:"));
    EXPECT_EQ(members(), 2);

    // One undo removes both objects, so the drop was a single step, and the two drops without
    // effect left no step on top of it.
    model().part<UndoModel>().undo();
    ASSERT_TRUE(model().part<SortModel>().reloaded());
    EXPECT_EQ(members(), 0);
}

TEST_F(WindowKeysTest, TheDarkThemeStylesTheGridsScrollBar) {
    // Forty objects need more height than the window has, so the scroll bar is shown; with a few
    // it would stay hidden.
    open(40, "dark");
    SortGrid* grid = dynamic_cast<SortView*>(content().stepView())->grid();
    QScrollBar* bar = grid->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    const QImage picture = bar->grab().toImage();
    // The sample lies in the middle of the bar, 3 pixels above its lower end. The grid is scrolled
    // to the top, so the handle is at the other end and the pixel belongs to the track.
    const QColor track = picture.pixelColor(picture.width() / 2, picture.height() - 3);
    EXPECT_LT(track.lightness(), 80) << track.name().toStdString();
    EXPECT_EQ(track.rgb(), Theme::dark().plate.rgb());
}

TEST_F(WindowKeysTest, TheWindowComesBackWhereItWasLeft) {
    open();
    window->setGeometry(QRect(70, 60, 1100, 700));
    // The longer wait gives the window time to take its new place and to deal with the move before
    // it is destroyed.
    test::settle(500);
    window.reset();
    // The second window gets no size or position from the test, so what it shows can come just
    // from the defaults shared with the first one.
    auto again = std::make_unique<MainWindow>(*session, *defaults);
    again->show();
    test::settle();
    EXPECT_EQ(again->geometry().size(), QSize(1100, 700));
    EXPECT_EQ(again->geometry().topLeft(), QPoint(70, 60));
}

} // namespace
