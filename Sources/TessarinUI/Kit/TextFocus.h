#pragma once

class QWidget;

namespace tessarin::TextFocus {

// Whether `widget` is a place where text is typed (a line, a text view, a number field), so that
// keys pressed there belong to the text.
bool takesText(const QWidget* widget);

// The text place that has the keyboard focus now; none when the focus is elsewhere.
QWidget* focusedTextField();

// Redo and undo on the focused text place; false when the focus is not in text.
bool redo();
bool undo();

// The clipboard's three and Select All on the focused text place; false when the focus is not in
// text. Cut and paste change nothing in a read-only text.
bool cut();
bool copy();
bool paste();
bool selectAll();

} // namespace tessarin::TextFocus
