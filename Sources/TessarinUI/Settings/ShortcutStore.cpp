/*
 * Turns key presses into combos and looks combos up both ways, from an action to its keys and from
 * keys to their action. Just the differences are stored: an action without an entry of its own
 * falls back to its standard keys.
 */
#include "TessarinUI/Settings/ShortcutStore.h"

#include <QKeyEvent>

namespace tessarin {

std::optional<KeyCombo> keyCombo(const QKeyEvent& press) {
    KeyCombo combo;
    // Tab's own text is a control character, which the tests below refuse, so it is named here.
    if (press.key() == Qt::Key_Tab) {
        combo.key = QStringLiteral("tab");
    } else {
        QString text = press.text().toLower();
        // With Ctrl held the press's text is a control character (Ctrl+A gives U+0001): the key
        // itself names the character then.
        if (text.size() == 1 && text.front().category() == QChar::Other_Control && press.key() > 0x20 &&
            press.key() < 0x7f)
            text = QString(QChar(press.key())).toLower();
        if (text.size() != 1)
            return std::nullopt;
        const QChar c = text.front();
        // Space and Enter end here, since their text is blank or a control character.
        if (c.category() == QChar::Other_Control || c.isSpace() || c.unicode() >= 0xF700)
            return std::nullopt;
        combo.key = text;
    }
    const Qt::KeyboardModifiers mods = press.modifiers();
    combo.command = mods.testFlag(Qt::ControlModifier);
    combo.option = mods.testFlag(Qt::AltModifier);
    combo.control = mods.testFlag(Qt::MetaModifier);
    combo.shift = mods.testFlag(Qt::ShiftModifier);
    return combo;
}

ShortcutStore& ShortcutStore::shared() {
    static ShortcutStore store;
    return store;
}

KeyCombo ShortcutStore::combo(ShortcutAction action) const {
    const auto found = own_.find(action);
    return found != own_.end() ? found->second : standardKeys(action);
}

void ShortcutStore::setCombo(ShortcutAction action, std::optional<KeyCombo> own) {
    if (own)
        own_[action] = *own;
    else
        own_.erase(action);
}

// Compares current combos, so an action given other keys no longer answers to its standard ones.
std::optional<ShortcutAction> ShortcutStore::action(const KeyCombo& wanted) const {
    for (ShortcutAction action : allShortcutActions())
        if (combo(action) == wanted)
            return action;
    return std::nullopt;
}

} // namespace tessarin
