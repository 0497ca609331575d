#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QRect>
#include <QWidget>

namespace tessarin {

class AppModel;
class CaptureCameraColumn;
class CaptureLiveView;
class CaptureModel;
class CaptureSittingColumn;
class CaptureStrip;
enum class CaptureAspect;

// The capture step: the camera column, the phone's live view and the sitting column side by side,
// the arrivals strip along the foot.
class CaptureView : public QWidget {
public:
    // Where the three parts of a column area W × H go.
    struct Geometry {
        QRect camera;
        QRect live;
        QRect sitting;
    };
    static Geometry layout(QSize area, CaptureAspect aspect);

    CaptureView(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);

    // Space takes a photograph only while a phone is paired, nothing is under way and no overlay is
    // open; the window's key monitor asks.
    static bool spaceShoots(AppModel& model);

    CaptureCameraColumn* cameraColumn() const { return camera_; }
    CaptureLiveView* liveView() const { return live_; }
    CaptureSittingColumn* sittingColumn() const { return sitting_; }
    CaptureStrip* strip() const { return strip_; }

private:
    void place();

    AppModel& model_;
    CaptureModel& capture_;
    ViewEnv env_;
    QWidget* area_;
    CaptureCameraColumn* camera_;
    CaptureLiveView* live_;
    CaptureSittingColumn* sitting_;
    CaptureStrip* strip_;
    bool hadPreview_ = false;
};

} // namespace tessarin
