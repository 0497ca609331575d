/*
 * Checks how a key press is turned into a KeyCombo and how a KeyCombo is written as a label. The
 * first test builds key events by hand, text included, and also asks the shared ShortcutStore
 * which action one of them means. The second feeds label() with combos made by the same helper.
 */
#include "TessarinUI/Model/Settings/ShortcutStore.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

using namespace tessarin;

namespace {

// The flags follow the labels tested below: command is written Ctrl and option Alt, so a press
// with Qt's ControlModifier is expected as command, not as control.
KeyCombo combo(const QString& key, bool command = false, bool option = false, bool control = false,
               bool shift = false) {
    return KeyCombo{key, command, option, control, shift};
}

TEST(KeyComboOfAPress, ReadsTheKeyAlsoWhenCtrlTurnsItsTextIntoAControlCharacter) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        std::optional<KeyCombo> wanted;
    };
    // With Ctrl held the text is a control character, 1 for A and 7 for G, so the letter has to
    // come from the key code. Backtab is Shift+Tab and must read as tab with shift. Return,
    // Escape, Space and Left give no combo.
    const std::vector<Case> cases{
        {Qt::Key_A, Qt::ControlModifier, QString(QChar(1)), combo("a", true)},
        {Qt::Key_A, Qt::NoModifier, "a", combo("a")},
        {Qt::Key_A, Qt::ShiftModifier, "A", combo("a", false, false, false, true)},
        {Qt::Key_G, Qt::ControlModifier | Qt::AltModifier, QString(QChar(7)), combo("g", true, true)},
        {Qt::Key_Tab, Qt::NoModifier, "\t", combo("tab")},
        {Qt::Key_Backtab, Qt::ShiftModifier, QString(), combo("tab", false, false, false, true)},
        {Qt::Key_3, Qt::NoModifier, "3", combo("3")},
        {Qt::Key_Return, Qt::NoModifier, "\r", std::nullopt},
        {Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)), std::nullopt},
        {Qt::Key_Space, Qt::NoModifier, " ", std::nullopt},
        {Qt::Key_Left, Qt::NoModifier, QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        const QKeyEvent press(QEvent::KeyPress, c.key, c.mods, c.text);
        EXPECT_EQ(keyCombo(press), c.wanted) << c.key;
    }
    const QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
    EXPECT_EQ(ShortcutStore::shared().action(*keyCombo(selectAll)), ShortcutAction::selectAll);
}

TEST(KeyComboLabel, IsWrittenTheWayThisPlatformWritesKeys) {
    EXPECT_EQ(label(combo("a", true)), "Ctrl+A");
    EXPECT_EQ(label(combo("tab")), "Tab");
    EXPECT_EQ(label(combo("g")), "G");
    EXPECT_EQ(label(combo("k", true, false, false, true)), "Ctrl+Shift+K");
    EXPECT_EQ(label(combo("1", false, true)), "Alt+1");
    EXPECT_EQ(label(combo("")), "");
    EXPECT_EQ(label(combo("tab", false, false, false, true)), "Shift+Tab");
    // Upper-casing can lengthen a key: one letter becomes two here.
    EXPECT_EQ(label(combo(QString::fromUtf8("ß"))), "SS");
    EXPECT_EQ(label(combo(QString::fromUtf8("é"), true)), QString::fromUtf8("Ctrl+É"));
    EXPECT_EQ(label(standardKeys(ShortcutAction::selectAll)), "Ctrl+A");
}

} // namespace
