#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QAbstractButton>
#include <QWidget>

namespace tessarin {

class AppModel;
class IconToggle;
class Tooltip;

// The badge that shows the zoom while the stage is not fitted; a click fits it again.
class ZoomBadge : public QAbstractButton {
public:
    ZoomBadge(const ViewEnv& env, QWidget* parent = nullptr);
    // A stage whose gestures differ says so in its own tooltip.
    ZoomBadge(const QString& tooltip, const ViewEnv& env, QWidget* parent = nullptr);
    void setZoom(double z);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ViewEnv env_;
};

// The padlock beside the object box: closed, a corner drag keeps the box's shape; open, each corner
// moves on its own.
class Padlock : public QAbstractButton {
public:
    Padlock(const ViewEnv& env, QWidget* parent = nullptr);
    void setLocked(bool locked);
    bool isLocked() const { return locked_; }
    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ViewEnv env_;
    bool locked_ = true;
    Tooltip* tooltip_ = nullptr;
};

// The stage's toolbar: crop tool, ruler, millimetre grid, and releasing a kept crop.
class MeasureStageToolbar : public QWidget {
public:
    MeasureStageToolbar(AppModel& model, qint64 objectId, const ViewEnv& env, QWidget* parent = nullptr);
    void setHasScale(bool hasScale);
    // Follows the model's tool, switches and crop.
    void refresh();
    IconToggle* cropToggle() const { return crop_; }
    IconToggle* rulerToggle() const { return ruler_; }
    IconToggle* gridToggle() const { return grid_; }
    QAbstractButton* releaseButton() const { return release_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void layOut();

    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    bool hasScale_ = false;
    IconToggle* crop_;
    IconToggle* ruler_;
    IconToggle* grid_;
    QAbstractButton* release_;
};

} // namespace tessarin
