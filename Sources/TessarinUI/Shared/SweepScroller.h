#pragma once

#include <QObject>
#include <QPointF>
#include <QTimer>
#include <functional>
#include <optional>

class QAbstractScrollArea;

namespace tessarin {

// Scrolls a grid by itself while a sweep is dragged past the top or bottom edge of its visible
// area, sixty times a second, faster the further past the edge the pointer is; after each step the
// sweep is updated with the pointer's new place in the content.
class SweepScroller : public QObject {
public:
    static constexpr double edgeBand = 24;
    static constexpr double largestStep = 40;
    static constexpr int tickMs = 16;

    explicit SweepScroller(QAbstractScrollArea& area);

    // How far one tick scrolls for a pointer at `y` in a visible area `height` high: negative up,
    // positive down, 0 inside the edge bands.
    static double step(double y, double height);

    // Starts for a sweep that began at `start` (content coordinates); `update` takes the pointer's
    // place in the content after each scroll.
    void begin(QPointF start, std::function<void(QPointF)> update);
    void end();
    // The pointer's place in the visible area, as the drag last reported it.
    void setPointer(QPointF viewportPoint) { pointer_ = viewportPoint; }
    const std::optional<QPointF>& start() const { return start_; }
    bool running() const { return timer_.isActive(); }
    // One auto-scroll step; false when nothing moved.
    bool tick();

private:
    QAbstractScrollArea& area_;
    QTimer timer_;
    std::optional<QPointF> start_;
    QPointF pointer_;
    double carried_ = 0; // the part of a step below one pixel, kept for the next tick
    std::function<void(QPointF)> update_;
};

} // namespace tessarin
