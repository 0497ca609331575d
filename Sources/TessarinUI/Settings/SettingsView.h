#pragma once

#include "TessarinUI/Model/Settings/SettingsPane.h"

#include <QWidget>
#include <functional>
#include <map>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class UserDefaults;
struct Theme;

// The settings window: the panes in their groups on the left, the chosen pane's header and its
// controls on the right. The chosen pane is kept in the user defaults under "settings.pane"; a
// pane asked for elsewhere (the model's settings focus) is brought forward and the request cleared.
class SettingsView : public QWidget {
public:
    struct Actions {
        std::function<void()> openProblemReport;
        // The main window's theme, "light" or "dark", stored and applied.
        std::function<void(const QString&)> setTheme;
    };

    // `theme` is the main window's, which a switch changes in place.
    SettingsView(AppModel& model, UserDefaults& defaults, const Theme& theme, Actions actions,
                 QWidget* parent = nullptr);

    // The pane named by "settings.pane"; Account when it names none.
    SettingsPane selectedPane() const;
    void select(SettingsPane pane);
    QWidget* paneContent() const { return content_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void takeFocusRequest();
    void showSelected();
    void showSymbol();
    QWidget* makeContent(SettingsPane pane);

    AppModel& model_;
    UserDefaults& defaults_;
    Actions actions_;
    const Theme& theme_;
    std::map<SettingsPane, QWidget*> rows_;
    QLabel* symbol_;
    QLabel* title_;
    QLabel* blurb_;
    QScrollArea* form_;
    QWidget* content_ = nullptr;
};

} // namespace tessarin
