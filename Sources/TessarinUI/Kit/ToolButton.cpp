#include "TessarinUI/Kit/ToolButton.h"

#include "TessarinUI/Kit/ControlFace.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"

#include <QPainter>
#include <algorithm>

namespace tessarin {

namespace {

constexpr int toolSymbolSize = 11;
constexpr int toolGap = 4;
constexpr int toolPadX = 9;
constexpr int toolPadY = 5;

QFont titleFont(bool active) {
    return Fonts::system(12, active ? QFont::DemiBold : QFont::Normal);
}

} // namespace

ToolButton::ToolButton(const QString& title, const QString& symbol, const Theme& theme, QWidget* parent)
    : QAbstractButton(parent), theme_(theme), symbol_(symbol) {
    setText(title);
    setFont(titleFont(false));
    setCursor(Qt::PointingHandCursor);
    // Clicked, not focused: the keys stay with the window (Space takes a photograph in Capture).
    setFocusPolicy(Qt::NoFocus);
}

void ToolButton::setActive(bool active) {
    if (active_ == active)
        return;
    active_ = active;
    setFont(titleFont(active));
    updateGeometry();
    update();
}

// The semibold title of an active button may make it a little wider; the height stays.
QSize ToolButton::sizeHint() const {
    const QFontMetrics metrics(titleFont(active_));
    const int content = std::max(metrics.height(), toolSymbolSize);
    return {toolPadX + toolSymbolSize + toolGap + metrics.horizontalAdvance(text()) + toolPadX,
            toolPadY + content + toolPadY};
}

void ToolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    controlFace(painter, QRectF(rect()), active_, 4, theme_);
    const QColor& ink = theme_.ink;
    const QRectF mark(toolPadX, (height() - toolSymbolSize) / 2.0, toolSymbolSize, toolSymbolSize);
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
    const double left = mark.right() + toolGap;
    painter.drawText(QRectF(left, 0, width() - left, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace tessarin
