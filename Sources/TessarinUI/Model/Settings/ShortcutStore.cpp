/*
 * Turns key presses into combos and keeps the user's changes to the standard shortcuts. Only the
 * changed actions are held in a map; a lookup tries the map first and falls back to the standard
 * keys. Setting or resetting an action also clears whichever other action held the combo, so that
 * one press does not mean two things. Each change is written to the user defaults as JSON and then
 * announced by a signal, while loading happens once, in the constructor, and announces nothing.
 */
#include "TessarinUI/Model/Settings/ShortcutStore.h"

#include "TessarinCore/Settings/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QVariant>

namespace tessarin {

std::optional<KeyCombo> keyCombo(const QKeyEvent& press) {
    KeyCombo combo;
    // Shift+Tab arrives here as its own key.
    const bool backTab = press.key() == Qt::Key_Backtab;
    if (press.key() == Qt::Key_Tab || backTab) {
        combo.key = QStringLiteral("tab");
    } else {
        // Lower-casing lets a shifted letter match its plain key: Shift+A gives "a" with the shift
        // flag set, not a separate "A".
        QString text = press.text().toLower();
        // With Ctrl held the press's text is a control character (Ctrl+A gives U+0001): the key
        // itself names the character then.
        if (text.size() == 1 && text.front().category() == QChar::Other_Control && press.key() > 0x20 &&
            press.key() < 0x7f)
            text = QString(QChar(press.key())).toLower();
        // A press without text, such as a modifier alone, ends here. The size counts UTF-16 units,
        // so a character that needs two of them is refused as well.
        if (text.size() != 1)
            return std::nullopt;
        const QChar c = text.front();
        if (c.category() == QChar::Other_Control || c.isSpace() || c.unicode() >= 0xF700)
            return std::nullopt;
        combo.key = text;
    }
    const Qt::KeyboardModifiers mods = press.modifiers();
    combo.command = mods.testFlag(Qt::ControlModifier);
    combo.option = mods.testFlag(Qt::AltModifier);
    combo.control = mods.testFlag(Qt::MetaModifier);
    // Backtab already implies Shift, so the flag is set even if the press does not report the
    // modifier.
    combo.shift = mods.testFlag(Qt::ShiftModifier) || backTab;
    return combo;
}

namespace {

const QString storedKey = QStringLiteral("shortcuts");
const char* const flagNames[] = {"command", "option", "control", "shift"};

// Runs parallel to flagNames: the same index must mean the same flag in both, since load and save
// walk them together.
bool KeyCombo::*const flagFields[] = {&KeyCombo::command, &KeyCombo::option, &KeyCombo::control,
                                      &KeyCombo::shift};

const KeyCombo noShortcut{};

} // namespace

ShortcutStore& ShortcutStore::shared() {
    static ShortcutStore store(UserDefaults::standard());
    return store;
}

ShortcutStore::ShortcutStore(UserDefaults& defaults) : defaults_(defaults) {
    load();
}

// An entry with an empty key is still an entry, so an action that lost its combo stays without one
// and does not fall back to its standard keys.
KeyCombo ShortcutStore::combo(ShortcutAction action) const {
    const auto found = custom_.find(action);
    return found != custom_.end() ? found->second : standardKeys(action);
}

std::optional<ShortcutAction> ShortcutStore::action(const KeyCombo& wanted) const {
    for (ShortcutAction action : allShortcutActions())
        if (combo(action) == wanted)
            return action;
    return std::nullopt;
}

std::optional<ShortcutAction> ShortcutStore::set(const KeyCombo& wanted, ShortcutAction action) {
    std::optional<ShortcutAction> former;
    for (ShortcutAction other : allShortcutActions())
        if (other != action && combo(other) == wanted) {
            former = other;
            break;
        }
    // A combo equal to the standard one is stored as no entry at all, which keeps custom() down to
    // real differences.
    if (wanted == standardKeys(action))
        custom_.erase(action);
    else
        custom_[action] = wanted;
    // The former holder needs an empty entry, not an erased one. If pick is given "x", erasing
    // reject's entry would bring back its standard "x" and both would answer to it.
    if (former)
        custom_[*former] = noShortcut;
    save();
    return former;
}

// Another action can hold the standard combo only because the user gave it that one. It is cleared
// first, then this action's own entry goes and the standard shows through again.
void ShortcutStore::reset(ShortcutAction action) {
    const KeyCombo standard = standardKeys(action);
    for (ShortcutAction other : allShortcutActions())
        if (other != action && combo(other) == standard) {
            custom_[other] = noShortcut;
            break;
        }
    custom_.erase(action);
    save();
}

void ShortcutStore::resetAll() {
    custom_.clear();
    save();
}

// Stored data that does not read whole is ignored as a whole, and left in place until the next change.
void ShortcutStore::load() {
    const QVariant stored = defaults_.value(storedKey);
    if (!stored.isValid())
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    // Entries collect in a local map that replaces custom_ only at the end, so an early return
    // halfway leaves the table untouched.
    std::map<ShortcutAction, KeyCombo> read;
    const QJsonObject object = document.object();
    for (auto member = object.begin(); member != object.end(); ++member) {
        if (!member.value().isObject())
            return;
        const QJsonObject fields = member.value().toObject();
        if (!fields.value(QStringLiteral("key")).isString())
            return;
        KeyCombo combo;
        combo.key = fields.value(QStringLiteral("key")).toString();
        for (size_t i = 0; i < std::size(flagNames); ++i) {
            const QJsonValue flag = fields.value(QLatin1String(flagNames[i]));
            if (!flag.isBool())
                return;
            combo.*flagFields[i] = flag.toBool();
        }
        // A well-formed entry with an unknown name is skipped without spoiling the others.
        if (const auto action = shortcutActionFromString(member.key()))
            read[*action] = combo;
    }
    custom_ = std::move(read);
}

void ShortcutStore::save() {
    // With nothing customised the key is removed from the defaults rather than stored as an empty
    // object.
    if (custom_.empty()) {
        defaults_.remove(storedKey);
    } else {
        QJsonObject object;
        for (const auto& [action, combo] : custom_) {
            QJsonObject fields{{QStringLiteral("key"), combo.key}};
            for (size_t i = 0; i < std::size(flagNames); ++i)
                fields.insert(QLatin1String(flagNames[i]), combo.*flagFields[i]);
            object.insert(toString(action), fields);
        }
        defaults_.setValue(storedKey, QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    emit changed();
}

} // namespace tessarin
