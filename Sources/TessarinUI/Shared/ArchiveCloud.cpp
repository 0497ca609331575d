#include "TessarinUI/Shared/ArchiveCloud.h"

#include "TessarinCatalog/Archive/ArchiveSync.h"
#include "TessarinUI/Kit/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace tessarin {

namespace {

// A cloud filling a box about 1.4 times as wide as high.
QPainterPath archiveCloudPath(const QRectF& box) {
    const double w = box.width(), h = box.height();
    QPainterPath cloud;
    cloud.addEllipse(QRectF(box.left(), box.top() + h * 0.42, w * 0.42, h * 0.58));
    cloud.addEllipse(QRectF(box.left() + w * 0.2, box.top() + h * 0.08, w * 0.5, h * 0.72));
    cloud.addEllipse(QRectF(box.left() + w * 0.52, box.top() + h * 0.3, w * 0.48, h * 0.7));
    cloud.addRoundedRect(QRectF(box.left() + w * 0.15, box.top() + h * 0.6, w * 0.7, h * 0.4), h * 0.1,
                         h * 0.1);
    return cloud.simplified();
}

} // namespace

ArchiveCloud::ArchiveCloud(const std::optional<ArchiveSyncState>& state, double size, const Theme& theme,
                           QWidget* parent)
    : QWidget(parent), look_(!state                   ? Look::absent
                             : state->changed.empty() ? Look::inStep
                                                      : Look::changed),
      size_(size), theme_(theme) {
    setObjectName(QStringLiteral("archiveCloud"));
    setFixedSize(int(std::ceil(size * 1.5)), int(std::ceil(size * 1.1)));
}

void ArchiveCloud::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double h = size_ * 0.9;
    const QRectF box((width() - h * 1.4) / 2, (height() - h) / 2, h * 1.4, h);
    const QPainterPath cloud = archiveCloudPath(box);
    if (look_ == Look::absent) {
        QColor faint = theme_.stone;
        faint.setAlphaF(0.3);
        painter.setPen(QPen(faint, std::max(1.0, size_ / 12)));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(cloud);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(look_ == Look::inStep ? Theme::ok : QColor(0xFF, 0x9F, 0x0A));
    painter.drawPath(cloud);
    const QPointF c(box.center().x(), box.top() + h * 0.62);
    const double r = h * 0.2;
    painter.setPen(QPen(Qt::white, std::max(1.2, size_ / 10), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (look_ == Look::inStep) {
        QPainterPath tick(c + QPointF(-r, 0));
        tick.lineTo(c + QPointF(-r * 0.3, r * 0.7));
        tick.lineTo(c + QPointF(r * 1.1, -r * 0.8));
        painter.drawPath(tick);
    } else {
        const QRectF ring(c.x() - r, c.y() - r, 2 * r, 2 * r);
        painter.drawArc(ring, 30 * 16, 130 * 16);
        painter.drawArc(ring, 210 * 16, 130 * 16);
    }
}

} // namespace tessarin
