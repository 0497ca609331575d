/*
 * Keeps colours that were set on widgets in step with a theme that changes in place. The restyle
 * helpers run a setter once and tie it to the signal of one shared object, whose announce runs
 * them all again.
 */
#include "TessarinUI/Kit/ThemeRestyle.h"

#include "TessarinUI/Kit/Theme.h"

#include <QApplication>
#include <QWidget>

namespace tessarin {

ThemeSwitch& ThemeSwitch::instance() {
    static ThemeSwitch announcer;
    return announcer;
}

void ThemeSwitch::announce() {
    emit switched();
    for (QWidget* widget : QApplication::allWidgets())
        widget->update();
}

void restyle(QWidget* widget, std::function<void()> style) {
    style();
    // The widget is the connection's context, so the setter is dropped when the widget is
    // destroyed. A second call for the same widget adds a setter and replaces none.
    QObject::connect(&ThemeSwitch::instance(), &ThemeSwitch::switched, widget, std::move(style));
}

void setPaletteColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

void restylePalette(QWidget* widget, QPalette::ColorRole role, const Theme& theme, QColor Theme::*color) {
    restyle(widget, [widget, role, &theme, color] { setPaletteColor(widget, role, theme.*color); });
}

void restyleTextColor(QWidget* widget, const Theme& theme, QColor Theme::*color) {
    restyle(widget, [widget, &theme, color] {
        widget->setStyleSheet(QStringLiteral("color: %1").arg((theme.*color).name()));
    });
}

} // namespace tessarin
