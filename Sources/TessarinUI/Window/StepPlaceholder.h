#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

namespace tessarin {

enum class Step;

// What a step shows until its own view is part of the program: the step's name and what it will hold.
class StepPlaceholder : public QWidget {
public:
    StepPlaceholder(Step step, const ViewEnv& env, QWidget* parent = nullptr);
    Step step() const { return step_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Step step_;
    ViewEnv env_;
};

} // namespace tessarin
