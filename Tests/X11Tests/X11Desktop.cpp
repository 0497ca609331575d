/*
 * Drives the real program on an X server through xdotool, xwininfo and xprop, and keeps a second,
 * unseen window of the same library in this process to tell where things lie. TestLibrary fills a
 * home folder with a library, RunningApp starts the program on it and finds its window, and
 * Layout, built on first request at that window's size, turns names and indexes into points. Those
 * points are relative to the window, and RunningApp adds the window's place on the screen before
 * it moves the pointer. The two windows share the library but not their state, so a test repeats
 * on the Layout what it did in the program, or the points no longer fit.
 */
#include "X11Desktop.h"

#include "TessarinUI/Kit/MenuText.h"

#include "EnvironmentStandIn.h"
#include "Pictures/PictureFixtures.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Library/LibraryLocation.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/RecordTab/RecordTab.h"
#include "TessarinUI/Sidebar/FolderTreeRow.h"
#include "TessarinUI/Sidebar/Sidebar.h"
#include "TessarinUI/Sort/SortGrid.h"
#include "TessarinUI/Sort/SortView.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/MenuBar.h"
#include "TessarinUI/Window/Session.h"
#include "TestPatience.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QThread>
#include <QThreadPool>
#include <QWheelEvent>

namespace tessarin::x11 {

// Gives only the standard output. A program that cannot be started or overruns the time gives an
// empty string, as one that prints nothing does, and a failing exit code is not reported.
QString run(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString xdotool(const QStringList& arguments) {
    return run(QStringLiteral("xdotool"), arguments);
}

// The condition is asked before the clock is read, so it is tried at least once. Events are
// handled between tries, which lets the unseen window in this process load and lay itself out
// while a test waits.
bool eventually(const std::function<bool()>& condition, int timeoutMs) {
    const qint64 limit = test::patient(timeoutMs);
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > limit)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(40);
    }
    return true;
}

// Unlike eventually, this handles no events, so the unseen window stands still meanwhile, and the
// time is taken as given, without test::patient. With zero milliseconds the condition is not asked
// and the answer is true.
bool throughout(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        if (!condition())
            return false;
        QThread::msleep(50);
    }
    return true;
}

// The area is in window coordinates and is cut from both pictures, so both windows must have the
// same size. Pixels count only when exactly equal in colour.
bool drawnAlike(const QImage& real, const QImage& unseen, const QRect& area) {
    const QImage drawn = real.convertToFormat(QImage::Format_RGB32);
    const QImage expected = unseen.convertToFormat(QImage::Format_RGB32).copy(area);
    // The real window may show the same row a few pixels higher or lower, so nine vertical offsets
    // are tried, from 4 up to 4 down.
    for (int lift = -4; lift <= 4; ++lift) {
        const QImage shown = drawn.copy(area.translated(0, lift));
        int same = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                same += shown.pixel(x, y) == expected.pixel(x, y);
        // More than nine tenths must agree: an area of 400 by 20 has 8000 pixels and needs at
        // least 7201 equal ones. The rest leaves room for small differences such as a caret or a
        // hover.
        if (same > shown.width() * shown.height() * 9 / 10)
            return true;
    }
    return false;
}

void startWindowManager() {
    // The static runs this once per test process, however many programs are started. The QProcess
    // is not deleted, as its destructor would kill openbox under the programs that follow.
    static QProcess* openbox = [] {
        auto* process = new QProcess;
        process->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        process->waitForStarted(5000);
        // Ready once it publishes the desktops of the screen.
        eventually([] { return !xdotool({QStringLiteral("get_num_desktops")}).trimmed().isEmpty(); }, 10000);
        return process;
    }();
    Q_UNUSED(openbox);
}

TestLibrary::TestLibrary(int photographs) {
    // The folder is needed before fill makes its own, because the pictures are saved into it
    // first.
    QDir(home_.path()).mkpath("photos");
    QStringList files;
    for (int i = 0; i < photographs; ++i) {
        const QString path =
            home_.filePath(QStringLiteral("photos/sherd-%1.jpg").arg(i + 1, 2, 10, QChar('0')));
        // The seed follows the index, so each photograph is a different scene: sherd-01.jpg is
        // drawn from seed 3, sherd-02.jpg from seed 4.
        test::save(test::drawScene(unsigned(i + 3), 640, 480), path, "[Q=90]");
        files << path;
    }
    fill(files, {});
}

TestLibrary::TestLibrary(const QStringList& photographs,
                         const std::function<void(TessarinLibrary&)>& prepare) {
    fill(photographs, prepare);
}

// Both constructors end here. The import comes before prepare, so that prepare finds the objects
// already in the catalogue, and everything is done before a RunningApp can be given the library.
void TestLibrary::fill(const QStringList& photographs, const std::function<void(TessarinLibrary&)>& prepare) {
    root_ = home_.filePath(QStringLiteral("Library"));
    for (const char* sub : {"config", "data", "cache", "runtime", "photos"})
        QDir(home_.path()).mkpath(sub);
    // The XDG rules want the runtime folder open to its owner alone, and RunningApp names this one
    // as XDG_RUNTIME_DIR.
    QFile::setPermissions(home_.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto library = TessarinLibrary::open(root_, true);
    LibraryLocation::writeMarker(root_);
    importFiles(*library, photographs, std::nullopt);
    collection_ = createFolder(library->catalog(), QStringLiteral("Amphorae"), std::nullopt);
    if (prepare)
        prepare(*library);
}

// The catalogue is opened afresh for each call, next to the running program, so a test can ask
// again and again until an edit made in the window has been stored.
SqlValue TestLibrary::value(const QString& sql, const SqlArgs& args) const {
    const auto db = Database::openSingle(QDir(root_).filePath(Catalog::fileName));
    return db->read([&](Connection& connection) { return connection.fetchValue(sql, args); });
}

// Ordered by id, so that a test can pair the objects with lists of its own by position.
std::vector<qint64> TestLibrary::objects() const {
    const auto db = Database::openSingle(QDir(root_).filePath(Catalog::fileName));
    std::vector<qint64> ids;
    for (const SqlValue& id : db->read([](Connection& connection) {
             return connection.fetchColumn(QStringLiteral("SELECT id FROM objects ORDER BY id"));
         }))
        ids.push_back(id.toInt());
    return ids;
}

void TestLibrary::describe(qint64 id, const QString& field, const QString& value) const {
    const auto db = Database::openSingle(QDir(root_).filePath(Catalog::fileName));
    db->write([&](Connection& connection) { setMetadata(connection, id, field, value); });
}

qint64 TestLibrary::addPlace(const QString& name) const {
    const auto db = Database::openSingle(QDir(root_).filePath(Catalog::fileName));
    // The number is one above the highest in use, and 1 in an empty table, where max gives null
    // and coalesce turns it into 0. The id is read on the same connection inside the same write,
    // as it belongs to that connection's last insert.
    return db->write([&](Connection& connection) {
        connection.execute(QStringLiteral("INSERT INTO places (uid, number, name) VALUES (?, "
                                          "(SELECT coalesce(max(number), 0) + 1 FROM places), ?)"),
                           {QStringLiteral("x11place%1").arg(name.size()), name});
        return connection.lastInsertRowId();
    });
}

// Reads the settings file under the folder that RunningApp passes as XDG_CONFIG_HOME. A key that
// is not in the file gives an invalid QVariant.
QVariant TestLibrary::setting(const QString& key) const {
    QSettings settings(home_.filePath("config/tessarin/tessarin.ini"), QSettings::IniFormat);
    return settings.value(key);
}

// The unseen window keeps its settings in layout.ini, apart from the program's own file, so
// neither changes the other's. The library is named in a map handed to the Session, which leaves
// this process's environment as it is.
Layout::Layout(const TestLibrary& library, QSize windowSize)
    : defaults_(std::make_unique<UserDefaults>(library.home() + "/layout.ini")) {
    QMap<QString, QString> environment;
    environment.insert(LibraryLocation::environmentKey, library.root());
    session_ = std::make_unique<Session>(*defaults_, environment);
    window_ = std::make_unique<MainWindow>(*session_, *defaults_);
    // Set before show: Qt then lays the window out and counts it as visible without putting it on
    // the screen. The lookups below rest on isVisible, and screenshots of the real window stay
    // free of it.
    window_->setAttribute(Qt::WA_DontShowOnScreen);
    window_->resize(windowSize);
    window_->show();
    // Folder rows and cards arrive after the window is shown, and the points asked for later are
    // taken from them. A library without objects waits here until the time is up.
    eventually([this] {
        ContentView* content = window_->content();
        return content && !content->sidebar()->folderRows().empty() &&
               !session_->model()->part<SortModel>().grid().rows.empty();
    });
    QCoreApplication::processEvents();
}

// The window and the model go, then the work they started ends, before the test's library folder goes.
Layout::~Layout() {
    // The window was built on the session and goes before it.
    window_.reset();
    session_.reset();
    QThreadPool::globalInstance()->waitForDone(int(test::patient(60000)));
}

// Works only while the sort step is shown, as the grid belongs to that step's view. The cell's
// centre is in the viewport's coordinates and is mapped to the window's.
QPoint Layout::card(int index) const {
    const auto* sort = dynamic_cast<SortView*>(window_->content()->stepView());
    const SortGrid* grid = sort->grid();
    return grid->viewport()->mapTo(window_.get(), grid->cellRect(index).center().toPoint());
}

// Takes the same index as card, so a test can click a card and then look up that object in the
// catalogue.
qint64 Layout::cardId(int index) const {
    return session_->model()->part<SortModel>().grid().rows.at(size_t(index)).id();
}

QPoint Layout::folderRow(int index) const {
    const QWidget* row = window_->content()->sidebar()->folderRows().at(size_t(index));
    return row->mapTo(window_.get(), row->rect().center());
}

QPoint Layout::allObjectsRow() const {
    const QWidget* row = window_->content()->sidebar()->allObjectsRow();
    return row->mapTo(window_.get(), row->rect().center());
}

// Titles are compared as shownText gives them, not by the action's raw text. A null point means
// that no menu has this title.
QPoint Layout::menuTitle(const QString& title) const {
    MenuBar* bar = window_->menuBar();
    for (QAction* action : bar->actions())
        if (shownText(action->text()) == title)
            return bar->mapTo(window_.get(), bar->actionGeometry(action).center());
    return {};
}

AppModel& Layout::model() {
    return *session_->model();
}

QPoint Layout::button(const QString& text) const {
    // A choice made a moment ago may still wait to be laid out.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    // The point is the middle of the part that can be seen, so a button half scrolled away is
    // still hit. One scrolled out entirely gives a null point, which tells a caller to go on
    // scrolling.
    for (QAbstractButton* each : window_->findChildren<QAbstractButton*>())
        if ((shownText(each->text()) == text || each->accessibleName().startsWith(text)) &&
            each->isVisible() && !each->visibleRegion().isEmpty())
            return each->mapTo(window_.get(), each->visibleRegion().boundingRect().center());
    return {};
}

void Layout::scrollToTops() {
    for (QScrollArea* area : window_->findChildren<QScrollArea*>())
        area->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
}

void Layout::scrollToBottoms() {
    for (QScrollArea* area : window_->findChildren<QScrollArea*>())
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
}

// Positive notches scroll down and negative ones up, as in RunningApp::wheel, so the same number
// moves both windows the same way. Nothing happens at a point outside every scrolled area.
void Layout::wheel(QPoint inWindow, int notches) {
    // A wheel event sent by hand goes to its receiver alone: it is given to the scrolled area under
    // the point, which a real one reaches by going up from the widget under the pointer.
    QScrollArea* area = nullptr;
    for (QWidget* each = window_->childAt(inWindow); each && !area; each = each->parentWidget())
        area = qobject_cast<QScrollArea*>(each);
    if (!area)
        return;
    QWidget* viewport = area->viewport();
    const QPointF at = viewport->mapFrom(window_.get(), inWindow);
    // One wheel event per notch, as the X server sends one per click of the wheel.
    for (int i = 0; i < std::abs(notches); ++i) {
        // Qt counts 120 for a notch, positive when the wheel turns away from the user, hence the
        // reversed sign: 2 notches send two events of -120.
        QWheelEvent turn(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, notches < 0 ? 120 : -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &turn);
    }
    QCoreApplication::processEvents();
}

namespace {

// A spot in the left margin of the scrolled area round `inside`; a null point without one.
QPoint marginAround(QWidget* inside, const QWidget& window) {
    // Only the nearest scrolled area counts. The spot lies 3 pixels in from its left edge and
    // halfway down. A null widget skips the loop and gives the null point, which panelMargin
    // relies on when there is no record tab.
    for (QWidget* each = inside; each; each = each->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(each)) {
            const QWidget* viewport = area->viewport();
            return viewport->mapTo(&window, QPoint(3, viewport->height() / 2));
        }
    return {};
}

} // namespace

QPoint Layout::marginOf(const QString& objectName) const {
    for (QWidget* named : window_->findChildren<QWidget*>(objectName))
        if (named->isVisible())
            return marginAround(named, *window_);
    return {};
}

QImage Layout::picture() const {
    // Changes still waiting in the event queue are laid out first, or the picture would show the
    // state before them.
    QCoreApplication::processEvents();
    return window_->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QStringList Layout::texts(const QString& objectName) const {
    QCoreApplication::processEvents();
    for (QWidget* named : window_->findChildren<QWidget*>(objectName)) {
        if (!named->isVisible())
            continue;
        QList<QLabel*> labels = named->findChildren<QLabel*>();
        // Sorted by top edge within the named widget, so the texts read from top to bottom. The
        // stable sort keeps labels of equal height in the order findChildren gave them.
        std::stable_sort(labels.begin(), labels.end(), [named](QLabel* a, QLabel* b) {
            return a->mapTo(named, QPoint()).y() < b->mapTo(named, QPoint()).y();
        });
        QStringList found;
        for (const QLabel* label : labels)
            if (label->isVisible())
                found << label->text();
        return found;
    }
    return {};
}

// Brings the unseen window to the object and tab that the real one was led to by clicks. For the
// record tab it waits until the title field can be seen; for other tabs the condition holds at
// once.
void Layout::openOn(qint64 id, EditTab tab) {
    session_->model()->part<SortState>().openOn(id, tab);
    eventually([&] { return !named(QStringLiteral("field:title")).isNull() || tab != EditTab::record; },
               4000);
    QCoreApplication::processEvents();
}

// Takes the middle of the visible part, and gives a null point when the widget is hidden or
// scrolled out of view.
QPoint Layout::named(const QString& objectName) const {
    for (QWidget* each : window_->findChildren<QWidget*>(objectName))
        if (each->isVisible() && !each->visibleRegion().isEmpty())
            return each->mapTo(window_.get(), each->visibleRegion().boundingRect().center());
    return {};
}

namespace {

// The widget that takes the keys for the widget with this name: its line editor, or the button with
// this text beside it.
QWidget* focusTarget(const QWidget& window, const QString& objectName, const QString& buttonText) {
    QWidget* named = nullptr;
    // A form read again leaves its old fields hidden until they are deleted.
    for (QWidget* each : window.findChildren<QWidget*>(objectName))
        if (each->isVisibleTo(&window))
            named = each;
    if (!named)
        return nullptr;
    if (!buttonText.isEmpty()) {
        // The button is sought among everything under the field's parent, since it stands beside
        // the field and not inside it. Without a match the result is null, not the field.
        for (QAbstractButton* button : named->parentWidget()->findChildren<QAbstractButton*>())
            if (button->text() == buttonText)
                return button;
        return nullptr;
    }
    // In a field made of several widgets the inner line editor holds the focus. A widget that is
    // itself a line editor has none inside and is returned as it is.
    if (auto* line = named->findChild<QLineEdit*>())
        return line;
    return named;
}

} // namespace

QPoint Layout::panelMargin() const {
    return marginAround(window_->findChild<RecordTab*>(), *window_);
}

// Counts the presses of Tab from one widget to another by walking the unseen window's focus chain,
// and remembers in tabbed_ where they end for followTabs. It gives -1 when either widget, the
// panel or a way between them is missing.
int Layout::tabsToward(const QString& from, const QString& to, const QString& buttonText) {
    auto* record = window_->findChild<RecordTab*>();
    if (!record)
        return -1;
    record->refresh();
    // Fields replaced by the refresh wait for deferred deletion, which processEvents alone may not
    // deliver. Sending it here takes them out of the focus chain before it is walked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QScrollArea* panel = nullptr;
    for (QWidget* each = record; each && !panel; each = each->parentWidget())
        panel = qobject_cast<QScrollArea*>(each);
    QWidget* start = focusTarget(*window_, from, {});
    QWidget* target = focusTarget(*window_, to, buttonText);
    if (!start || !target || !panel)
        return -1;
    // The caller scrolls the real panel to its top as well, so both start from the same place.
    panel->verticalScrollBar()->setValue(0);
    int tabs = 0;
    QWidget* last = start;
    // The chain is a ring, so coming back to the start means the target was not met.
    for (QWidget* each = start->nextInFocusChain(); each != start; each = each->nextInFocusChain()) {
        if (each == target) {
            // For a button the walk ends at the last Tab stop before it. With one stop between
            // start and target, a field takes 2 presses and a button 1, which leaves the focus on
            // that stop. The target is tested before the focus policy, so a button that Tab passes
            // over is found too.
            tabbed_ = buttonText.isEmpty() ? target : last;
            return buttonText.isEmpty() ? tabs + 1 : tabs;
        }
        // Tab passes over hidden and disabled widgets and those without Tab focus, so they do not
        // count as presses.
        if ((each->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !each->isVisibleTo(window_.get()) ||
            !each->isEnabled())
            continue;
        ++tabs;
        last = each;
    }
    return -1;
}

// Scrolls the unseen panel as Qt scrolls the real one when Tab moves the focus to a widget out of
// sight. It is called after tabsToward, once the keys have been sent; points read before it may be
// out of date.
void Layout::followTabs() {
    if (!tabbed_)
        return;
    for (QWidget* each = tabbed_; each; each = each->parentWidget())
        if (auto* panel = qobject_cast<QScrollArea*>(each)) {
            panel->ensureWidgetVisible(tabbed_);
            break;
        }
    QCoreApplication::processEvents();
}

QPoint Layout::buttonBeside(const QString& objectName, const QString& text) const {
    for (QWidget* each : window_->findChildren<QWidget*>(objectName))
        for (QAbstractButton* button : each->parentWidget()->findChildren<QAbstractButton*>())
            if (button->text() == text && !button->visibleRegion().isEmpty())
                return button->mapTo(window_.get(), button->rect().center());
    return {};
}

// Does not throw on failure: the reason is left in problem_, and the caller has to ask before
// using the window.
RunningApp::RunningApp(const TestLibrary& library) : library_(library) {
    startWindowManager();
    QProcessEnvironment environment = test::environmentWithStandIns();
    const QString home = library.home();
    // Home and the XDG folders all point into the test's own folder, so the program neither reads
    // nor writes the settings of the user running the tests.
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/config");
    environment.insert("XDG_DATA_HOME", home + "/data");
    environment.insert("XDG_CACHE_HOME", home + "/cache");
    environment.insert("XDG_RUNTIME_DIR", home + "/runtime");
    environment.insert(LibraryLocation::environmentKey, library.root());
    // Forces the X11 platform, as xdotool must find the window even when the tests are started
    // from a Wayland session.
    environment.insert("QT_QPA_PLATFORM", "xcb");
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // TESSARIN_APP_PROGRAM in the environment runs these tests on another build of the program.
    process_.start(qEnvironmentVariable("TESSARIN_APP_PROGRAM", QStringLiteral(TESSARIN_APP_PROGRAM)), {});
    if (!process_.waitForStarted(5000)) {
        problem_ = process_.errorString();
        return;
    }
    const QString pid = QString::number(process_.processId());
    eventually(
        [&] {
            // With --all a window has to match both the process and the exact title, where xdotool
            // would otherwise accept either. The first match is kept as the main window.
            window_ = xdotool({"search", "--all", "--onlyvisible", "--pid", pid, "--name", "^TESSARIN$"})
                          .split('\n', Qt::SkipEmptyParts)
                          .value(0);
            return !window_.isEmpty();
        },
        30000);
    // Tells a program that has ended, with its exit code, from one still running without a visible
    // window, for which the ids of its windows, hidden ones included, are listed.
    if (window_.isEmpty()) {
        problem_ = process_.state() == QProcess::NotRunning
                       ? QStringLiteral("the program ended with %1").arg(process_.exitCode())
                       : QStringLiteral("no window of the program is visible: ") +
                             xdotool({"search", "--all", "--pid", pid, "--name", "."}).simplified();
        return;
    }
    // A pointer left resting over the window would raise a tooltip a few seconds in.
    xdotool({"mousemove", "0", "0"});
    // Keys are later sent without naming a window, so they go to whichever is active. This window
    // must have the focus first.
    xdotool({"windowactivate", window_});
    eventually([&] { return xdotool({"getactivewindow"}).trimmed() == window_; });
    // The launch card lies over the window for its first three seconds and takes the first click.
    QElapsedTimer greeting;
    greeting.start();
    eventually([&] { return greeting.elapsed() > 3600; });
}

RunningApp::~RunningApp() {
    // A program that has already quit is left alone. Otherwise it is asked to end and gets five
    // seconds before it is killed, so it does not outlive the test.
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }
}

QRect RunningApp::geometry() const {
    // Where the X server shows the window's own area, inside the window manager's frame (xdotool
    // counts the frame's offset in twice for a framed window).
    QRect rect;
    // Asked anew on each call, so the points follow a window that has moved. If xwininfo prints
    // nothing, the rectangle stays empty at 0, 0.
    for (const QString& line : run(QStringLiteral("xwininfo"), {"-id", window_}).split('\n')) {
        const QString value = line.section(':', 1).trimmed();
        if (line.contains("Absolute upper-left X:"))
            rect.moveLeft(value.toInt());
        else if (line.contains("Absolute upper-left Y:"))
            rect.moveTop(value.toInt());
        else if (line.trimmed().startsWith("Width:"))
            rect.setWidth(value.toInt());
        else if (line.trimmed().startsWith("Height:"))
            rect.setHeight(value.toInt());
    }
    return rect;
}

Layout& RunningApp::layout() {
    // The size is taken once, at the first call. A later moveAndResize does not reach this window,
    // and its points then no longer match the real one.
    if (!layout_)
        layout_ = std::make_unique<Layout>(library_, geometry().size());
    return *layout_;
}

// A negative y is allowed and lands in the frame above the window's own area.
QPoint RunningApp::onScreen(QPoint inWindow) const {
    return geometry().topLeft() + inWindow;
}

void RunningApp::key(const QString& keys) {
    // Each word becomes a key of its own, pressed in turn: "Down Down Right" is three presses,
    // while "ctrl+a" is one chord.
    xdotool(QStringList{"key", "--clearmodifiers", "--delay", "60"} + keys.split(' '));
}

// Goes to the active window at 40 ms a character. A text that takes longer than run's time limit
// is cut off, as xdotool is then killed.
void RunningApp::type(const QString& text) {
    // "--" ends the options: a text may begin with a minus.
    xdotool({"type", "--delay", "40", "--", text});
}

namespace {

// Moves the pointer to `at` by way of a point beside it, so that the move is seen even when the
// pointer rests there already (a window that opened under it has not been told where it is).
QStringList moveTo(QPoint at) {
    // The result is the start of a longer xdotool command: the callers add their button steps, and
    // one run of xdotool carries out the whole chain in order.
    return {"mousemove", QString::number(at.x() - 3), QString::number(at.y() - 3), "sleep", "0.05",
            "mousemove", QString::number(at.x()),     QString::number(at.y()),     "sleep", "0.05"};
}

} // namespace

void RunningApp::click(QPoint inWindow, int button, int times) {
    // Repeated clicks come 80 ms apart, close enough for two of them to count as a double click.
    xdotool(moveTo(onScreen(inWindow)) + QStringList{"click", "--repeat", QString::number(times), "--delay",
                                                     "80", QString::number(button)});
}

void RunningApp::hover(QPoint inWindow) {
    xdotool(moveTo(onScreen(inWindow)));
}

void RunningApp::drag(QPoint from, QPoint to) {
    const QPoint start = onScreen(from);
    const QPoint end = onScreen(to);
    QStringList steps = moveTo(start) + QStringList{"mousedown", "1"};
    // Small steps, each given time to arrive, as a hand moves: the drag starts, crosses the window
    // and hovers over the target before the button is let go.
    constexpr int count = 16;
    for (int i = 1; i <= count; ++i) {
        // From x 100 to x 260 the first step stops at 110, and the sixteenth exactly at the end,
        // about 0.8 seconds after the press.
        const QPoint at = start + (end - start) * i / count;
        steps << "sleep"
              << "0.05"
              << "mousemove" << QString::number(at.x()) << QString::number(at.y());
    }
    // After a rest on the target one more small move gives it a fresh drag event at its place, and
    // another rest lets it answer before the button is released.
    steps << "sleep"
          << "0.3"
          << "mousemove" << QString::number(end.x() + 2) << QString::number(end.y()) << "sleep"
          << "0.3"
          << "mouseup"
          << "1";
    xdotool(steps);
}

void RunningApp::wheel(QPoint inWindow, int notches) {
    // X has no wheel events here but buttons: 4 turns up and 5 turns down, one click per notch.
    xdotool(moveTo(onScreen(inWindow)) + QStringList{"click", "--repeat", QString::number(std::abs(notches)),
                                                     "--delay", "30", notches < 0 ? "4" : "5"});
}

// Menus and dialogs count as windows, so tests compare with the number taken before opening one.
// The unseen window belongs to the test's process and is not counted.
int RunningApp::visibleWindows() const {
    return int(xdotool({"search", "--onlyvisible", "--pid", QString::number(process_.processId())})
                   .split('\n', Qt::SkipEmptyParts)
                   .size());
}

QImage RunningApp::screenshot() const {
    const QRect at = geometry();
    // Grabs the screen at the window's place and not the window itself, so menus or other windows
    // lying over it are in the picture.
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), at.width(), at.height()).toImage();
}

QColor RunningApp::pixel(QPoint inWindow) const {
    const QPoint at = onScreen(inWindow);
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

void RunningApp::moveAndResize(const QRect& to) {
    // xdotool does not wait here for the window manager to carry out either request, so the new
    // geometry may appear only a moment later.
    xdotool({"windowsize", window_, QString::number(to.width()), QString::number(to.height())});
    xdotool({"windowmove", window_, QString::number(to.x()), QString::number(to.y())});
}

// Gives xprop's whole line, name included. For a property that is not set the line holds no equals
// sign, and frame and maximized then find nothing in it.
QString RunningApp::property(const QString& name) const {
    return run(QStringLiteral("xprop"), {"-id", window_, "-notype", name});
}

QMargins RunningApp::frame() const {
    // "_NET_FRAME_EXTENTS = 1, 1, 22, 4": left, right, top, bottom.
    const QStringList sides = property(QStringLiteral("_NET_FRAME_EXTENTS")).section('=', 1).split(',');
    if (sides.size() != 4)
        return {};
    // QMargins takes left, top, right, bottom, so the middle two change places: "1, 1, 22, 4"
    // becomes left 1, top 22, right 1, bottom 4.
    return QMargins(sides[0].trimmed().toInt(), sides[2].trimmed().toInt(), sides[1].trimmed().toInt(),
                    sides[3].trimmed().toInt());
}

bool RunningApp::maximized() const {
    const QString state = property(QStringLiteral("_NET_WM_STATE"));
    return state.contains("_NET_WM_STATE_MAXIMIZED_VERT") && state.contains("_NET_WM_STATE_MAXIMIZED_HORZ");
}

// The height is half the top frame above the window's own area: with a top of 22 the click lands
// at y -11.
void RunningApp::doubleClickTitleBar() {
    // Left of the middle, clear of the title text's own place in a narrow window.
    click(QPoint(geometry().width() / 3, -frame().top() / 2), 1, 2);
}

bool RunningApp::quit() {
    key(QStringLiteral("ctrl+q"));
    // A program that fails on its way out (a fault while it takes itself down) has not quit.
    return process_.waitForFinished(static_cast<int>(test::patient(30000))) &&
           process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
}

QImage RunningApp::saveScreen(const QString& name) const {
    QImage shot = screenshot();
    // Waits until two screenshots in a row are equal, so that the window has finished drawing;
    // tests also use this as a pause before the next click. If it never comes to rest, the latest
    // picture is saved all the same.
    eventually([&] {
        QImage again = screenshot();
        const bool same = again == shot;
        shot = again;
        return same;
    });
    const QString folder = QStringLiteral(TESSARIN_TEST_OUTPUT_DIR) + "/screens";
    QDir().mkpath(folder);
    shot.save(folder + "/" + name + ".png");
    return shot;
}

} // namespace tessarin::x11
