/*
 * Places the camera column, live view and sitting column by hand inside a plain area widget and
 * keeps them in step with the capture model. The constructor builds the parts and then subscribes
 * them: a change of a field schedules a refresh of the part that shows it, while the live view is
 * only repainted. Geometry comes from layout(), which reads nothing but its arguments; place()
 * applies it after a resize of the area or a change of aspect. The strip sits under a hairline in
 * the ordinary box layout and takes no part in that calculation.
 */
#include "TessarinUI/Capture/CaptureView.h"

#include "TessarinUI/Capture/CaptureCameraColumn.h"
#include "TessarinUI/Capture/CaptureLiveView.h"
#include "TessarinUI/Capture/CaptureSittingColumn.h"
#include "TessarinUI/Capture/CaptureStrip.h"
#include "TessarinUI/Kit/Hairline.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QEvent>
#include <QVBoxLayout>
#include <cmath>

namespace tessarin {

namespace {

// Lays out the three parts whenever the column area changes size.
class ColumnArea : public QWidget {
public:
    ColumnArea(std::function<void()> place, QWidget* parent) : QWidget(parent), place_(std::move(place)) {}

protected:
    void resizeEvent(QResizeEvent*) override { place_(); }

private:
    std::function<void()> place_;
};

// Width over height. layout() divides by it, so no case may return zero. The full frame is laid
// out as 4:3, and the last return covers a value outside the enumerators.
double aspectRatio(CaptureAspect aspect) {
    switch (aspect) {
    case CaptureAspect::square:
        return 1.0;
    case CaptureAspect::threeTwo:
        return 1.5;
    case CaptureAspect::fourThree:
    case CaptureAspect::full:
        return 4.0 / 3.0;
    }
    return 1.0;
}

} // namespace

// Fits the live view first, then gives each side column between 216 and 300 of what is left. For
// 1200 × 700 at 4:3, room is 688 and allowed about 891, so the live view is 688 × 516, side is
// 216, and the parts start at x = 20, 256 and 964.
CaptureView::Geometry CaptureView::layout(QSize area, CaptureAspect aspect) {
    const double w = area.width();
    const double h = area.height();
    const double liveHeight = h - 32;
    const double r = aspectRatio(aspect);
    const double allowed = liveHeight * r;
    // 432 is twice the narrowest side column. Under a width of 632 the floor of 120 takes over,
    // and under 592 the row is wider than the area: left turns negative and the row overhangs both
    // edges equally.
    const double room = std::max(w - 40 - 432 - 40, 120.0);
    const double liveWidth = std::max(std::min(room, allowed), 120.0);
    const double side = std::min(std::max((w - 40 - liveWidth - 40) * 0.5, 216.0), 300.0);
    const double columnHeight = std::max(liveHeight, 0.0);
    const double liveTall = liveWidth / r;
    const double total = side + 20 + liveWidth + 20 + side;
    const double left = (w - total) / 2;
    const double stackHeight = std::max(columnHeight, liveTall);
    const double top = (h - stackHeight) / 2;
    auto box = [](double x, double y, double width, double height) {
        return QRect(int(std::lround(x)), int(std::lround(y)), int(std::lround(width)),
                     int(std::lround(height)));
    };
    return {box(left, top, side, columnHeight), box(left + side + 20, top, liveWidth, liveTall),
            box(left + side + 20 + liveWidth + 20, top, side, columnHeight)};
}

CaptureView::CaptureView(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), capture_(model.part<CaptureModel>()), env_(env) {
    setObjectName(QStringLiteral("captureView"));
    setAutoFillBackground(true);
    restylePalette(this, QPalette::Window, env.colors(), &Theme::ground);
    setFocusPolicy(Qt::StrongFocus);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // place() dereferences the three parts created further down. Qt holds back the resize event of
    // a widget that is not yet visible, so the first call comes after they exist.
    area_ = new ColumnArea([this] { place(); }, this);
    column->addWidget(area_, 1);
    column->addWidget(new Hairline(false, env.colors(), this));
    strip_ = new CaptureStrip(model, env, this);
    column->addWidget(strip_);

    camera_ = new CaptureCameraColumn(model, env, area_);
    live_ = new CaptureLiveView(capture_, env.colors(), area_);
    sitting_ = new CaptureSittingColumn(model, env, area_);
    strip_->refresh();
    hadPreview_ = capture_.capture().capturePreview.has_value();

    // Each part follows the fields it shows and is set in place once the model has settled.
    using F = CaptureModel::Field;
    auto* camera = new OncePerTurn(this, [this] { camera_->refresh(); });
    scheduleOnFields(camera, capture_, {F::captureState, F::captureFormat, F::captureObservedBytes});
    auto* sitting = new OncePerTurn(this, [this] { sitting_->refresh(); });
    scheduleOnFields(sitting, capture_,
                     {F::captureState, F::captureAids, F::captureBoardCheck, F::captureFormat,
                      F::captureAspect, F::captureFolderID});
    // Folder changes go to the same scheduler as the capture fields, so the column has one refresh
    // path for both models.
    scheduleOnFields(sitting, model.part<SortModel>(), {SortModel::Field::folders});
    scheduleOnFields(
        new OncePerTurn(this, [this] { sitting_->refreshShutterArea(); }), capture_,
        {F::captureBoard, F::captureExposure, F::captureQueued, F::capturePhoneStatus, F::captureStage});
    auto* strip = new OncePerTurn(this, [this] { strip_->refresh(); });
    scheduleOnFields(strip, capture_,
                     {F::captureStage, F::captureArrivals, F::captureStrip, F::captureFolderID});
    scheduleOnFields(strip, model.part<SortModel>(), {SortModel::Field::folders});
    // A new aspect changes the geometry without any resize event, so it has to ask for placement
    // itself.
    scheduleOnFields(new OncePerTurn(this, [this] { place(); }), capture_, {F::captureAspect});
    // The live view repaints with every frame and every reading of it; the camera column only says
    // whether frames come at all.
    connect(&capture_, &CaptureModel::changed, this, [this, camera](CaptureModel::Field field) {
        switch (field) {
        case F::capturePreview:
            // Only a switch between frames and no frames concerns the camera column; the flag
            // keeps it from being refreshed with every frame.
            if (capture_.capture().capturePreview.has_value() != hadPreview_) {
                hadPreview_ = !hadPreview_;
                camera->schedule();
            }
            [[fallthrough]];
        case F::captureAidLayer:
        case F::captureBoard:
        case F::captureExposure:
        case F::captureQueued:
        case F::capturePhoneStatus:
        case F::captureAids:
        case F::captureBoardCheck:
        case F::captureState:
            live_->update();
            break;
        default:
            break;
        }
    });
}

bool CaptureView::spaceShoots(AppModel& model) {
    const auto& window = model.part<WindowState>();
    const CaptureStepState& capture = model.part<CaptureModel>().capture();
    return capture.captureState.device && capture.captureStage == CaptureStage::idle &&
           !window.isLightboxOpen();
}

// The area has no layout of its own, so these rectangles, in the area's coordinates, stand until
// the next call.
void CaptureView::place() {
    const Geometry geometry = layout(area_->size(), capture_.capture().captureAspect);
    camera_->setGeometry(geometry.camera);
    live_->setGeometry(geometry.live);
    sitting_->setGeometry(geometry.sitting);
}

} // namespace tessarin
