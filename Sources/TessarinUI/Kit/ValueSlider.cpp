/*
 * Draws a track with a knob and turns pointer positions into stepped values. A left press or drag
 * goes through valueAt to take, which stores the value and calls changed; setValue stores and
 * repaints without that call, so an owner can set the value from inside its own handler without a
 * loop.
 */
#include "TessarinUI/Kit/ValueSlider.h"

#include "TessarinUI/Kit/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tessarin {

ValueSlider::ValueSlider(double lo, double hi, double step, int width, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), lo_(lo), hi_(std::max(hi, lo)), step_(step), width_(width), env_(env), value_(lo) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize ValueSlider::sizeHint() const {
    return {width_, 20};
}

void ValueSlider::setValue(double value) {
    value = std::clamp(value, lo_, hi_);
    if (value_ != value) {
        value_ = value;
        update();
    }
}

double ValueSlider::positionOf(double value) const {
    const double span = hi_ - lo_;
    // An empty range puts the knob at the left end instead of dividing by zero. With a range of 0
    // to 10 and a width of 112, the value 5 sits at 6 + 0.5 * 100 = 56.
    const double fraction = span > 0 ? (std::clamp(value, lo_, hi_) - lo_) / span : 0;
    return knob / 2 + fraction * (width() - knob);
}

double ValueSlider::valueAt(double x) const {
    const double travel = std::max(1.0, width() - knob);
    double value = lo_ + std::clamp((x - knob / 2) / travel, 0.0, 1.0) * (hi_ - lo_);
    if (step_ > 0)
        value = lo_ + std::round((value - lo_) / step_) * step_;
    // Steps count from lo_, and rounding can pass the end: with a range of 0 to 10 and step 4, the
    // right end gives 12, cut back to 10.
    return std::clamp(value, lo_, hi_);
}

void ValueSlider::take(double value) {
    // Pointer moves within one step give the same value and are not reported again.
    if (value == value_)
        return;
    value_ = value;
    update();
    if (changed)
        changed(value_);
}

void ValueSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && isEnabled())
        take(valueAt(event->position().x()));
}

void ValueSlider::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) && isEnabled())
        take(valueAt(event->position().x()));
}

void ValueSlider::paintEvent(QPaintEvent*) {
    const Theme& theme = env_.colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double middle = height() / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(theme.line);
    p.drawRoundedRect(QRectF(knob / 2 - 2, middle - 2, width() - knob + 4, 4), 2, 2);
    p.setBrush(theme.accent);
    p.drawEllipse(QPointF(positionOf(value_), middle), knob / 2, knob / 2);
}

} // namespace tessarin
