/*
 * Paints one photograph and turns wheel, pinch, key and mouse input into changes of a zoom that
 * lives in the MeasureModel, not here. Input handlers only write that zoom; the model's changed
 * signal then leads to zoomChanged, which places the badge, repaints and calls viewChanged. A
 * press, its moves and its release share pressAt_, panFrom_ and toolDrag_, which decide between a
 * tool's drag, a pan and a click. Subclasses join in through the virtual methods, whose versions
 * here take no press and draw nothing extra.
 */
#include "TessarinUI/Edit/PhotoStage.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/StageZoom.h"
#include "TessarinUI/Measure/MeasureStageControls.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditStepState.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/DetailOverlay.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>

namespace tessarin {

namespace {

// A drag moves the picture once the pointer has moved this many points.
constexpr double dragStart = 3;

// Wheel steps in points: a trackpad gives its own, a mouse wheel 40 points a notch.
QPointF wheelPoints(const QWheelEvent* event) {
    // Angle deltas count 120 to a notch, so a delta of -240 becomes -80 points.
    if (!event->pixelDelta().isNull())
        return QPointF(event->pixelDelta());
    return QPointF(event->angleDelta()) / 120.0 * 40.0;
}

} // namespace

PhotoStage::PhotoStage(AppModel& model, qint64 objectId, const QString& fitTooltip, const ViewEnv& env,
                       QWidget* parent)
    : QWidget(parent), model_(model), id_(objectId), env_(env) {
    setMinimumSize(320, 240);
    setFocusPolicy(Qt::ClickFocus);
    badge_ = new ZoomBadge(fitTooltip, env_, this);
    badge_->hide();
    connect(badge_, &QAbstractButton::clicked, this, [this] { measure().setMeasureZoom(MeasureZoom{}); });
    connect(&measure(), &MeasureModel::changed, this, [this](MeasureModel::Field field) {
        using F = MeasureModel::Field;
        // The crop and the image size matter as well as the zoom, since at fit they determine
        // which part is framed.
        if (field == F::measureZoom || field == F::measureCrop || field == F::measureImageSize)
            zoomChanged();
    });
}

MeasureModel& PhotoStage::measure() const {
    return model_.part<MeasureModel>();
}

void PhotoStage::setPicture(const QImage& picture) {
    // Compared before the assignment overwrites the old size. A new picture of equal size is only
    // repainted, without a viewChanged call.
    const bool resized = picture.size() != picture_.size();
    picture_ = picture;
    update();
    if (resized)
        viewChanged();
}

void PhotoStage::zoomChanged() {
    const MeasureZoom& now = zoom();
    badge_->setVisible(!now.isFitted());
    if (!now.isFitted()) {
        badge_->setZoom(now.z);
        // Placed 12 points in from the bottom right corner, using the badge's size after setZoom.
        // A resize comes through here too, so the badge stays in its corner.
        badge_->move(width() - 12 - badge_->width(), height() - 12 - badge_->height());
        badge_->raise();
    }
    update();
    viewChanged();
}

void PhotoStage::viewChanged() {}

double PhotoStage::previewTurn() const {
    return 0;
}

bool PhotoStage::masksToCrop() const {
    return false;
}

void PhotoStage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    zoomChanged();
}

const MeasureZoom& PhotoStage::zoom() const {
    return measure().measure().measureZoom;
}

std::optional<QRectF> PhotoStage::cropFocus() const {
    const MeasureStepState& s = measure().measure();
    if (!s.measureCrop || !s.measureImageSize)
        return std::nullopt;
    const double w = s.measureImageSize->width(), h = s.measureImageSize->height();
    const CropSquare& c = *s.measureCrop;
    // Written as negated comparisons so that a NaN is refused along with zero and negative sizes.
    if (!(c.size > 0) || !(w > 0) || !(h > 0))
        return std::nullopt;
    // A square in pixels is rarely square in fractions: size 1000 at (500, 250) in a 4000 by 2000
    // image gives x 0.125, y 0.125, width 0.25 and height 0.5.
    return QRectF(c.x / w, c.y / h, c.size / w, c.size / h);
}

// While a crop is framed at fit, the stored zoom does not describe what is on screen. Starting a
// zoom or pan from it would make the picture jump, so the framing is first turned into an
// equivalent explicit zoom.
MeasureZoom PhotoStage::effectiveZoom() const {
    if (zoom().isFitted())
        if (const std::optional<QRectF> focus = cropFocus())
            return StageZoom::equivalent(room(), picture_.size(), *focus);
    return zoom();
}

void PhotoStage::zoomAbout(QPointF at, double factor) {
    measure().setMeasureZoom(StageZoom::zoomedAbout(room(), picture_.size(), effectiveZoom(), at, factor));
}

void PhotoStage::panBy(QPointF delta) {
    const MeasureZoom from = effectiveZoom();
    measure().setMeasureZoom({from.z, from.x + delta.x(), from.y + delta.y()});
}

void PhotoStage::paintDetail(QPainter& painter, const std::optional<DetailTile>& tile,
                             const QString& key) const {
    // The qualified name is needed because this method hides the free function of the same name.
    tessarin::paintDetail(painter, tile, key, pictureRect());
}

QSizeF PhotoStage::room() const {
    return room_.of(*this);
}

QRectF PhotoStage::pictureRect() const {
    if (picture_.isNull())
        return {};
    return StageZoom::frame(room(), picture_.size(), zoom(), cropFocus());
}

QPointF PhotoStage::fractionAt(QPointF widgetPoint) const {
    const QRectF shown = pictureRect();
    // Guards the divisions below; without a picture every point maps to (0, 0).
    if (shown.isEmpty())
        return {};
    // Not clamped: with the picture's left edge at 100 and a width of 400, x = 300 gives 0.5 and x
    // = 60 gives -0.1. Presses beside the picture and drags that leave it rely on this.
    return {(widgetPoint.x() - shown.left()) / shown.width(),
            (widgetPoint.y() - shown.top()) / shown.height()};
}

QPointF PhotoStage::widgetPointOf(QPointF fraction) const {
    const QRectF shown = pictureRect();
    return {shown.left() + fraction.x() * shown.width(), shown.top() + fraction.y() * shown.height()};
}

void PhotoStage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), env_.colors().ground);
    if (picture_.isNull()) {
        painter.setPen(env_.colors().muted);
        painter.setFont(Fonts::system(13));
        painter.drawText(QRectF(QPointF(), room()), Qt::AlignCenter, emptyText());
        return;
    }
    const QRectF frame = pictureRect();
    // The clip is set before any rotation, so the crop window stays upright while the picture
    // turns beneath it. It also remains in force for paintOver.
    if (masksToCrop())
        if (const std::optional<QRectF> focus = cropFocus())
            painter.setClipRect(QRectF(frame.left() + focus->left() * frame.width(),
                                       frame.top() + focus->top() * frame.height(),
                                       focus->width() * frame.width(), focus->height() * frame.height()));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (const double turn = previewTurn(); turn != 0) {
        painter.save();
        // Moving the origin to the frame's centre makes the rotation turn about that point. The
        // restore afterwards lets paintOver draw in plain widget coordinates.
        painter.translate(frame.center());
        painter.rotate(turn);
        painter.drawImage(frame.translated(-frame.center()), picture_);
        painter.restore();
    } else {
        painter.drawImage(frame, picture_);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    paintOver(painter);
}

void PhotoStage::paintOver(QPainter&) {}

bool PhotoStage::pressed(QPointF) {
    return false;
}

bool PhotoStage::pressedBeside(QPointF) {
    return false;
}

bool PhotoStage::pans() const {
    return true;
}

void PhotoStage::dragged(QPointF) {}

void PhotoStage::clicked(QPointF, bool) {}

void PhotoStage::released(QPointF) {}

QString PhotoStage::emptyText() const {
    return QStringLiteral("No preview for this object yet");
}

bool PhotoStage::lightboxOpen() const {
    return model_.part<WindowState>().isLightboxOpen();
}

void PhotoStage::wheelEvent(QWheelEvent* event) {
    // Under an open sheet the wheel belongs to the sheet.
    if (picture_.isNull() || lightboxOpen()) {
        // An ignored wheel event is passed on by Qt to the parent widget.
        event->ignore();
        return;
    }
    const QPointF delta = wheelPoints(event);
    // The exponential keeps the factor positive and makes equal steps cancel: 40 points up
    // magnifies by about 1.49, and 40 down divides by the same amount.
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        zoomAbout(event->position(), std::exp(0.01 * delta.y()));
    else
        panBy(delta);
    event->accept();
}

bool PhotoStage::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture && !picture_.isNull() && !lightboxOpen()) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture's value is the change since the last event, so 0.05 magnifies by 1.05.
            zoomAbout(gesture->position(), 1 + gesture->value());
            return true;
        }
    }
    return QWidget::event(event);
}

void PhotoStage::keyPressEvent(QKeyEvent* event) {
    // Ctrl+Z is left to the menu's undo.
    if (!(event->modifiers() & Qt::ControlModifier) && event->text().toLower() == QStringLiteral("z")) {
        measure().setMeasureZoom(MeasureZoom{});
        return;
    }
    QWidget::keyPressEvent(event);
}

void PhotoStage::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || picture_.isNull())
        return;
    setFocus(Qt::MouseFocusReason);
    pressAt_ = event->position();
    panFrom_.reset();
    const QPointF fraction = fractionAt(event->position());
    // Settled once per press: if the tool takes it, later moves go to dragged and never pan.
    // pressAt_ is set only for a left press with a picture, which is why the move and release
    // handlers test it first.
    toolDrag_ = pictureRect().contains(event->position()) ? pressed(fraction) : pressedBeside(fraction);
}

void PhotoStage::hovered(std::optional<QPointF>) {}

void PhotoStage::leaveEvent(QEvent* event) {
    hovered(std::nullopt);
    QWidget::leaveEvent(event);
}

void PhotoStage::mouseMoveEvent(QMouseEvent* event) {
    // Reported before the press is checked, so hovering continues during drags.
    hovered(event->position());
    if (!pressAt_)
        return;
    if (toolDrag_) {
        dragged(fractionAt(event->position()));
        return;
    }
    if (!pans())
        return;
    const QPointF moved = event->position() - *pressAt_;
    // A move of (2, 2) is about 2.8 points and still counts as a click; (3, 0) starts a pan. Once
    // panFrom_ is set the threshold no longer applies, so the picture can be dragged back to where
    // it began.
    if (!panFrom_ && std::hypot(moved.x(), moved.y()) < dragStart)
        return;
    if (!panFrom_)
        panFrom_ = effectiveZoom();
    // Adds the whole distance from the press to the zoom the pan started with, so repeated moves
    // do not accumulate.
    measure().setMeasureZoom({panFrom_->z, panFrom_->x + moved.x(), panFrom_->y + moved.y()});
}

void PhotoStage::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressAt_)
        return;
    const QPointF moved = event->position() - *pressAt_;
    // Worked out before the gesture state is cleared below. A tool's press that hardly moved gets
    // both released and clicked.
    const bool click = !panFrom_ && std::hypot(moved.x(), moved.y()) < dragStart;
    if (toolDrag_)
        released(fractionAt(event->position()));
    toolDrag_ = false;
    // The press is cleared before clicked runs, so that handler finds no gesture under way. The
    // click is reported where the press began, not where it ended.
    const QPointF pressedAt = *std::exchange(pressAt_, std::nullopt);
    panFrom_.reset();
    if (click)
        clicked(fractionAt(pressedAt), pictureRect().contains(pressedAt));
}

} // namespace tessarin
