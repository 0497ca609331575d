#include "TessarinUI/Edit/PhotoStage.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Model/Edit/EditStepState.h"
#include "TessarinUI/Shared/DetailOverlay.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {
constexpr double photoStageMargin = 24;
constexpr double photoStageMaxZoom = 8;
} // namespace

PhotoStage::PhotoStage(const ViewEnv& env, QWidget* parent) : QWidget(parent), env_(env) {
    setMinimumSize(320, 240);
    setMouseTracking(false);
}

void PhotoStage::setPicture(const QImage& picture) {
    const bool resized = picture.size() != picture_.size();
    picture_ = picture;
    update();
    if (resized)
        viewChanged();
}

void PhotoStage::viewChanged() {}

void PhotoStage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    viewChanged();
}

void PhotoStage::paintDetail(QPainter& painter, const std::optional<DetailTile>& tile,
                             const QString& key) const {
    tessarin::paintDetail(painter, tile, key, pictureRect());
}

QRectF PhotoStage::pictureRect() const {
    if (picture_.isNull())
        return {};
    const QRectF room =
        QRectF(rect()).adjusted(photoStageMargin, photoStageMargin, -photoStageMargin, -photoStageMargin);
    const double fit = std::min(room.width() / picture_.width(), room.height() / picture_.height());
    const QSizeF size(picture_.width() * fit * zoom_, picture_.height() * fit * zoom_);
    QRectF shown(QPointF(), size);
    shown.moveCenter(room.center() + pan_);
    return shown;
}

QPointF PhotoStage::fractionAt(QPointF widgetPoint) const {
    const QRectF shown = pictureRect();
    if (shown.isEmpty())
        return {};
    return {(widgetPoint.x() - shown.left()) / shown.width(),
            (widgetPoint.y() - shown.top()) / shown.height()};
}

QPointF PhotoStage::widgetPointOf(QPointF fraction) const {
    const QRectF shown = pictureRect();
    return {shown.left() + fraction.x() * shown.width(), shown.top() + fraction.y() * shown.height()};
}

void PhotoStage::setZoom(double zoom, QPointF about) {
    const double next = std::clamp(zoom, 1.0, photoStageMaxZoom);
    const QPointF fraction = fractionAt(about);
    zoom_ = next;
    if (zoom_ == 1) {
        pan_ = {};
    } else {
        // The point under the pointer stays under it.
        pan_ += about - widgetPointOf(fraction);
    }
    update();
    viewChanged();
}

void PhotoStage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), env_.colors().stage);
    if (picture_.isNull()) {
        painter.setPen(env_.colors().muted);
        painter.setFont(Fonts::system(13));
        painter.drawText(rect(), Qt::AlignCenter, emptyText());
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(), picture_);
    painter.setRenderHint(QPainter::Antialiasing);
    paintOver(painter);
}

void PhotoStage::paintOver(QPainter&) {}

bool PhotoStage::pressed(QPointF) {
    return false;
}

void PhotoStage::dragged(QPointF) {}

void PhotoStage::released(QPointF) {}

QString PhotoStage::emptyText() const {
    return QStringLiteral("No preview for this object yet");
}

void PhotoStage::wheelEvent(QWheelEvent* event) {
    const double steps = event->angleDelta().y() / 120.0;
    setZoom(zoom_ * std::pow(1.25, steps), event->position());
    event->accept();
}

void PhotoStage::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || picture_.isNull())
        return;
    toolDrag_ = pictureRect().contains(event->position()) && pressed(fractionAt(event->position()));
    if (!toolDrag_ && zoom_ > 1)
        panFrom_ = event->position();
}

void PhotoStage::mouseMoveEvent(QMouseEvent* event) {
    if (toolDrag_) {
        dragged(fractionAt(event->position()));
    } else if (panFrom_) {
        pan_ += event->position() - *panFrom_;
        panFrom_ = event->position();
        update();
        viewChanged();
    }
}

void PhotoStage::mouseReleaseEvent(QMouseEvent* event) {
    if (toolDrag_)
        released(fractionAt(event->position()));
    toolDrag_ = false;
    panFrom_.reset();
}

} // namespace tessarin
