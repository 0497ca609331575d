#include "TessarinUI/Kit/InkSlider.h"

#include "TessarinUI/Kit/Theme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <algorithm>
#include <cmath>

namespace tessarin {

InkSlider::InkSlider(const Settings& settings, const Theme& theme, std::function<void(double)> onChange,
                     QWidget* parent)
    : QWidget(parent), settings_(settings), theme_(theme), onChange_(std::move(onChange)) {
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

QSize InkSlider::sizeHint() const {
    return {settings_.width, settings_.knob + 4};
}

void InkSlider::setValue(double value) {
    if (value_ == value)
        return;
    value_ = value;
    update();
}

double InkSlider::valueAt(double x) const {
    const double travel = std::max(1, settings_.width - settings_.knob);
    const double along = std::clamp(x - settings_.knob / 2.0, 0.0, travel) / travel;
    const double value = settings_.lower + along * (settings_.upper - settings_.lower);
    if (settings_.mark && std::abs(value - *settings_.mark) < settings_.snap)
        return *settings_.mark;
    return value;
}

void InkSlider::report(double value) {
    value_ = value;
    update();
    if (onChange_)
        onChange_(value);
}

void InkSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double knob = settings_.knob;
    const double travel = width() - knob;
    const double middle = height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme_.line);
    painter.drawRoundedRect(QRectF(knob / 2, middle - 1.5, travel, 3), 1.5, 1.5);
    const auto xOf = [&](double value) {
        return knob / 2 + (value - settings_.lower) / (settings_.upper - settings_.lower) * travel;
    };
    if (settings_.mark) {
        painter.setBrush(theme_.muted);
        painter.drawRect(QRectF(xOf(*settings_.mark) - 0.5, middle - 5, 1, 10));
    }
    const double at = xOf(std::clamp(value_, settings_.lower, settings_.upper));
    painter.setPen(QPen(theme_.lineStrong, 1));
    painter.setBrush(isEnabled() ? theme_.plate : theme_.sunken);
    painter.drawEllipse(QPointF(at, middle), knob / 2 - 0.5, knob / 2 - 0.5);
}

void InkSlider::mousePressEvent(QMouseEvent* event) {
    pressX_ = event->position().x();
    dragged_ = false;
    report(valueAt(pressX_));
}

void InkSlider::mouseMoveEvent(QMouseEvent* event) {
    if (std::abs(event->position().x() - pressX_) >= 3)
        dragged_ = true;
    report(valueAt(event->position().x()));
}

void InkSlider::mouseReleaseEvent(QMouseEvent*) {
    if (dragged_) {
        lastClick_.reset();
        return;
    }
    const int interval = QApplication::styleHints()->mouseDoubleClickInterval();
    if (lastClick_ && lastClick_->elapsed() <= interval) {
        lastClick_.reset();
        if (const std::optional<double> back = settings_.reset ? settings_.reset : settings_.mark)
            report(*back);
        return;
    }
    lastClick_.emplace();
    lastClick_->start();
}

} // namespace tessarin
