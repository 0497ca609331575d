#pragma once

#include "TessarinUI/Settings/SettingsPane.h"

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

// Whether the settings window has controls for the pane; the sidebar lists only those.
bool hasPaneContent(SettingsPane pane);
// Adds the pane's sections to the form's column.
void addPaneContent(SettingsPane pane, const PaneContext& context, QVBoxLayout& column);

} // namespace tessarin
