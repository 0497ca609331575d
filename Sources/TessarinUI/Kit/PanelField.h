#pragma once

#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace tessarin {

struct Theme;

// The look of a text field in a side panel or sheet: no bezel, 13-pixel text, a rounded field whose
// edge thickens to 1.5 pixels of ink while it has the keyboard focus, its text staying in place.
void panelField(QLineEdit* field, const Theme& theme);

// The same look for a box of several lines; its text stays where it is when the edge thickens.
void panelField(QPlainTextEdit* box, const Theme& theme);

// The field as a snapshot draws it: the text, or the placeholder when it is empty, in the field's look
// at 12 pixels, read-only and never taking the focus.
QLineEdit* stillPanelField(const QString& text, const QString& placeholder, const Theme& theme,
                           QWidget* parent);

// The style sheet of that look, both focus states.
QString panelFieldStyle(const Theme& theme);

} // namespace tessarin
