#include "TessarinUI/Kit/ToolButton.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"

#include <QPainter>

namespace tessarin {

namespace {
constexpr int toolSymbolSize = 12;
}

ToolButton::ToolButton(const QString& title, const QString& symbol, const Theme& theme, QWidget* parent)
    : QAbstractButton(parent), theme_(theme), symbol_(symbol) {
    setText(title);
    setFont(Fonts::system(12));
    setCursor(Qt::PointingHandCursor);
    // Clicked, not focused: the keys stay with the window (Space takes a photograph in Capture).
    setFocusPolicy(Qt::NoFocus);
}

void ToolButton::setActive(bool active) {
    if (active_ == active)
        return;
    active_ = active;
    update();
}

QSize ToolButton::sizeHint() const {
    return {QFontMetrics(font()).horizontalAdvance(text()) + toolSymbolSize + 5 + 18, 26};
}

void ToolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(active_ ? theme_.accent : theme_.line, 1));
    painter.setBrush(active_ ? theme_.accentSoft : QColor(Qt::transparent));
    painter.drawRoundedRect(face, 5, 5);
    const QColor ink = active_ ? theme_.accent : theme_.ink;
    const QRectF mark(9, (height() - toolSymbolSize) / 2.0, toolSymbolSize, toolSymbolSize);
    const QPixmap symbol = Symbols::pixmap(symbol_, toolSymbolSize, ink, devicePixelRatioF());
    if (!symbol.isNull()) {
        painter.drawPixmap(mark.topLeft(), symbol);
    } else {
        // A plain stroke stands in for a symbol the icon theme lacks.
        painter.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(mark.bottomLeft() + QPointF(1, -1), mark.topRight() + QPointF(-1, 1));
    }
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(QRectF(mark.right() + 5, 0, width() - mark.right() - 5, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace tessarin
