#include "TessarinUI/Kit/SheetButton.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"

#include <QPainter>

namespace tessarin {

SheetButton::SheetButton(const QString& title, bool prominent, const Theme& theme,
                         std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), theme_(theme), prominent_(prominent) {
    setText(title);
    setCursor(Qt::PointingHandCursor);
    // Clicked, not focused: the keys stay with the window (Space takes a photograph in Capture).
    setFocusPolicy(Qt::NoFocus);
    setFont(Fonts::system(12, prominent ? QFont::DemiBold : QFont::Normal));
    if (action)
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void SheetButton::setProminent(bool prominent) {
    if (prominent_ == prominent)
        return;
    prominent_ = prominent;
    setFont(Fonts::system(12, prominent ? QFont::DemiBold : QFont::Normal));
    update();
}

QSize SheetButton::sizeHint() const {
    return {QFontMetrics(font()).horizontalAdvance(text()) + 28, 26};
}

void SheetButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.4);
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (prominent_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? theme_.accent.darker(115) : theme_.accent);
    } else {
        painter.setPen(QPen(theme_.lineStrong, 1));
        painter.setBrush(isDown() ? theme_.chosen : QColor(Qt::transparent));
    }
    painter.drawRoundedRect(face, 6, 6);
    painter.setPen(prominent_ ? QColor(Qt::white) : theme_.ink);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tessarin
