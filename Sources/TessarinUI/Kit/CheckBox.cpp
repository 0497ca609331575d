#include "TessarinUI/Kit/CheckBox.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace tessarin {

void paintCheckMark(QPainter& p, const QRectF& box, CheckMark mark, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF square = box.adjusted(0.75, 0.75, -0.75, -0.75);
    const double radius = square.width() * 0.22;
    if (mark == CheckMark::off) {
        p.setPen(QPen(color, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(square.adjusted(0.4, 0.4, -0.4, -0.4), radius, radius);
        p.restore();
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(square, radius, radius);
    QPainterPath cut;
    const double w = square.width();
    if (mark == CheckMark::on) {
        QPainterPath tick;
        tick.moveTo(square.left() + w * 0.25, square.top() + w * 0.52);
        tick.lineTo(square.left() + w * 0.43, square.top() + w * 0.70);
        tick.lineTo(square.left() + w * 0.76, square.top() + w * 0.32);
        QPainterPathStroker stroker;
        stroker.setWidth(w * 0.14);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        cut = stroker.createStroke(tick);
    } else {
        cut.addRoundedRect(
            QRectF(square.left() + w * 0.24, square.center().y() - w * 0.07, w * 0.52, w * 0.14), w * 0.07,
            w * 0.07);
    }
    p.fillPath(shape.subtracted(cut), color);
    p.restore();
}

CheckBox::CheckBox(const QString& title, const Theme& theme, QWidget* parent)
    : QAbstractButton(parent), theme_(theme) {
    setText(title);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFont(Fonts::system(12));
}

QSize CheckBox::sizeHint() const {
    return QSize(13 + 6 + fontMetrics().horizontalAdvance(text()) + 2, 20);
}

void CheckBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool on = isChecked();
    paintCheckMark(p, QRectF(0, (height() - 13) / 2.0, 13, 13), on ? CheckMark::on : CheckMark::off,
                   on ? theme_.ink : theme_.stone);
    p.setPen(theme_.ink);
    p.drawText(QRectF(19, 0, width() - 19, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace tessarin
