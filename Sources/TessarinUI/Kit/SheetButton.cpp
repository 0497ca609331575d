#include "TessarinUI/Kit/SheetButton.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace tessarin {

SheetButton::SheetButton(const QString& title, bool prominent, const Theme& theme, QWidget* parent)
    : QAbstractButton(parent), prominent_(prominent), theme_(theme) {
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont SheetButton::titleFont() const {
    return Fonts::system(12, prominent_ ? QFont::DemiBold : QFont::Normal);
}

// A font without the full-width plus of "＋ Note" shows the plain one rather than an empty box.
QString SheetButton::shownTitle() const {
    QString shown = text();
    const QChar wide(0xFF0B);
    if (shown.contains(wide) && !QFontMetrics(titleFont()).inFont(wide))
        shown.replace(wide, QLatin1Char('+'));
    return shown;
}

QSize SheetButton::sizeHint() const {
    const QFontMetrics metrics(titleFont());
    return {metrics.horizontalAdvance(shownTitle()) + 24, 26};
}

void SheetButton::enterEvent(QEnterEvent*) {
    over_ = true;
    update();
}

void SheetButton::leaveEvent(QEvent*) {
    over_ = false;
    update();
}

void SheetButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(face, 5, 5);
    QColor ink = isEnabled() ? theme_.ink : theme_.stone;
    if (prominent_) {
        QColor fill = theme_.accent;
        if (isDown())
            fill = fill.darker(115);
        else if (over_)
            fill = fill.lighter(108);
        p.fillPath(shape, isEnabled() ? fill : theme_.line);
        ink = Qt::white;
    } else {
        if (isDown() || over_) {
            QColor plate = theme_.ink;
            plate.setAlphaF(isDown() ? 0.12 : 0.06);
            p.fillPath(shape, plate);
        }
        p.setPen(QPen(theme_.line, 1));
        p.drawPath(shape);
    }
    p.setFont(titleFont());
    p.setPen(ink);
    p.drawText(rect(), Qt::AlignCenter, shownTitle());
}

} // namespace tessarin
