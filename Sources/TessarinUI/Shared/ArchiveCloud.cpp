/*
 * Reduces an object's sync state to one of three looks and draws the cloud for it. The widget
 * keeps just the look, and its paint event goes through the same static paint that other views can
 * call for their own cells, so both draw alike.
 */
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
    // Merges the overlapping shapes into one outline; otherwise the hollow cloud would show the
    // ellipses' edges inside it.
    return cloud.simplified();
}

} // namespace

ArchiveCloud::Look ArchiveCloud::lookOf(const std::optional<ArchiveSyncState>& state) {
    // A state with no changes listed means in step; no state at all means never sent.
    return !state ? Look::absent : state->changed.empty() ? Look::inStep : Look::changed;
}

QString ArchiveCloud::tooltip(const std::optional<ArchiveSyncState>& state, bool offerSync) {
    if (!state)
        return QStringLiteral("Not in the archive");
    return QStringLiteral("In the archive: ") + state->words() +
           (!offerSync || state->changed.empty() ? QString() : QStringLiteral(" — click to sync"));
}

ArchiveCloud::ArchiveCloud(const std::optional<ArchiveSyncState>& state, double size, const Theme& theme,
                           QWidget* parent)
    : QWidget(parent), look_(lookOf(state)), size_(size), theme_(theme) {
    setObjectName(QStringLiteral("archiveCloud"));
    // Leaves room around the cloud for the pen: size 14 gives a widget of 21 by 16 for a cloud of
    // 17.64 by 12.6.
    setFixedSize(int(std::ceil(size * 1.5)), int(std::ceil(size * 1.1)));
}

void ArchiveCloud::setState(const std::optional<ArchiveSyncState>& state) {
    const Look look = lookOf(state);
    // The look alone can change after construction, so an equal one needs no repaint.
    if (look == look_)
        return;
    look_ = look;
    update();
}

void ArchiveCloud::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, rect(), look_, size_, theme_);
}

void ArchiveCloud::paint(QPainter& painter, const QRectF& frame, Look look, double size, const Theme& theme) {
    // The painter may belong to a calling view, so its pen and brush are put back on both ways
    // out.
    painter.save();
    const double h = size * 0.9;
    const QRectF box(frame.center().x() - h * 0.7, frame.center().y() - h / 2, h * 1.4, h);
    const QPainterPath cloud = archiveCloudPath(box);
    if (look == Look::absent) {
        QColor faint = theme.stone;
        faint.setAlphaF(0.3);
        // The line never gets thinner than 1: size 10 would give 0.83.
        painter.setPen(QPen(faint, std::max(1.0, size / 12)));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(cloud);
        painter.restore();
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(look == Look::inStep ? Theme::ok : QColor(0xFF, 0x9F, 0x0A));
    painter.drawPath(cloud);
    const QPointF c(box.center().x(), box.top() + h * 0.62);
    const double r = h * 0.2;
    painter.setPen(QPen(Qt::white, std::max(1.2, size / 10), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (look == Look::inStep) {
        QPainterPath tick(c + QPointF(-r, 0));
        tick.lineTo(c + QPointF(-r * 0.3, r * 0.7));
        tick.lineTo(c + QPointF(r * 1.1, -r * 0.8));
        painter.drawPath(tick);
    } else {
        const QRectF ring(c.x() - r, c.y() - r, 2 * r, 2 * r);
        // Angles are in sixteenths of a degree: the arcs run from 30° to 160° and from 210° to
        // 340°, leaving two gaps of 50°.
        painter.drawArc(ring, 30 * 16, 130 * 16);
        painter.drawArc(ring, 210 * 16, 130 * 16);
    }
    painter.restore();
}

} // namespace tessarin
