#pragma once

#include "TessarinUI/Model/Settings/ShortcutAction.h"

#include <QObject>
#include <map>
#include <optional>

class QKeyEvent;

namespace tessarin {

class UserDefaults;

// The combo of a key press: Tab gives "tab"; otherwise one lower-cased printable character with the
// press's modifiers; none for any other press.
std::optional<KeyCombo> keyCombo(const QKeyEvent& press);

// The application's shortcut table: the user's own combos over the standard ones, kept in the user
// defaults under "shortcuts" the moment they change.
class ShortcutStore : public QObject {
    Q_OBJECT
public:
    static ShortcutStore& shared();
    // A store over other defaults, read from them as the shared one is at its first use.
    explicit ShortcutStore(UserDefaults& defaults);

    KeyCombo combo(ShortcutAction action) const;
    // The first action, in their fixed order, whose current combo equals `combo`.
    std::optional<ShortcutAction> action(const KeyCombo& combo) const;
    // The actions whose combo differs from their standard one (an empty combo included).
    const std::map<ShortcutAction, KeyCombo>& custom() const { return custom_; }

    // Gives `action` the combo; answers the action that held it before and now has none.
    std::optional<ShortcutAction> set(const KeyCombo& combo, ShortcutAction action);
    // Puts `action` back on its standard combo, taking it from any action that held it meanwhile.
    void reset(ShortcutAction action);
    void resetAll();

signals:
    void changed();

private:
    void load();
    void save();

    UserDefaults& defaults_;
    std::map<ShortcutAction, KeyCombo> custom_;
};

} // namespace tessarin
