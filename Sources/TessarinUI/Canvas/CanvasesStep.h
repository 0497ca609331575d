#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

namespace tessarin {

class AppModel;
class OncePerTurn;

// The Canvas step: the stage of the open canvas, else the gallery of all canvases.
class CanvasesStep : public QWidget {
public:
    CanvasesStep(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    QWidget* shown() const { return shown_; }

private:
    void refresh();
    AppModel& model_;
    ViewEnv env_;
    QWidget* shown_ = nullptr;
    bool showsStage_ = false;
    OncePerTurn* refresh_;
};

} // namespace tessarin
