#pragma once

#include <QString>

class QLineEdit;

namespace tessarin {

struct Theme;

// The look of a text field in a side panel or sheet: no bezel, 13-pixel text, a rounded field whose
// edge thickens and darkens while it has the keyboard focus.
void panelField(QLineEdit* field, const Theme& theme);

// The style sheet of that look, both focus states.
QString panelFieldStyle(const Theme& theme);

} // namespace tessarin
