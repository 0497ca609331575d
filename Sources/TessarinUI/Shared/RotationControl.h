#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

class QLabel;

namespace tessarin {

class AppModel;
class InkSlider;

// "Rotation": the drafted angle with a tenth of a degree either way and a slider over ±45°. The
// model clamps, rounds and keeps the angle.
class RotationControl : public QWidget {
public:
    RotationControl(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    void refresh();
    // "+0.0°", "-1.3°": the sign always written.
    static QString angleText(double degrees);
    void turnBy(double tenths);
    InkSlider* slider() const { return slider_; }
    QString shownAngle() const;

private:
    AppModel& model_;
    QLabel* angle_;
    QLabel* working_;
    InkSlider* slider_;
};

// Thin lines every 40 pixels over the picture while a turn is set, the margins equal on both sides.
class TurningGrid : public QWidget {
public:
    explicit TurningGrid(QWidget* parent = nullptr);
    // Where the lines of one direction fall across `extent` pixels.
    static std::vector<double> lines(double extent);

protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace tessarin
