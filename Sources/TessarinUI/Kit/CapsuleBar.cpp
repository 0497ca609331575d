/*
 * Keeps progress as a fraction from 0 to 1 and paints it as one rounded bar over another, with
 * colours that can be swapped later.
 */
#include "TessarinUI/Kit/CapsuleBar.h"

#include <QPainter>
#include <algorithm>

namespace tessarin {

CapsuleBar::CapsuleBar(QColor track, QColor filled, QSize size, QWidget* parent)
    : QWidget(parent), track_(std::move(track)), filled_(std::move(filled)) {
    setFixedSize(size);
}

void CapsuleBar::setProgress(int done, int total) {
    // A total of 0 counts as 1, which avoids dividing by zero; 3 of 12 gives 0.25, and 15 of 12 is
    // held at 1.
    fraction_ = std::clamp(double(done) / std::max(total, 1), 0.0, 1.0);
    update();
}

void CapsuleBar::setColors(QColor track, QColor filled) {
    track_ = std::move(track);
    filled_ = std::move(filled);
    update();
}

double CapsuleBar::filledWidth() const {
    // At 1% a bar 200 wide and 6 high would fill 2; it fills 6, a full circle, and does so at 0
    // too.
    return std::max(width() * fraction_, double(height()));
}

void CapsuleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double radius = height() / 2.0;
    painter.setBrush(track_);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    painter.setBrush(filled_);
    painter.drawRoundedRect(QRectF(0, 0, filledWidth(), height()), radius, radius);
}

} // namespace tessarin
