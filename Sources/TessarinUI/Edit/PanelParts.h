#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QLabel;
class QWidget;

namespace tessarin {

struct Theme;

// Pieces shared by the edit panel's tabs.
namespace PanelParts {

// How far a side panel's content stands in from its edges.
constexpr int panelInset = 18;

// A section's title, upper-cased in small semibold spaced letters, under a rule across the whole
// section; `controls` sit at the right end of the title's line, below the rule.
QWidget* section(const QString& title, const Theme& theme, const QList<QWidget*>& controls = {});
// The title alone, for a heading inside a section.
QLabel* heading(const QString& title, const Theme& theme);
// Wrapping text in the system font at `size` pixels.
QLabel* text(const QString& words, const QColor& color, int size = 11);
// The same in one of the theme's colours, which it keeps through a theme switch.
QLabel* text(const QString& words, const Theme& theme, QColor Theme::*color, int size = 11);

} // namespace PanelParts
} // namespace tessarin
