#pragma once

#include "TessarinCore/Assessment/AssessmentLevels.h"
#include "TessarinCore/Assessment/FocusMap.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/BackgroundJob.h"

#include <QWidget>
#include <optional>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace tessarin {

class AppModel;

// How much of the object is in focus and how much cannot be judged, with the switch that lays the
// parts out of focus over the photograph. Made once; set in place whenever new readings arrive, which
// are read off the window's thread.
class FocusSection : public QWidget {
public:
    FocusSection(AppModel& model, qint64 objectId, const ViewEnv& env, QWidget* parent = nullptr);
    // The texts shown, top to bottom, for the tests and the screen.
    QStringList texts() const;

private:
    void readFocus();
    void showReadings();

    AppModel& model_;
    qint64 objectId_;
    ViewEnv env_;
    // None until the first read has come back; nothing but the explanation shows meanwhile.
    std::optional<Assessment::Reading<Assessment::Focus>> focus_;
    BackgroundJob reading_;
    QVBoxLayout* column_;
    // Why there is nothing to show yet: not measured, or being measured.
    QLabel* standing_;
    QWidget* inFocus_;
    QLabel* inFocusFigure_ = nullptr;
    QLabel* tooSmooth_;
    QWidget* notJudgeable_;
    QLabel* notJudgeableFigure_ = nullptr;
    QWidget* switchRow_;
    QAbstractButton* showMap_;
    QWidget* legend_;
    // Set while the widgets are set from the model, so that the switch does not write back.
    bool updating_ = false;
};

// The focus map as tinted tiles over the photograph drawn in `frame`; takes no clicks.
class FocusMapOverlay : public QWidget {
public:
    static const QColor& soft();
    static const QColor& unjudged();

    FocusMapOverlay(FocusMap map, QRectF frame, QWidget* parent = nullptr);
    void setMap(FocusMap map, QRectF frame);
    // The tiles drawn, with their colours at their drawn opacity.
    std::vector<std::pair<QRectF, QColor>> tiles() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    FocusMap map_;
    QRectF frame_;
};

} // namespace tessarin
