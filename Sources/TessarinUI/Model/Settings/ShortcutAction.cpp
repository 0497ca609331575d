/*
 * Keeps the fixed facts of every keyboard action in one table and answers questions about an
 * action from it: its stored name, title, group and standard keys. The enum value of an action is
 * its row number, so the table and the enum must keep the same order and length. Names read back
 * from storage take the other way, through a search over the rows. Two further functions work
 * without the table: one writes a combo as display text, the other turns the flag, rating and
 * label actions into culling changes.
 */
#include "TessarinUI/Model/Settings/ShortcutAction.h"

#include <QKeySequence>

namespace tessarin {

namespace {

// One row of the table. The name is what shortcutActionFromString matches and what the shortcut
// store writes as its key, so changing a name orphans combos saved under the old one. Title and
// group are display text.
struct ActionFacts {
    ShortcutAction action;
    const char* name;
    const char* title;
    const char* group;
    const char* key;
    bool command;
};

// Group texts use an em dash between spaces.
const std::array<ActionFacts, 24> facts{{
    {ShortcutAction::goToSort, "goToSort", "Go to All objects in Sort", "Anywhere", "g", false},
    {ShortcutAction::goToCanvas, "goToCanvas", "Go to Canvas", "Anywhere", "c", false},
    {ShortcutAction::resetView, "resetView", "Fit the photograph again (Edit, Canvas)", "Anywhere", "z",
     false},
    {ShortcutAction::toggleSidebar, "toggleSidebar", "Fold the sidebar in or out", "Anywhere", "tab", false},
    {ShortcutAction::selectAll, "selectAll", "Select every object in the view", "Sort", "a", true},
    {ShortcutAction::pick, "pick", "Select", "Sort \u2014 flags", "p", false},
    {ShortcutAction::reject, "reject", "Reject", "Sort \u2014 flags", "x", false},
    {ShortcutAction::unflag, "unflag", "Unflag", "Sort \u2014 flags", "u", false},
    {ShortcutAction::rating0, "rating0", "No stars", "Sort \u2014 rating", "0", false},
    {ShortcutAction::rating1, "rating1", "1 star", "Sort \u2014 rating", "1", false},
    {ShortcutAction::rating2, "rating2", "2 stars", "Sort \u2014 rating", "2", false},
    {ShortcutAction::rating3, "rating3", "3 stars", "Sort \u2014 rating", "3", false},
    {ShortcutAction::rating4, "rating4", "4 stars", "Sort \u2014 rating", "4", false},
    {ShortcutAction::rating5, "rating5", "5 stars", "Sort \u2014 rating", "5", false},
    {ShortcutAction::labelRed, "labelRed", "Red label", "Sort \u2014 colour label", "6", false},
    {ShortcutAction::labelYellow, "labelYellow", "Yellow label", "Sort \u2014 colour label", "7", false},
    {ShortcutAction::labelGreen, "labelGreen", "Green label", "Sort \u2014 colour label", "8", false},
    {ShortcutAction::labelBlue, "labelBlue", "Blue label", "Sort \u2014 colour label", "9", false},
    {ShortcutAction::labelNone, "labelNone", "No label", "Sort \u2014 colour label", "-", false},
    {ShortcutAction::cullingNote, "cullingNote", "Private note on the selection", "Sort", "n", false},
    {ShortcutAction::fragment, "fragment", "Mark or unmark as fragments", "Sort", "f", false},
    {ShortcutAction::angles, "angles", "Treat the selection as angles", "Sort", "a", false},
    {ShortcutAction::listView, "listView", "Show as a list, or as cards again", "Sort", "l", false},
    {ShortcutAction::cleanView, "cleanView", "Clean view on or off", "Sort", "v", false},
}};

// No search and no bounds check: labelRed has the value 14 and so reads the fifteenth row. A row
// out of place would hand out another action's name, title and keys.
const ActionFacts& factsOf(ShortcutAction action) {
    return facts[size_t(action)];
}

} // namespace

// Built once, at the first call, from the table's action column; later calls return the same
// array.
const std::array<ShortcutAction, 24>& allShortcutActions() {
    static const std::array<ShortcutAction, 24> all = [] {
        std::array<ShortcutAction, 24> list{};
        for (size_t i = 0; i < facts.size(); ++i)
            list[i] = facts[i].action;
        return list;
    }();
    return all;
}

QString toString(ShortcutAction action) {
    return QString::fromUtf8(factsOf(action).name);
}

// The match is exact, upper and lower case included. An unknown name gives no action, which the
// store's load uses to pass over entries it cannot place.
std::optional<ShortcutAction> shortcutActionFromString(const QString& text) {
    for (const ActionFacts& f : facts)
        if (text == QString::fromUtf8(f.name))
            return f.action;
    return std::nullopt;
}

QString title(ShortcutAction action) {
    return QString::fromUtf8(factsOf(action).title);
}

QString group(ShortcutAction action) {
    return QString::fromUtf8(factsOf(action).group);
}

// Only the command flag comes from the table; option, control and shift stay false. That flag is
// what keeps "a" for angles apart from "a" with command for selectAll.
KeyCombo standardKeys(ShortcutAction action) {
    KeyCombo combo = KeyCombo::plain(QString::fromUtf8(factsOf(action).key));
    combo.command = factsOf(action).command;
    return combo;
}

QString label(const KeyCombo& combo) {
    if (combo.key.isEmpty())
        return {};
    // Command is this platform's Ctrl, option its Alt and control its Meta key.
    Qt::KeyboardModifiers mods;
    mods.setFlag(Qt::ControlModifier, combo.command);
    mods.setFlag(Qt::AltModifier, combo.option);
    mods.setFlag(Qt::MetaModifier, combo.control);
    mods.setFlag(Qt::ShiftModifier, combo.shift);
    if (combo.key == QLatin1String("tab"))
        return QKeySequence(QKeyCombination(mods, Qt::Key_Tab)).toString(QKeySequence::NativeText);
    // The modifiers as the desktop writes them, then the whole upper case of the character: "ß" is
    // shown as "SS", as a keyboard's legend would.
    const QString withA = QKeySequence(QKeyCombination(mods, Qt::Key_A)).toString(QKeySequence::NativeText);
    return withA.left(withA.size() - 1) + combo.key.toUpper();
}

std::optional<CullAction> cullOf(ShortcutAction action) {
    switch (action) {
    case ShortcutAction::pick:
        return CullAction::flagAs(Flag::pick);
    case ShortcutAction::reject:
        return CullAction::flagAs(Flag::reject);
    case ShortcutAction::unflag:
        return CullAction::flagAs(std::nullopt);
    case ShortcutAction::rating0:
    case ShortcutAction::rating1:
    case ShortcutAction::rating2:
    case ShortcutAction::rating3:
    case ShortcutAction::rating4:
    case ShortcutAction::rating5:
        // The star count is the distance from rating0, so the six rating enumerators must stay
        // consecutive and ascending: rating3 is 11, rating0 is 8, which gives 3.
        return CullAction::rate(int(action) - int(ShortcutAction::rating0));
    case ShortcutAction::labelRed:
        return CullAction::labelAs(ColorLabel::red);
    case ShortcutAction::labelYellow:
        return CullAction::labelAs(ColorLabel::yellow);
    case ShortcutAction::labelGreen:
        return CullAction::labelAs(ColorLabel::green);
    case ShortcutAction::labelBlue:
        return CullAction::labelAs(ColorLabel::blue);
    case ShortcutAction::labelNone:
        return CullAction::labelAs(std::nullopt);
    // An action added to the enum lands here without a compiler error, and so changes no object
    // until it gets a case of its own.
    default:
        return std::nullopt;
    }
}

} // namespace tessarin
