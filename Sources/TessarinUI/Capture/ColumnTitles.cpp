#include "TessarinUI/Capture/ColumnTitles.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"

namespace tessarin {

namespace {
QLabel* columnHeading(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}
} // namespace

QLabel* makeColumnTitle(const QString& text, const Theme& theme, QWidget* parent) {
    return columnHeading(text, Fonts::system(15, QFont::DemiBold), theme.ink, parent);
}

QLabel* makeColumnLabel(const QString& text, const Theme& theme, QWidget* parent) {
    return columnHeading(text, Fonts::system(11), theme.stone, parent);
}

} // namespace tessarin
