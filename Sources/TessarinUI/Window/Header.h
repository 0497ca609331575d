#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <functional>
#include <vector>

namespace tessarin {

class AppModel;
class SearchBox;
class StepButton;
class SymbolButton;

// The 52-pixel band across the top of the main window's content, under the menu bar (the window
// manager's frame holds the title and the window buttons): the sidebar toggle, the five step
// buttons, the AI-admin mark and, on the Sort step, the catalogue search box.
class Header : public QWidget {
public:
    Header(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    // Shows the model as it is now.
    void refresh();

    // The window's way to open the settings window.
    std::function<void()> openSettings;

    const std::vector<StepButton*>& stepButtons() const { return steps_; }
    SymbolButton* sidebarToggle() const { return toggle_; }
    SearchBox* searchBox() const { return search_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void showAIAdminMark();
    AppModel& model_;
    ViewEnv env_;
    SymbolButton* toggle_;
    std::vector<StepButton*> steps_;
    SymbolButton* aiAdmin_;
    SearchBox* search_;
};

} // namespace tessarin
