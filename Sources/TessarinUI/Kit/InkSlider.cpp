/*
 * Maps a range of values onto a horizontal track and back, and paints the track, the mark and the
 * knob. Presses and drags go through valueAt and then take, which stores the value and reports it
 * through `changed`; setValue alone stores and repaints without reporting, so owners can use it
 * freely. Releases end in `released`, after a second quick click has returned the value to its
 * reset or mark.
 */
#include "TessarinUI/Kit/InkSlider.h"

#include "TessarinUI/Kit/Fonts.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tessarin {

InkSlider::InkSlider(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
    if (options_.stretches) {
        setFixedHeight(sizeHint().height());
        setMinimumWidth(int(std::ceil(options_.knob)) * 4);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedSize(sizeHint());
    }
    setCursor(Qt::PointingHandCursor);
}

QSize InkSlider::sizeHint() const {
    // A label adds 3 pixels of gap and 12 of text below the 16-pixel slider, 31 in all; paintEvent
    // draws it from y = 19 to match.
    return {options_.width, options_.mark && options_.markLabel ? 16 + 3 + 12 : 16};
}

void InkSlider::setValue(double value) {
    if (value_ == value)
        return;
    value_ = value;
    update();
}

double InkSlider::positionOf(double value) const {
    // Equal bounds divide by zero; the result is replaced by 0 because std::clamp would let a NaN
    // through. With a width of 150, a knob of 15 and a range of 0 to 1, the value 0.5 lands at 7.5
    // + 135 * 0.5 = 75.
    double f = (value - options_.lo) / (options_.hi - options_.lo);
    if (!std::isfinite(f))
        f = 0;
    return options_.knob / 2 + (width() - options_.knob) * std::clamp(f, 0.0, 1.0);
}

double InkSlider::valueAt(double x) const {
    // The knob's centre travels the width less one knob; at least 1 keeps the division below valid
    // in a very narrow widget.
    const double room = std::max(1.0, width() - options_.knob);
    const double t = std::min(room, std::max(0.0, x - options_.knob / 2)) / room;
    double v = options_.lo + (options_.hi - options_.lo) * t;
    // The comparison is strict, so a `snap` of 0 turns snapping off. With a mark at 0.5 and a snap
    // of 0.02, 0.49 becomes 0.5 and 0.47 stays.
    if (options_.mark && std::abs(v - *options_.mark) < options_.snap)
        v = *options_.mark;
    return v;
}

// Reports even when the value is the one already held, so `changed` may repeat a value during a
// drag.
void InkSlider::take(double value) {
    setValue(value);
    if (changed)
        changed(value);
}

void InkSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.85));
    painter.drawRoundedRect(QRectF(0, 8 - 0.75, width(), 1.5), 0.75, 0.75);
    if (options_.mark) {
        painter.setBrush(Qt::black);
        painter.drawRect(QRectF(positionOf(*options_.mark) - 0.5, 8 - 6.5, 1, 13));
        if (options_.markLabel) {
            painter.setFont(Fonts::system(9));
            painter.setPen(QColor::fromRgbF(0, 0, 0, 0.5));
            painter.drawText(QRectF(positionOf(*options_.mark) - 15, 19, 30, 12), Qt::AlignCenter,
                             *options_.markLabel);
            painter.setPen(Qt::NoPen);
        }
    }
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(positionOf(value_), 8), options_.knob / 2, options_.knob / 2);
}

void InkSlider::mousePressEvent(QMouseEvent* event) {
    pressedAt_ = event->position();
    take(valueAt(event->position().x()));
}

// Mouse tracking is left off, so moves arrive only while a button is held.
void InkSlider::mouseMoveEvent(QMouseEvent* event) {
    take(valueAt(event->position().x()));
}

void InkSlider::mouseReleaseEvent(QMouseEvent* event) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A release 3 pixels or more from its press was a drag, and it also cancels a click waiting
    // for its second.
    if (QLineF(pressedAt_, event->position()).length() >= 3) {
        lastClick_.reset();
    } else if (lastClick_ && lastClick_->msecsTo(now) < QApplication::doubleClickInterval()) {
        // The reset value wins over the mark; with neither, the value stays where the click put
        // it. Clearing the click afterwards makes a third one start a new pair.
        if (const std::optional<double> back = options_.reset ? options_.reset : options_.mark)
            take(*back);
        lastClick_.reset();
    } else {
        lastClick_ = now;
    }
    if (released)
        released();
}

} // namespace tessarin
