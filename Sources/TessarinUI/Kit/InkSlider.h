#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <optional>

namespace tessarin {

struct Theme;

// A thin slider with a round knob over a range. A drag sets the value from the pointer; a value
// within `snap` of the mark becomes the mark. A double click sets the reset value, or the mark when
// there is none. Every change goes through `onChange`; the slider keeps only its own value.
class InkSlider : public QWidget {
public:
    struct Settings {
        double lower = 0;
        double upper = 1;
        std::optional<double> mark;
        double snap = 0;
        std::optional<double> reset;
        int width = 300;
        int knob = 15;
    };
    InkSlider(const Settings& settings, const Theme& theme, std::function<void(double)> onChange,
              QWidget* parent = nullptr);

    double value() const { return value_; }
    // Shows a value without reporting it.
    void setValue(double value);
    // The value the pointer at `x` (widget coordinates) gives, snapped to the mark.
    double valueAt(double x) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void report(double value);
    Settings settings_;
    const Theme& theme_;
    std::function<void(double)> onChange_;
    double value_ = 0;
    double pressX_ = 0;
    bool dragged_ = false;
    std::optional<QElapsedTimer> lastClick_;
};

} // namespace tessarin
