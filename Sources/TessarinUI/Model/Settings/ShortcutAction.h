#pragma once

#include "TessarinUI/Model/ModelTypes.h"

#include <QString>
#include <array>
#include <optional>

namespace tessarin {

// A key with its modifiers; the empty key means no shortcut.
struct KeyCombo {
    QString key; // one character in lower case, or "tab"
    bool command = false;
    bool option = false;
    bool control = false;
    bool shift = false;

    static KeyCombo plain(const QString& key) { return {key.toLower()}; }
    bool operator==(const KeyCombo&) const = default;
};

// The keyboard actions, in the order every search over them follows.
enum class ShortcutAction {
    goToSort,
    goToCanvas,
    resetView,
    toggleSidebar,
    selectAll,
    pick,
    reject,
    unflag,
    rating0,
    rating1,
    rating2,
    rating3,
    rating4,
    rating5,
    labelRed,
    labelYellow,
    labelGreen,
    labelBlue,
    labelNone,
    cullingNote,
    fragment,
    angles,
    listView,
    cleanView,
};

const std::array<ShortcutAction, 24>& allShortcutActions();
QString toString(ShortcutAction action);
std::optional<ShortcutAction> shortcutActionFromString(const QString& text);
QString title(ShortcutAction action);
QString group(ShortcutAction action);
KeyCombo standardKeys(ShortcutAction action);
// The display text of a combo in this platform's form ("Ctrl+A", "Tab", "Ctrl+Shift+N"); empty for
// a combo without a key.
QString label(const KeyCombo& combo);
// The culling change of a flag, rating or label action; none for the others.
std::optional<CullAction> cullOf(ShortcutAction action);

} // namespace tessarin
