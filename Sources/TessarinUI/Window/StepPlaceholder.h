#pragma once

#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Shared/LazyPicture.h"

#include <QWidget>

class QPainter;

namespace tessarin {

enum class Step;
class AppModel;

// What a step shows until its own view is part of the program: the step's name and what it will hold.
class StepPlaceholder : public QWidget {
    Q_OBJECT
public:
    StepPlaceholder(Step step, AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    Step step() const { return step_; }
    // The sentence shown.
    QString text() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    // The open object's picture on the edit step's stage, above the sentence.
    QRectF paintOpenPicture(QPainter& painter);

    Step step_;
    AppModel& model_;
    ViewEnv env_;
    LazyPicture picture_;
};

} // namespace tessarin
