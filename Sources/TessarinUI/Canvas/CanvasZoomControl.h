#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;

namespace tessarin {

class AppModel;
class CanvasStage;
class InkSlider;

// The stage's zoom control: a logarithmic slider over the whole zoom range, the zoom as a share of
// true size on this display, "1:1" for true size, and a button that fits everything in view.
class CanvasZoomControl : public QWidget {
public:
    CanvasZoomControl(AppModel& model, CanvasStage& stage, const ViewEnv& env);
    // The slider's position, 0 to 1, of a scale in points per millimetre.
    static double position(double scale);
    static double scaleAt(double position);
    // Reads the viewport and the screen again.
    void refresh();
    InkSlider* slider() const { return slider_; }
    QLabel* readout() const { return readout_; }
    QPushButton* trueSize() const { return trueSize_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::optional<double> pointsPerMm() const;
    void zoomTo(double scale);

    AppModel& model_;
    CanvasStage& stage_;
    InkSlider* slider_;
    QLabel* readout_;
    QPushButton* unknown_;
    QPushButton* trueSize_;
};

} // namespace tessarin
