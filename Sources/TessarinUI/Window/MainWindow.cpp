/*
 * Shows one screen at a time below a menu bar, chosen from the session's state, and keeps the
 * window's geometry and theme in the user defaults. Each change of the session runs rebuild(),
 * which replaces menu bar and screen, except that a running move just gets new progress numbers.
 * The screens are handed a pointer to the window's theme, so a theme switch overwrites that object
 * in place and announces it without rebuilding. Settings, problem report and About are separate
 * windows, held by guarded pointers that turn null when the window closes.
 */
#include "TessarinUI/Window/MainWindow.h"

#include "TessarinUI/Settings/ProblemReportView.h"
#include "TessarinUI/Settings/SettingsView.h"

#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/CloseKeys.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/ThemePalette.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Window/AboutWindow.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/LaunchCard.h"
#include "TessarinUI/Window/MenuBar.h"
#include "TessarinUI/Window/Session.h"
#include "TessarinUI/Window/StartViews.h"
#include "TessarinUI/Window/WindowPlacement.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tessarin {

namespace {

const QString themeKey = QStringLiteral("theme");
// Where the window stood and how large it was when last moved or resized.
const QString geometryKey = QStringLiteral("mainWindow.geometry");

// Shows the window in `slot`, made by `make` when none is open: one of each at a time, gone when
// closed, Escape or Ctrl+W closing it.
template <typename Make> void showOnce(QPointer<QWidget>& slot, Make make) {
    // The slot is a QPointer, so it becomes null by itself when closing deletes the window, and
    // the next call makes a fresh one. An open window is only brought to the front.
    if (!slot) {
        QWidget* window = make();
        window->setAttribute(Qt::WA_DeleteOnClose);
        closeOnKeys(window);
        slot = window;
    }
    slot->show();
    slot->raise();
}

} // namespace

// The theme is initialised through themeName(), which reads defaults_; defaults_ must therefore
// stay declared before theme_.
MainWindow::MainWindow(Session& session, UserDefaults& defaults, bool isSnapshot, QWidget* parent)
    : QWidget(parent), session_(session), defaults_(defaults), isSnapshot_(isSnapshot),
      theme_(Theme::named(themeName())) {
    setWindowTitle(QStringLiteral("TESSARIN"));
    setObjectName(QStringLiteral("mainWindow"));
    setMinimumSize(960, 600);
    // A snapshot ignores the kept geometry and gets the fixed size. The same size serves when
    // nothing is stored or restoreGeometry() rejects the bytes.
    const QVariant kept = isSnapshot ? QVariant() : defaults.value(geometryKey);
    if (!kept.isValid() || !restoreGeometry(kept.toByteArray()))
        resize(1440, 900);
    // Every move or resize event restarts this timer, so a drag writes the defaults once, 400 ms
    // after its last event, and not for each step.
    keepGeometry_.setSingleShot(true);
    keepGeometry_.setInterval(400);
    connect(&keepGeometry_, &QTimer::timeout, this, [this] { saveWindowGeometry(); });
    new WindowPlacement(this);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    connect(&session, &Session::changed, this, [this] { rebuild(); });
    rebuild();
}

MainWindow::~MainWindow() {
    // A change from the last 400 ms is still waiting for the timer, which dies with the window.
    if (keepGeometry_.isActive())
        saveWindowGeometry();
    // The views read the window's colours: they go before the colours do.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    // These windows are not given this one as parent, so Qt would not delete them with it. A slot
    // that is already null makes the delete do nothing.
    delete settings_;
    delete problemReport_;
    delete about_;
}

void MainWindow::saveWindowGeometry() {
    // Move and resize events can arrive before the window is shown; a geometry from then is not
    // stored. Snapshots never write.
    if (!isSnapshot_ && isVisible())
        defaults_.setValue(geometryKey, saveGeometry());
}

void MainWindow::moveEvent(QMoveEvent*) {
    keepGeometry_.start();
}

void MainWindow::resizeEvent(QResizeEvent*) {
    keepGeometry_.start();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Saved before the close goes through: afterwards the window is hidden and
    // saveWindowGeometry() would skip it.
    saveWindowGeometry();
    QWidget::closeEvent(event);
}

QString MainWindow::themeName() const {
    return defaults_.text(themeKey).value_or(QStringLiteral("light"));
}

void MainWindow::setThemeName(const QString& name) {
    // The announcement comes last because listeners read the colours when they hear it: both
    // theme_ and the application's palette have to be the new ones by then.
    defaults_.setValue(themeKey, name);
    // The views stay as the user has them, typed text, focus and scroll included: only their
    // colours change.
    theme_ = Theme::named(name);
    applyThemePalette(theme_);
    ThemeSwitch::instance().announce();
}

ContentView* MainWindow::content() const {
    // The cast gives null for the progress and failure screens, and also before anything is shown.
    return dynamic_cast<ContentView*>(shown_);
}

// Picks the screen in a fixed order: an open model wins, then a running move, then the failure
// text.
void MainWindow::rebuild() {
    ViewEnv env{&theme_, isSnapshot_};
    // Every window takes the theme, the settings and message boxes as much as the content.
    applyThemePalette(env.colors());
    AppModel* model = session_.model();
    // A running move only updates its progress; everything else is built anew.
    if (auto* progress = dynamic_cast<MoveProgress*>(shown_); progress && session_.moving() && !model) {
        progress->setProgress(session_.moving()->done, session_.moving()->total);
        return;
    }
    delete menuBar_;
    delete shown_;
    MenuBar::Actions actions{[this] { openSettings(); }, [this] { openProblemReport(); },
                             [this](const QString& name) { setThemeName(name); }, [this] { openAbout(); }};
    menuBar_ = new MenuBar(model, actions, this);
    layout_->setMenuBar(menuBar_);
    if (model) {
        auto* content = new ContentView(*model, env, this);
        content->setOpenSettings([this] { openSettings(); });
        shown_ = content;
        if (!isSnapshot_ && !greeted_) {
            greeted_ = true;
            // Placed once the window is laid out, so the card covers it whole.
            QTimer::singleShot(0, this, [this, model] {
                if (session_.model() == model)
                    new LaunchCard(*model, this);
            });
        }
    } else if (const auto& moving = session_.moving()) {
        auto* progress = new MoveProgress(moving->from, moving->to, env, this);
        progress->setProgress(moving->done, moving->total);
        shown_ = progress;
    } else {
        shown_ = new Failure(session_.failure().value_or(QStringLiteral("The library could not be opened.")),
                             env, this);
    }
    layout_->addWidget(shown_, 1);
}

// What the window contains is decided when it is made: the settings proper with a model, else the
// reason no library is open. While it exists, further calls just raise it.
void MainWindow::openSettings() {
    if (!settings_) {
        QWidget* window = nullptr;
        if (AppModel* model = session_.model()) {
            window = new SettingsView(
                *model, defaults_, theme_,
                {[this] { openProblemReport(); }, [this](const QString& name) { setThemeName(name); }});
        } else {
            window = new QWidget;
            window->setWindowTitle(QStringLiteral("Settings"));
            window->setObjectName(QStringLiteral("settings"));
            auto* column = new QVBoxLayout(window);
            const ViewEnv env{&theme_, isSnapshot_};
            column->addWidget(
                new Failure(session_.failure().value_or(QStringLiteral("The library could not be opened.")),
                            env, window));
            window->resize(560, 420);
        }
        window->setAttribute(Qt::WA_DeleteOnClose);
        closeOnKeys(window);
        settings_ = window;
    }
    settings_->show();
    settings_->raise();
}

void MainWindow::openProblemReport() {
    showOnce(problemReport_, [this] { return new ProblemReportView(theme_); });
}

void MainWindow::openAbout() {
    showOnce(about_, [this] { return new AboutWindow(theme_); });
}

} // namespace tessarin
