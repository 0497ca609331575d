#include "TessarinUI/Kit/SheetButton.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace tessarin {

SheetButton::SheetButton(const QString& title, bool prominent, const Theme& theme, QWidget* parent)
    : QAbstractButton(parent), prominent_(prominent), theme_(theme) {
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFont(Fonts::system(12, prominent ? QFont::DemiBold : QFont::Normal));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SheetButton::sizeHint() const {
    return {QFontMetrics(font()).horizontalAdvance(text()) + 28, 28};
}

void SheetButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double dim = isEnabled() ? (isDown() ? 0.8 : 1.0) : 0.45;
    if (prominent_) {
        QColor fill = theme_.accent;
        fill.setAlphaF(dim);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(face, 5, 5);
        painter.setPen(Qt::white);
    } else {
        painter.setPen(QPen(theme_.lineStrong, 1));
        painter.setBrush(underMouse() ? theme_.sunken : theme_.plate);
        painter.drawRoundedRect(face, 5, 5);
        QColor ink = theme_.ink;
        ink.setAlphaF(dim);
        painter.setPen(ink);
    }
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tessarin
