#pragma once

#include "TessarinUI/Kit/Theme.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QVBoxLayout;

namespace tessarin {

class ContentView;
class MenuBar;
class Session;
class UserDefaults;

// The main window "TESSARIN": the move's progress, the reason no library is open, or the open
// library's content, under the menu bar, in the window manager's frame. It also opens the settings,
// problem-report and About windows, each centred on it.
class MainWindow : public QWidget {
public:
    MainWindow(Session& session, UserDefaults& defaults, bool isSnapshot = false, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The content of the open library; none while a move runs or no library is open.
    ContentView* content() const;
    MenuBar* menuBar() const { return menuBar_; }
    QWidget* shown() const { return shown_; }
    QString themeName() const;
    void setThemeName(const QString& name);
    void openSettings();
    void openProblemReport();
    void openAbout();
    QWidget* settingsWindow() const { return settings_; }
    QWidget* problemReportWindow() const { return problemReport_; }
    QWidget* aboutWindow() const { return about_; }

protected:
    void moveEvent(QMoveEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void rebuild();
    // Keeps the window's place and size in the user defaults, for the next start.
    void saveWindowGeometry();

    Session& session_;
    UserDefaults& defaults_;
    bool isSnapshot_;
    // The colours every view of the window reads; a theme switch changes them in place.
    Theme theme_;
    QVBoxLayout* layout_;
    MenuBar* menuBar_ = nullptr;
    QWidget* shown_ = nullptr;
    QPointer<QWidget> settings_;
    QPointer<QWidget> problemReport_;
    QPointer<QWidget> about_;
    QTimer keepGeometry_;
    // The launch card greets the first library the window opens, not every rebuild.
    bool greeted_ = false;
};

} // namespace tessarin
