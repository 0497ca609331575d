#pragma once

#include <QObject>
#include <QPalette>
#include <functional>

class QWidget;

namespace tessarin {

struct Theme;

// Tells the widgets that set colours on themselves that the window's theme switched. The window's
// colours are one set changed in place: a view that reads them when it paints follows a switch at
// once; a view that sets them on its widgets (a style sheet, a palette, a drawn symbol) hands
// `restyle` what sets them. Nothing is made again, so what the user typed, the focus and the scroll
// stay.
class ThemeSwitch : public QObject {
    Q_OBJECT

public:
    static ThemeSwitch& instance();
    // Sets again the colours every `restyle` was given, then repaints every widget.
    void announce();

signals:
    void switched();
};

// Runs `style` now, and again after every theme switch while `widget` lives. `style` reads its
// colours from a theme that outlives the widget: the window's, or a fixed one.
void restyle(QWidget* widget, std::function<void()> style);

// Sets one colour role of the widget's palette, once.
void setPaletteColor(QWidget* widget, QPalette::ColorRole role, const QColor& color);

// Sets one colour role of the widget's palette from `theme`, again after every switch.
void restylePalette(QWidget* widget, QPalette::ColorRole role, const Theme& theme, QColor Theme::*color);

// Gives the widget's own style sheet the text colour `color` of `theme`, again after every switch.
void restyleTextColor(QWidget* widget, const Theme& theme, QColor Theme::*color);

} // namespace tessarin
