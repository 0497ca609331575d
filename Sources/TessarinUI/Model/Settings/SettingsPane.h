#pragma once

#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace tessarin {

// The panes of the settings window, in their declaration order.
enum class SettingsPane {
    account,
    measurements,
    assessment,
    appearance,
    shortcuts,
    collectionManagement,
    markers,
    library,
    phones,
    schemas,
    aiAdmin,
    privacy,
    help,
    updates,
};

const std::array<SettingsPane, 14>& allSettingsPanes();
// The raw value is the case name; any other text, in any other case, names no pane.
QString toString(SettingsPane pane);
std::optional<SettingsPane> settingsPaneFromString(const QString& text);
QString title(SettingsPane pane);
// The name of the pane's symbol (Kit/Symbols).
QString symbol(SettingsPane pane);
QString blurb(SettingsPane pane);

struct SettingsGroup {
    QString title;
    std::vector<SettingsPane> panes;
};
// The settings window's sidebar: its named groups in order.
const std::vector<SettingsGroup>& settingsGroups();
// The panes the Library menu offers, in order.
const std::vector<SettingsPane>& libraryMenuPanes();

} // namespace tessarin
