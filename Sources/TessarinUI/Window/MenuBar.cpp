/*
 * Builds the menus once per menu bar and afterwards keeps their titles and enabled states current.
 * The build methods add the items and, for those that depend on state, store a rule in a list;
 * items with a changeable key are stored with their bare title. refresh() then rewrites the titles
 * and runs the rules, after changes of step, selection, open object, shortcuts or focus, and
 * before a menu opens. The items act through the model's parts, while settings, theme, problem
 * report and About go through callbacks given by the owner. Without a model the bar still works,
 * with fewer items.
 */
#include "TessarinUI/Window/MenuBar.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinUI/Kit/MenuText.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/TextFocus.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Menus/TreatAsAnglesSheet.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CardMenuActions.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/Import/ImportModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Places/MapState.h"
#include "TessarinUI/Model/Record/RecordThemes.h"
#include "TessarinUI/Model/Settings/ShortcutAction.h"
#include "TessarinUI/Model/Settings/ShortcutStore.h"
#include "TessarinUI/Model/ShowInFiles.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Model/Trash/TrashModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QApplication>
#include <QKeyEvent>

namespace tessarin {

namespace {

// The trash key of the Sort step, as the key monitor takes it.
QString trashKeyText() {
    // Display text only. The item gets no shortcut of its own, since the key itself is handled by
    // the key monitor.
    return QKeySequence(Qt::CTRL | Qt::Key_Backspace).toString(QKeySequence::NativeText);
}

} // namespace

// The hint is part of the title and registers no shortcut. An action without a key gives an empty
// string, so its title stands alone; otherwise two spaces and the key in brackets follow it.
QString keyHint(ShortcutAction action) {
    const KeyCombo combo = ShortcutStore::shared().combo(action);
    if (combo.key.isEmpty())
        return {};
    return "  (" + label(combo) + ")";
}

QKeySequence sidebarKey() {
    return QKeySequence(Qt::Key_F9);
}

// The model may be null, in which case nothing is subscribed to and the items that need a library
// are left out. The menus have to exist before the final refresh(), which fills in the trash title
// and sets the first enabled states.
MenuBar::MenuBar(AppModel* model, Actions actions, QWidget* parent)
    : QMenuBar(parent), model_(model), actions_(std::move(actions)) {
    build();
    if (model_) {
        // The titles and enabled states hang on the step, the selection and the open object only.
        auto* once = new OncePerTurn(this, [this] { refresh(); });
        scheduleOnFields(once, model_->part<WindowState>(), {WindowState::Field::step});
        scheduleOnFields(once, model_->part<SortModel>(),
                         {SortModel::Field::selection, SortModel::Field::openObject});
    }
    // The store is shared and can outlive this bar, which is replaced when the window rebuilds.
    // Naming this object as context ends the connection with it.
    connect(&ShortcutStore::shared(), &ShortcutStore::changed, this, [this] { refresh(); });
    // Cut, Copy and Paste follow the focus into and out of text fields.
    connect(qApp, &QApplication::focusChanged, this, [this] { refresh(); });
    refresh();
}

// The order of the calls is the order of the titles in the bar.
void MenuBar::build() {
    buildFile();
    buildEdit();
    buildView();
    buildObject();
    buildLibrary();
    buildHelp();
    // The search goes through all levels, so submenus refresh before opening too. The Escape
    // filter below is put on the top menus alone; in a submenu Escape keeps Qt's own behaviour.
    for (QMenu* each : findChildren<QMenu*>())
        connect(each, &QMenu::aboutToShow, this, [this] { refresh(); });
    for (QAction* title : actions())
        if (title->menu())
            title->menu()->installEventFilter(this);
}

bool MenuBar::eventFilter(QObject* watched, QEvent* event) {
    // Escape closes a menu altogether, as on this desktop: the keys go back to the view that had
    // them, instead of the menu bar keeping them for moving between its titles.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        if (auto* menu = qobject_cast<QMenu*>(watched)) {
            menu->hide();
            // Reporting the key as handled keeps QMenu from seeing it, as its own handling would
            // give the keyboard back to the menu bar.
            return true;
        }
    }
    return QMenuBar::eventFilter(watched, event);
}

// Compares the text as shown, so a title is asked for without its mnemonic mark: "File", not
// "&File". An unknown title gives null.
QMenu* MenuBar::menu(const QString& title) const {
    for (QAction* action : actions())
        if (action->menu() && shownText(action->text()) == title)
            return action->menu();
    return nullptr;
}

// Searches the named menu and then its submenus, with a stack in place of recursion. A submenu's
// own title can be the match, because it is compared before its contents are queued. The stack
// takes the last submenu first: under Object, Colour Label is searched before Rating and Rating
// before Flag, which matters if a title occurs twice.
QAction* MenuBar::item(const QString& menuTitle, const QString& title) const {
    const QMenu* found = menu(menuTitle);
    if (!found)
        return nullptr;
    std::vector<const QMenu*> menus{found};
    while (!menus.empty()) {
        const QMenu* each = menus.back();
        menus.pop_back();
        for (QAction* action : each->actions()) {
            if (shownText(action->text()) == title)
                return action;
            if (action->menu())
                menus.push_back(action->menu());
        }
    }
    return nullptr;
}

void MenuBar::buildFile() {
    QMenu* file = addMenu(QStringLiteral("&File"));
    if (model_) {
        // Capturing this local reference by reference binds the lambdas to the AppModel itself, so
        // they stay valid after the method returns. The model does have to live as long as the
        // items can be triggered.
        AppModel& model = *model_;
        // Nothing is created here; the item sets a prompt in the window state. The canvas item
        // below does the same and also passes the selection, read at the click and not when the
        // menu was built.
        auto* newCollection = file->addAction(QStringLiteral("&New Collection…"), [&model] {
            model.part<WindowState>().setNamePrompt(NamePrompts::NewCollection{});
        });
        newCollection->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
        auto* newCanvas = file->addAction(QStringLiteral("New &Canvas…"), [&model] {
            model.part<WindowState>().setNamePrompt(NamePrompts::NewCanvas{selectionInGridOrder(model)});
        });
        newCanvas->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_N));
        file->addSeparator();
        auto* importItem = file->addAction(QString::fromUtf8("&Import Pictures…"), [&model] {
            // The import is given the folder Sort is showing at the moment of the click.
            model.part<ImportModel>().pickAndImport(model.part<SortModel>().grid().query.folderID);
        });
        importItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
        file->addSeparator();
        file->addAction(QStringLiteral("&Reveal Library in the File Manager"),
                        [&model] { showInFiles(model, {model.library().root()}, model.library().root()); });
        file->addSeparator();
        file->addAction(QString::fromUtf8("Import &Metadata…"),
                        [&model] { model.part<RecordThemes>().importMetadataFromFiles(); });
        // Switches to the export step; no export starts from here.
        auto* exportItem = file->addAction(QStringLiteral("&Export…"),
                                           [&model] { model.part<WindowState>().setStep(Step::export_); });
        exportItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
        file->addSeparator();
    }
    auto* quit = file->addAction(QStringLiteral("&Quit TESSARIN"), [] { QApplication::quit(); });
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void MenuBar::buildEdit() {
    QMenu* edit = addMenu(QStringLiteral("&Edit"));
    // A copy of the pointer for the lambdas, possibly null. This menu is also built in full
    // without a library, so every use of it is checked first.
    AppModel* model = model_;
    auto* undo = edit->addAction(QStringLiteral("&Undo"), [model] {
        // Text being typed keeps its own undo.
        if (!TextFocus::undo() && model)
            model->part<UndoModel>().undo();
    });
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Depends on the library being open, not on whether there is a step to undo.
    enabling_.emplace_back(undo, [model] { return model != nullptr; });
    // The model keeps no redo of its own: Redo reaches the text being typed, and nothing else.
    auto* redo = edit->addAction(QStringLiteral("&Redo"), [] { TextFocus::redo(); });
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    edit->addSeparator();
    // The desktop's own items act on the focused text field; a field takes their keys itself.
    auto inText = [] { return TextFocus::focusedTextField() != nullptr; };
    auto* cut = edit->addAction(QStringLiteral("Cu&t"), [] { TextFocus::cut(); });
    cut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    enabling_.emplace_back(cut, inText);
    auto* copy = edit->addAction(QStringLiteral("&Copy"), [] { TextFocus::copy(); });
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    enabling_.emplace_back(copy, inText);
    auto* paste = edit->addAction(QStringLiteral("&Paste"), [] { TextFocus::paste(); });
    paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    enabling_.emplace_back(paste, inText);
    // The field's text while a field has the focus, else the objects Sort shows.
    auto* all = edit->addAction(QStringLiteral("Select &All"), [model] {
        // The order matters: a focused field gets the command even in Sort. In other steps without
        // a field nothing is selected.
        if (!TextFocus::selectAll() && model && model->part<WindowState>().step() == Step::sort)
            selectEverythingInView(*model);
    });
    all->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // Mirrors the two cases the item acts on, so it is never enabled for a command that would do
    // nothing in this step. Change both together.
    enabling_.emplace_back(all, [model, inText] {
        return inText() || (model && model->part<WindowState>().step() == Step::sort);
    });
    edit->addSeparator();
    // The settings window's own item, where this desktop's programs keep it; it opens without a
    // library too, showing why none is open.
    auto* preferences = edit->addAction(QString::fromUtf8("Pr&eferences…"), [this] {
        // The callback may be unset, and calling an empty std::function throws.
        if (actions_.openSettings)
            actions_.openSettings();
    });
    preferences->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
}

void MenuBar::buildObject() {
    QMenu* object = addMenu(QStringLiteral("&Object"));
    // Without a library the title stays in the bar and its menu is empty.
    if (!model_)
        return;
    AppModel& model = *model_;
    auto inSort = [&model] { return model.part<WindowState>().step() == Step::sort; };
    // The step is part of the rule because a selection can remain while another step is shown;
    // these commands belong to Sort alone.
    auto withSelection = [&model] {
        return model.part<WindowState>().step() == Step::sort &&
               !model.part<SortModel>().grid().selection.empty();
    };

    auto* all = addHinted(object, "Select &All Objects", ShortcutAction::selectAll,
                          [&model] { selectEverythingInView(model); });
    enabling_.emplace_back(all, inSort);
    // Made without a title, since refresh() writes it from the number of selected objects. Keeping
    // the pointer is what lets refresh() find it.
    trash_ = object->addAction(QString(), [&model] { model.part<TrashModel>().trashSelection(); });
    enabling_.emplace_back(trash_, withSelection);
    object->addSeparator();

    struct Cull {
        const char* title;
        ShortcutAction action;
    };
    // Builds one submenu of culling commands. Capturing everything by reference is fine for this
    // helper, as it runs only within this method; the item handlers inside it outlive the method
    // and so take the action by value.
    auto addCulls = [&](const QString& title, std::initializer_list<Cull> items, bool separateLast) {
        QMenu* sub = object->addMenu(title);
        // The rule also covers the submenu's own title, so without a selection it cannot be opened
        // at all.
        enabling_.emplace_back(sub->menuAction(), withSelection);
        int index = 0;
        for (const Cull& item : items) {
            // The index counts up only when a separator is wanted. For the five colour labels it
            // reaches 5 at None, and the line goes in just before that item.
            if (separateLast && ++index == int(items.size()))
                sub->addSeparator();
            const ShortcutAction action = item.action;
            auto* each = addHinted(sub, QString::fromUtf8(item.title), action, [&model, action] {
                // cullOf() may give nothing for an action; the item then leaves the selection as
                // it is.
                if (const auto cull = cullOf(action))
                    model.part<SortModel>().cull(*cull);
            });
            enabling_.emplace_back(each, withSelection);
        }
    };
    addCulls(QStringLiteral("&Flag"),
             {{"&Select", ShortcutAction::pick},
              {"&Reject", ShortcutAction::reject},
              {"&Unflag", ShortcutAction::unflag}},
             false);
    addCulls(QStringLiteral("&Rating"),
             {{"&No Stars", ShortcutAction::rating0},
              {"★", ShortcutAction::rating1},
              {"★★", ShortcutAction::rating2},
              {"★★★", ShortcutAction::rating3},
              {"★★★★", ShortcutAction::rating4},
              {"★★★★★", ShortcutAction::rating5}},
             false);
    addCulls(QStringLiteral("&Colour Label"),
             {{"&Red", ShortcutAction::labelRed},
              {"&Yellow", ShortcutAction::labelYellow},
              {"&Green", ShortcutAction::labelGreen},
              {"&Blue", ShortcutAction::labelBlue},
              {"&None", ShortcutAction::labelNone}},
             true);
    object->addSeparator();
    auto* fragments = addHinted(object, "&Mark or Unmark as Fragments", ShortcutAction::fragment,
                                [&model] { CardMenu::toggleSelectionFragments(model); });
    enabling_.emplace_back(fragments, withSelection);
    auto* angles = addHinted(object, "Treat as Angles of &One Object", ShortcutAction::angles, [&model] {
        // Treating pictures as angles takes at least two. One picture brings up the notice, two or
        // more open the sheet with the first in grid order passed along separately, and an empty
        // list does nothing.
        const std::vector<qint64> ids = selectionInGridOrder(model);
        if (ids.size() == 1)
            model.part<NoticeModel>().setNotice(
                QStringLiteral("Select two or more pictures of one object to treat them as its angles."));
        else if (ids.size() >= 2)
            presentTreatAsAngles(model, ids, ids.front());
    });
    enabling_.emplace_back(angles, withSelection);
    object->addSeparator();
    auto* note = addHinted(object, "Private &Note…", ShortcutAction::cullingNote,
                           [&model] { model.part<SortState>().promptCullingNote(); });
    enabling_.emplace_back(note, withSelection);
}

// Without a library only the Appearance submenu is built, as the theme belongs to the window and
// not to the model.
void MenuBar::buildView() {
    QMenu* view = addMenu(QStringLiteral("&View"));
    if (model_) {
        AppModel& model = *model_;
        addHinted(view, "&All Objects", ShortcutAction::goToSort, [&model] {
            // Changing the step alone would leave Sort in the folder it last showed; opening no
            // folder brings back all objects.
            model.part<WindowState>().setStep(Step::sort);
            openFolder(model, std::nullopt);
        });
        addHinted(view, "Ca&nvas", ShortcutAction::goToCanvas,
                  [&model] { model.part<WindowState>().setStep(Step::canvases); });
        view->addAction(QStringLiteral("&Capture"),
                        [&model] { model.part<WindowState>().setStep(Step::capture); });
        auto* edit = view->addAction(QStringLiteral("&Edit"),
                                     [&model] { model.part<WindowState>().setStep(Step::edit); });
        // The edit step needs an open object, so the item is off until there is one.
        enabling_.emplace_back(edit,
                               [&model] { return model.part<SortModel>().grid().openObject.has_value(); });
        view->addAction(QStringLiteral("E&xport"),
                        [&model] { model.part<WindowState>().setStep(Step::export_); });
        view->addSeparator();
        auto* fit = addHinted(view, "&Fit the Photograph Again", ShortcutAction::resetView,
                              [&model] { model.part<MeasureModel>().fitPhotographAgain(); });
        // Needs both the edit step and an open object, because an object can stay open while
        // another step is shown.
        enabling_.emplace_back(fit, [&model] {
            return model.part<WindowState>().step() == Step::edit &&
                   model.part<SortModel>().grid().openObject.has_value();
        });
        auto* reset = view->addAction(QStringLiteral("&Reset the Sort View"),
                                      [&model] { model.part<SortModel>().resetSortView(); });
        enabling_.emplace_back(reset, [&model] { return model.part<WindowState>().step() == Step::sort; });
        view->addSeparator();
        auto* sidebar = addHinted(view, "Show or &Hide Sidebar", ShortcutAction::toggleSidebar, [&model] {
            auto& sidebar = model.part<SidebarModel>();
            // Reads the state at the click and sets its opposite, so the item stays right when the
            // sidebar was switched from elsewhere.
            sidebar.setSidebarShown(!sidebar.sidebar().sidebarShown);
        });
        // A fixed shortcut beside the changeable one: the title's hint shows the key from the
        // store, while this one works whatever is set there.
        sidebar->setShortcut(sidebarKey());
        view->addSeparator();
    }
    QMenu* appearance = view->addMenu(QStringLiteral("A&ppearance"));
    auto* white = appearance->addAction(QStringLiteral("&White"), [this] {
        if (actions_.setTheme)
            actions_.setTheme(QStringLiteral("light"));
    });
    // The two theme items pass the same names that are stored as the theme setting, "light" and
    // "dark", although this one is titled White.
    white->setShortcut(QKeySequence(Qt::ALT | Qt::CTRL | Qt::Key_1));
    auto* dark = appearance->addAction(QStringLiteral("&Dark"), [this] {
        if (actions_.setTheme)
            actions_.setTheme(QStringLiteral("dark"));
    });
    dark->setShortcut(QKeySequence(Qt::ALT | Qt::CTRL | Qt::Key_2));
}

void MenuBar::buildLibrary() {
    QMenu* library = addMenu(QStringLiteral("&Library"));
    if (!model_)
        return;
    AppModel& model = *model_;
    library->addAction(QStringLiteral("Show Objects on &Map"),
                       [&model] { model.part<MapState>().openMap(std::nullopt); });
    library->addSeparator();
    // The letter the Map item above already uses as its mnemonic. The string goes through
    // withMnemonic() with each pane's title in turn.
    QString taken = QStringLiteral("m");
    for (SettingsPane pane : libraryMenuPanes()) {
        const QString text = withMnemonic(title(pane) + QStringLiteral("…"), taken);
        // The pane is captured by value because the loop variable is gone by the time of the
        // click. The focus is set before the settings open, so that a window made by this call
        // finds the wanted pane already named.
        QAction* item = library->addAction(text, [this, &model, pane] {
            model.part<WindowState>().setSettingsFocus(pane);
            if (actions_.openSettings)
                actions_.openSettings();
        });
        // Only the AI admin item carries its pane's symbol, in the application's text colour: a theme
        // switch has set that by the time it is announced, the menu's own palette follows later.
        if (pane == SettingsPane::aiAdmin)
            restyle(library, [item, pane] {
                item->setIcon(
                    Symbols::pixmap(symbol(pane), 16, QApplication::palette().color(QPalette::WindowText)));
            });
    }
}

void MenuBar::buildHelp() {
    QMenu* help = addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("&Keyboard Shortcuts"), [this] {
        // The settings can be opened without a library, but then there is no window state to hold
        // the wanted pane.
        if (model_)
            model_->part<WindowState>().setSettingsFocus(SettingsPane::shortcuts);
        if (actions_.openSettings)
            actions_.openSettings();
    });
    help->addAction(QStringLiteral("Report a &Problem…"), [this] {
        if (actions_.openProblemReport)
            actions_.openProblemReport();
    });
    help->addSeparator();
    help->addAction(QStringLiteral("&About TESSARIN"), [this] {
        if (actions_.openAbout)
            actions_.openAbout();
    });
}

// Keeps the bare title next to the item so that refresh() can put title and hint together again.
// Appending to the shown text would add another hint at every refresh. The item is returned for
// callers that attach a rule or a shortcut.
QAction* MenuBar::addHinted(QMenu* menu, const QString& title, ShortcutAction action,
                            std::function<void()> run) {
    QAction* item = menu->addAction(title + keyHint(action), this, std::move(run));
    hinted_.push_back({item, title, action});
    return item;
}

// Works everything out from the current state and keeps nothing between calls, so it may run at
// any time and any number of times.
void MenuBar::refresh() {
    // A shortcut changed in the settings shows in the menus at once.
    for (const Hinted& each : hinted_)
        each.item->setText(each.title + keyHint(each.action));
    // The trash item exists only when the Object menu was built with a model.
    if (trash_ && model_) {
        const auto count = model_->part<SortModel>().grid().selection.size();
        const QString hint = "  (" + trashKeyText() + ")";
        // None or one selected gives "Move to Trash" with the key, three give "Move 3 Objects to
        // Trash". With none selected the rule below disables the item, so the singular wording
        // does no harm.
        trash_->setText(count < 2 ? "Move to &Trash" + hint
                                  : "Move " + QString::number(count) + " Objects to &Trash" + hint);
    }
    // The rules run on each pass, also before every menu opens, so they should stay cheap and
    // change nothing.
    for (const auto& [action, enabled] : enabling_)
        action->setEnabled(enabled());
}

} // namespace tessarin
