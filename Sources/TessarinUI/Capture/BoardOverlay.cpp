/*
 * Maps a verdict's points, given as fractions of the picture, into a frame rectangle and paints
 * them there. The setters store the verdict and the frame and ask for a repaint only when the
 * value differs. paintEvent passes both to the static paint, which keeps no state and so works on
 * other painters too.
 */
#include "TessarinUI/Capture/BoardOverlay.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace tessarin {

namespace {

constexpr double outlineWidth = 3;
constexpr double centreRadius = 14;
// The arms pass the ring of radius 14 by 4.2 on each side.
constexpr double crossReach = 18.2;

QColor outlineColor(SheetLevel level) {
    // Every level other than green is drawn in amber.
    return level == SheetLevel::green ? QColor::fromRgbF(0.2f, 0.83f, 0.6f)
                                      : QColor::fromRgbF(0.96f, 0.73f, 0.26f);
}

} // namespace

BoardOverlay::BoardOverlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
}

void BoardOverlay::setVerdict(std::optional<SheetCalibration::LiveVerdict> verdict) {
    if (verdict == verdict_)
        return;
    verdict_ = std::move(verdict);
    update();
}

void BoardOverlay::setFrame(QRectF frame) {
    if (frame == frame_)
        return;
    frame_ = frame;
    update();
}

QRectF BoardOverlay::aspectFillFrame(QSizeF view, QSizeF picture) {
    if (!(picture.width() > 0 && picture.height() > 0))
        return QRectF(QPointF(0, 0), view);
    // The larger ratio covers the view and lets the other side overflow evenly. An 800 × 600
    // picture in a 400 × 400 view scales by 0.667 to 533 × 400, with its left edge at about -66.7.
    const double scale = std::max(view.width() / picture.width(), view.height() / picture.height());
    const QSizeF size = picture * scale;
    return QRectF(QPointF((view.width() - size.width()) / 2, (view.height() - size.height()) / 2), size);
}

QPointF BoardOverlay::place(Point fraction, QRectF frame) {
    return {frame.left() + fraction.x * frame.width(), frame.top() + fraction.y * frame.height()};
}

void BoardOverlay::paint(QPainter& painter, const std::optional<SheetCalibration::LiveVerdict>& verdict,
                         QRectF frame) {
    if (!verdict)
        return;
    // Saved and restored so the caller's pen, brush and hints survive.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // Fewer than three points enclose no area, so no outline is drawn; the cross-hair does not
    // depend on it.
    if (verdict->outline && verdict->outline->size() >= 3) {
        QPainterPath path;
        path.moveTo(place(verdict->outline->front(), frame));
        for (size_t i = 1; i < verdict->outline->size(); ++i)
            path.lineTo(place((*verdict->outline)[i], frame));
        path.closeSubpath();
        painter.setPen(
            QPen(outlineColor(verdict->level), outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
    }
    if (verdict->centre) {
        const QPointF c = place(*verdict->centre, frame);
        QColor white(Qt::white);
        white.setAlphaF(0.45f);
        painter.setPen(QPen(white, 1));
        painter.drawEllipse(c, centreRadius, centreRadius);
        painter.drawLine(QPointF(c.x() - crossReach, c.y()), QPointF(c.x() + crossReach, c.y()));
        painter.drawLine(QPointF(c.x(), c.y() - crossReach), QPointF(c.x(), c.y() + crossReach));
    }
    painter.restore();
}

void BoardOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, verdict_, frame_);
}

} // namespace tessarin
