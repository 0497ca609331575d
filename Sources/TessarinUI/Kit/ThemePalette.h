#pragma once

#include <QPalette>

namespace tessarin {

struct Theme;

// The widget palette of a theme: what plain buttons, check boxes, fields, menus and message boxes
// draw with, where a view does not paint itself.
QPalette themePalette(const Theme& theme);
// Makes the theme's palette the application's, so that every window, those open and those still to
// come, follows it at once.
void applyThemePalette(const Theme& theme);

} // namespace tessarin
