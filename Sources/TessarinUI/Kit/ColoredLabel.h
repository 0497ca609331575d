#pragma once

#include <QLabel>

namespace tessarin {

struct Theme;

// A label of one font and text colour; the colour goes into the palette, so style sheets of the
// parents do not reach it.
QLabel* coloredLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
// A label of one font whose own style sheet gives it a colour of `theme` on a clear ground, set
// again when the theme switches.
QLabel* styledLabel(const QString& text, const QFont& font, const Theme& theme, QColor Theme::*color);
// The same in the palette.
QLabel* coloredLabel(const QString& text, const QFont& font, const Theme& theme, QColor Theme::*color,
                     QWidget* parent = nullptr);

} // namespace tessarin
