#pragma once

#include "TessarinCatalog/Database/Connection.h"

#include <QImage>
#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

namespace tessarin {
class AppModel;
class TessarinLibrary;
enum class EditTab;
class MainWindow;
class Session;
class UserDefaults;
} // namespace tessarin

namespace tessarin::x11 {

// Runs a program to its end (at most `timeoutMs`) and gives what it printed; empty on failure.
QString run(const QString& program, const QStringList& arguments, int timeoutMs = 5000);
// Runs xdotool with these arguments.
QString xdotool(const QStringList& arguments);

// Asks `condition` again and again, keeping this program's events flowing, until it holds or the
// time (stretched for a slower build) is up; says whether it held.
bool eventually(const std::function<bool()>& condition, int timeoutMs = 8000);
// Whether `condition` holds at every look for `milliseconds`.
bool throughout(const std::function<bool()>& condition, int milliseconds);

// Whether the real window draws the area as the unseen one does, nine pixels in ten the same; the real
// one may stand a few pixels higher or lower (a notice line lifts it a little).
bool drawnAlike(const QImage& real, const QImage& unseen, const QRect& area);

// Waits for the openbox window manager, started once for the whole program.
void startWindowManager();

// A home folder and a library in it with a few drawn photographs imported and one empty
// collection, "Amphorae"; the catalogue is read through its own connection.
class TestLibrary {
public:
    explicit TestLibrary(int photographs = 6);
    // The library with these photographs imported, in their order, and `prepare` run on it after.
    explicit TestLibrary(const QStringList& photographs,
                         const std::function<void(TessarinLibrary&)>& prepare = {});
    const QString& root() const { return root_; }
    QString home() const { return home_.path(); }
    qint64 collection() const { return collection_; }
    SqlValue value(const QString& sql, const SqlArgs& args = {}) const;
    // The objects in the order their photographs were imported.
    std::vector<qint64> objects() const;
    // Writes a record field as the program would, before the program starts.
    void describe(qint64 id, const QString& field, const QString& value) const;
    // Adds a place of the physical archive at the top of the tree, before the program starts.
    qint64 addPlace(const QString& name) const;
    // The user defaults the program keeps in this home.
    QVariant setting(const QString& key) const;

private:
    void fill(const QStringList& photographs, const std::function<void(TessarinLibrary&)>& prepare);

    QTemporaryDir home_;
    QString root_;
    qint64 collection_ = 0;
};

// Where the window's parts lie: the same window laid out in this program, unseen, at the size of
// the real one. Positions are relative to the window's top-left corner.
class Layout {
public:
    Layout(const TestLibrary& library, QSize windowSize);
    ~Layout();
    QPoint card(int index) const;
    qint64 cardId(int index) const;
    QPoint folderRow(int index) const;
    QPoint allObjectsRow() const;
    QPoint menuTitle(const QString& title) const;
    // The unseen window's model, to bring it to the state the real one reached by the same steps.
    AppModel& model();
    // The centre of the shown button whose text is `text` or whose accessible name begins with it; a
    // null point while none is shown.
    QPoint button(const QString& text) const;
    // Scrolls every scrolled area of the window to its top, as the wheel does in the real one.
    void scrollToTops();
    // Scrolls every scrolled area of the window to its end.
    void scrollToBottoms();
    // Turns the wheel by `notches` over the point, as RunningApp::wheel does in the real window.
    void wheel(QPoint inWindow, int notches);
    // A spot in the left margin of the scrolled area that holds the widget with this object name,
    // where the wheel scrolls the area and nothing else; a null point while none is shown.
    QPoint marginOf(const QString& objectName) const;
    // The unseen window as it is drawn now.
    QImage picture() const;
    // The texts of the labels inside the shown widget with this object name, top to bottom.
    QStringList texts(const QString& objectName) const;
    // Opens the object on this tab of the edit step, as the real window is after the same steps.
    void openOn(qint64 id, EditTab tab);
    // The centre of the shown widget with this object name; a null point while none is shown.
    QPoint named(const QString& objectName) const;
    // A spot in the side panel's margin where the wheel scrolls the panel and nothing else.
    QPoint panelMargin() const;
    // How many presses of Tab lead from the field with the first object name, the panel at its
    // top, to the field with the second, or until the button with `buttonText` beside it is in
    // sight (then to the last field before it); the record is read again first.
    int tabsToward(const QString& from, const QString& to, const QString& buttonText = {});
    // Scrolls the panel to the field the Tabs reached, as the real one follows the focus.
    void followTabs();
    // The centre of the button with this text in the same row as the widget with this object name.
    QPoint buttonBeside(const QString& objectName, const QString& text) const;

private:
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<MainWindow> window_;
    QPointer<QWidget> tabbed_;
};

// The real tessarin-app on the library, in the X server, found by its window.
class RunningApp {
public:
    explicit RunningApp(const TestLibrary& library);
    ~RunningApp();

    bool started() const { return !window_.isEmpty(); }
    // Why the window did not appear.
    const QString& problem() const { return problem_; }
    QRect geometry() const;
    Layout& layout();
    qint64 pid() const { return process_.processId(); }

    void key(const QString& keys);
    void type(const QString& text);
    void click(QPoint inWindow, int button = 1, int times = 1);
    void hover(QPoint inWindow);
    void drag(QPoint from, QPoint to);
    // Turns the wheel by `notches` at the point: up when negative.
    void wheel(QPoint inWindow, int notches);
    // Visible top-level windows of the program: the main window, and open menus and tooltips.
    int visibleWindows() const;
    // The window as the X server shows it now.
    QImage screenshot() const;
    QColor pixel(QPoint inWindow) const;
    void moveAndResize(const QRect& to);
    // The window manager's frame around the window: its title bar on top, its borders.
    QMargins frame() const;
    // Whether the window manager shows the window maximised.
    bool maximized() const;
    // A double click on the middle of the title bar the window manager draws.
    void doubleClickTitleBar();
    // What the X server keeps under this property of the window, as xprop writes it.
    QString property(const QString& name) const;
    // Quits through the File menu's key and waits for the end; false unless the program ended well.
    bool quit();
    // Waits until the window stops changing and saves it as `name`.png under the test output's
    // screens folder.
    QImage saveScreen(const QString& name) const;

private:
    QPoint onScreen(QPoint inWindow) const;

    const TestLibrary& library_;
    QProcess process_;
    QString window_;
    QString problem_;
    std::unique_ptr<Layout> layout_;
};

} // namespace tessarin::x11
