/*
 * Routes editing commands to whichever text widget has the focus. focusedTextField() finds the
 * widget, onFocused() casts it to its concrete type and runs one step on it, and the public
 * commands are thin calls of that.
 */
#include "TessarinUI/Kit/TextFocus.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tessarin::TextFocus {

bool takesText(const QWidget* widget) {
    // Line edits and spin boxes count even when read-only; the two text views count only while
    // they can be edited. A null widget fails every cast and gives false.
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
        return true;
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    return false;
}

QWidget* focusedTextField() {
    QWidget* focus = QApplication::focusWidget();
    // While a menu is open it holds the focus; the text keeps its place in its own window.
    if (!focus || qobject_cast<QMenu*>(focus))
        if (QWidget* window = QApplication::activeWindow())
            focus = window->focusWidget();
    return takesText(focus) ? focus : nullptr;
}

namespace {

// The three classes share method names but no base that declares them, hence a generic step
// compiled once for each. True means a field was found, not that its content changed.
template <typename Step> bool onFocused(Step step) {
    QWidget* focus = focusedTextField();
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        step(*line);
    else if (auto* text = qobject_cast<QTextEdit*>(focus))
        step(*text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        step(*plain);
    else
        return false;
    return true;
}

} // namespace

bool redo() {
    return onFocused([](auto& field) { field.redo(); });
}

bool undo() {
    return onFocused([](auto& field) { field.undo(); });
}

bool cut() {
    return onFocused([](auto& field) { field.cut(); });
}

bool copy() {
    return onFocused([](auto& field) { field.copy(); });
}

bool paste() {
    return onFocused([](auto& field) { field.paste(); });
}

bool selectAll() {
    // A spin box passes takesText() but is none of the types onFocused() handles, so its own
    // selectAll() is called here.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(focusedTextField())) {
        spin->selectAll();
        return true;
    }
    return onFocused([](auto& field) { field.selectAll(); });
}

} // namespace tessarin::TextFocus
