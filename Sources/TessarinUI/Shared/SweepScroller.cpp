/*
 * Moves a scroll area's vertical bar on a timer while a drag holds the pointer near the top or
 * bottom edge. The drag calls begin, reports places through setPointer and finishes with end; each
 * tick turns the last place into a distance.
 */
#include "TessarinUI/Shared/SweepScroller.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace tessarin {

SweepScroller::SweepScroller(QAbstractScrollArea& area) : QObject(&area), area_(area) {
    timer_.setInterval(tickMs);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

// With a band of 24, a pointer at 12 scrolls 12 / 3 + 2 = 6 up, and one at -90 reaches the limit
// of 40.
double SweepScroller::step(double y, double height) {
    if (y < edgeBand)
        return -std::min(largestStep, (edgeBand - y) / 3 + 2);
    if (y > height - edgeBand)
        return std::min(largestStep, (y - (height - edgeBand)) / 3 + 2);
    return 0;
}

void SweepScroller::begin(QPointF start, std::function<void(QPointF)> update) {
    start_ = start;
    update_ = std::move(update);
    carried_ = 0;
    timer_.start();
}

void SweepScroller::end() {
    timer_.stop();
    start_.reset();
    update_ = nullptr;
}

bool SweepScroller::tick() {
    if (!start_)
        return false;
    QScrollBar* bar = area_.verticalScrollBar();
    const double wanted = step(pointer_.y(), area_.viewport()->height()) + carried_;
    if (std::abs(wanted) <= 0.5) {
        carried_ = wanted;
        return false;
    }
    const int before = bar->value();
    bar->setValue(before + int(std::lround(wanted)));
    carried_ = 0;
    // The bar clamps to its range, so an unchanged value means the content's end.
    if (bar->value() == before)
        return false;
    if (update_)
        update_(QPointF(pointer_.x(), pointer_.y() + bar->value()));
    return true;
}

} // namespace tessarin
