#pragma once

#include <QKeySequence>
#include <QMenuBar>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QMenu;

namespace tessarin {

class AppModel;
enum class ShortcutAction;

// The application's menu bar. Titles and enabled states follow the model: they are worked out again
// when a menu opens and whenever the step, the selection or the open object changes. Without a model (no
// library open) only the items that need none are there.
class MenuBar : public QMenuBar {
public:
    struct Actions {
        std::function<void()> openSettings;
        std::function<void()> openProblemReport;
        std::function<void(const QString& themeName)> setTheme;
        std::function<void()> openAbout;
    };

    MenuBar(AppModel* model, Actions actions, QWidget* parent = nullptr);
    // Works out every title and enabled state again.
    void refresh();

    // The item with this title in the menu with this title ("" when absent); for the tests and the
    // key handling.
    QAction* item(const QString& menu, const QString& title) const;
    QMenu* menu(const QString& title) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void buildFile();
    void buildEdit();
    void buildObject();
    void buildView();
    void buildLibrary();
    void buildHelp();
    // An item whose title ends with the key of `action`, kept up to date as the key is changed.
    QAction* addHinted(QMenu* menu, const QString& title, ShortcutAction action, std::function<void()> run);

    AppModel* model_;
    Actions actions_;
    QAction* trash_ = nullptr;
    std::vector<std::pair<QAction*, std::function<bool()>>> enabling_;
    struct Hinted {
        QAction* item;
        QString title;
        ShortcutAction action;
    };
    std::vector<Hinted> hinted_;
};

// The text a menu title ends with to show an action's key ("  (Ctrl+A)"); empty for an action without one.
QString keyHint(ShortcutAction action);

// The View menu's key for the sidebar: F9, the key this desktop's programs give a side pane.
QKeySequence sidebarKey();

} // namespace tessarin
