#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

namespace tessarin {

// The thin slider of the stage's panels: a hairline track, a black knob, an optional marked value
// that the knob snaps to and that a double click returns to (unless a reset value is given).
class InkSlider : public QWidget {
public:
    struct Options {
        double lo = 0;
        double hi = 1;
        std::optional<double> mark;
        double snap = 0;
        std::optional<QString> markLabel;
        int width = 150;
        std::optional<double> reset;
        double knob = 15;
        // Takes the width its layout gives, `width` being only the width it asks for.
        bool stretches = false;
    };
    InkSlider(Options options, QWidget* parent = nullptr);

    void setValue(double value);
    double value() const { return value_; }
    // Called with every new value while the slider is moved or reset.
    std::function<void(double)> changed;
    // Called when a press ends.
    std::function<void()> released;
    // The value a press at horizontal position `x` gives, snapped to the mark.
    double valueAt(double x) const;
    // The knob's centre for a value, held within the track.
    double positionOf(double value) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void take(double value);
    Options options_;
    double value_ = 0;
    QPointF pressedAt_;
    std::optional<QDateTime> lastClick_;
};

} // namespace tessarin
