#pragma once

#include "TessarinUI/Settings/ShortcutAction.h"

#include <map>
#include <optional>

class QKeyEvent;

namespace tessarin {

// The combo of a key press: Tab gives "tab"; otherwise one lower-cased printable character with the
// press's modifiers; none for any other press.
std::optional<KeyCombo> keyCombo(const QKeyEvent& press);

// The application's shortcut table: the user's own combos over the standard ones.
class ShortcutStore {
public:
    static ShortcutStore& shared();

    KeyCombo combo(ShortcutAction action) const;
    void setCombo(ShortcutAction action, std::optional<KeyCombo> own);
    // The first action, in their fixed order, whose current combo equals `combo`.
    std::optional<ShortcutAction> action(const KeyCombo& combo) const;

private:
    std::map<ShortcutAction, KeyCombo> own_;
};

} // namespace tessarin
