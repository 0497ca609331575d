#pragma once

#include "TessarinUI/Model/Settings/SettingsPane.h"

#include <functional>

class QVBoxLayout;

namespace tessarin {

class AppModel;
class UserDefaults;
struct Theme;

// What a pane's controls act on.
struct PaneContext {
    AppModel& model;
    UserDefaults& defaults;
    const Theme& theme;
    std::function<void()> openProblemReport;
    std::function<void(const QString&)> setTheme;
};

// Adds the pane's sections to the form's column.
void addPaneContent(SettingsPane pane, const PaneContext& context, QVBoxLayout& column);

} // namespace tessarin
