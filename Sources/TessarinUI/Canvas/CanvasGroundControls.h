#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

class QLabel;

namespace tessarin {

class AppModel;
class InkSlider;

// The background picture's opacity: its percentage, a close button and a slider; one adjustment,
// from the first change to the release, is one undo step.
class CanvasOpacityPanel : public QWidget {
public:
    CanvasOpacityPanel(AppModel& model, const ViewEnv& env, QWidget* parent);
    void refresh();
    InkSlider* slider() const { return slider_; }
    QLabel* percentage() const { return percentage_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AppModel& model_;
    ViewEnv env_;
    QLabel* percentage_;
    InkSlider* slider_;
};

// How strong the grey ground is: a swatch, its level and colour, and a slider that snaps to the
// grey-card level.
class CanvasGreySettings : public QWidget {
public:
    CanvasGreySettings(AppModel& model, QWidget* parent = nullptr);
    // "46 % · #767676 · grey card" for a level.
    static QString readout(double level);
    void refresh();
    InkSlider* slider() const { return slider_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    AppModel& model_;
    QLabel* readout_;
    InkSlider* slider_;
};

} // namespace tessarin
