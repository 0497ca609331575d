#pragma once

#include <QString>
#include <array>
#include <optional>

namespace tessarin {

// The tabs of the edit step's panel, in the order of its tab bar.
enum class EditTab { measure, exposure, object, record, info };

constexpr std::array<EditTab, 5> allEditTabs{EditTab::measure, EditTab::exposure, EditTab::object,
                                             EditTab::record, EditTab::info};

// "measure", "exposure", …; the stored form of the open tab.
QString rawValue(EditTab tab);
std::optional<EditTab> editTabFromRaw(const QString& raw);
// The raw value capitalised: the tab's heading and tooltip.
QString title(EditTab tab);
// The symbol drawn on the tab's button.
QString symbolName(EditTab tab);

} // namespace tessarin
