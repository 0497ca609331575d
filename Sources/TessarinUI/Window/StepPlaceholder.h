#pragma once

#include "Window/ViewEnv.h"

#include <QWidget>

namespace tessarin {

class AppModel;
enum class Step;

// What a step shows until its own view is part of the program: for Sort, the cards of the grid as
// plain tiles; for the others, the step's name and what it will hold.
class StepPlaceholder : public QWidget {
public:
    StepPlaceholder(AppModel& model, Step step, const ViewEnv& env, QWidget* parent = nullptr);
    Step step() const { return step_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void paintCards(QPainter& painter);

    AppModel& model_;
    Step step_;
    ViewEnv env_;
};

} // namespace tessarin
