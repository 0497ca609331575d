#include "TessarinUI/Kit/ColoredLabel.h"

#include "TessarinUI/Kit/ThemeRestyle.h"

namespace tessarin {

QLabel* coloredLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QLabel* coloredLabel(const QString& text, const QFont& font, const Theme& theme, QColor Theme::*color,
                     QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    restylePalette(label, QPalette::WindowText, theme, color);
    return label;
}

} // namespace tessarin
