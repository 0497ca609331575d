/*
 * Makes labels whose colour is either fixed once or tied to a theme member and applied through the
 * restyle helpers.
 */
#include "TessarinUI/Kit/ColoredLabel.h"

#include "TessarinUI/Kit/ThemeRestyle.h"

namespace tessarin {

// Takes a plain colour, so a later theme switch leaves this label as it is.
QLabel* coloredLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QLabel* styledLabel(const QString& text, const QFont& font, const Theme& theme, QColor Theme::*color) {
    auto* label = new QLabel(text);
    label->setFont(font);
    // The theme is captured by reference and read at each run, so it must outlive the label; the
    // member pointer says which colour to fetch.
    restyle(label, [label, &theme, color] {
        label->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg((theme.*color).name()));
    });
    return label;
}

// Unlike the overload with a plain colour, this one registers the palette entry to be set anew.
QLabel* coloredLabel(const QString& text, const QFont& font, const Theme& theme, QColor Theme::*color,
                     QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    restylePalette(label, QPalette::WindowText, theme, color);
    return label;
}

} // namespace tessarin
