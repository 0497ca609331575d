#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <functional>

namespace tessarin {

// A small slider over a closed range that moves in steps: a rounded track and a round knob, drawn
// the same live and in a still picture.
class ValueSlider : public QWidget {
public:
    ValueSlider(double lo, double hi, double step, int width, const ViewEnv& env, QWidget* parent = nullptr);

    void setValue(double value);
    double value() const { return value_; }
    // Called with each new value the pointer gives.
    std::function<void(double)> changed;
    // The stepped value under horizontal position `x`, within the range.
    double valueAt(double x) const;
    // The knob's centre for `value`.
    double positionOf(double value) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    static constexpr double knob = 12;
    void take(double value);
    double lo_;
    double hi_;
    double step_;
    int width_;
    ViewEnv env_;
    double value_;
};

} // namespace tessarin
