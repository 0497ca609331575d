#pragma once

#include <QLabel>

namespace tessarin {

struct Theme;

// The headings of the capture window's columns: a title (15 pixels, semibold, ink) and a group
// label (11 pixels, stone).
QLabel* makeColumnTitle(const QString& text, const Theme& theme, QWidget* parent = nullptr);
QLabel* makeColumnLabel(const QString& text, const Theme& theme, QWidget* parent = nullptr);

} // namespace tessarin
