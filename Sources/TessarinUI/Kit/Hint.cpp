/*
 * Builds the small explanatory labels and underlined text links. A label gets its colour through
 * its palette, while a link paints itself and reads the theme at each paint, so the theme must
 * outlive it.
 */
#include "TessarinUI/Kit/Hint.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"

#include <QPainter>

namespace tessarin {

QLabel* makeHint(const QString& text, const Theme& theme, std::optional<QColor> color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(Fonts::system(11));
    label->setWordWrap(true);
    // A given colour is written into the palette once and stays. Without one, restylePalette gets
    // the theme and the member to read rather than a finished colour.
    if (color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *color);
        label->setPalette(palette);
    } else {
        restylePalette(label, QPalette::WindowText, theme, &Theme::muted);
    }
    return label;
}

TextLink::TextLink(const QString& title, int pixelSize, const Theme& theme, QWidget* parent)
    : QAbstractButton(parent), theme_(theme) {
    setText(title);
    QFont font = Fonts::system(pixelSize);
    font.setUnderline(true);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    // Clicked, not focused: the keys stay with the window (Space takes a photograph in Capture).
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TextLink::sizeHint() const {
    const QFontMetrics metrics(font());
    // The size policy is fixed, so a layout gives the link exactly this size; the 2 extra pixels
    // each way keep the text from filling it edge to edge.
    return {metrics.horizontalAdvance(text()) + 2, metrics.height() + 2};
}

void TextLink::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(isDown() ? theme_.ink : theme_.muted);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace tessarin
