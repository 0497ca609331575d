/*
 * Paints two translucent bands with ticks and labels along the top and left. Both rulers share one
 * step and one tick walk; the callbacks gather rectangles in a path and texts in a list, which are
 * painted after the bands so that they lie on top. The painter's state is saved and restored
 * around all of it.
 */
#include "TessarinUI/Kit/Rulers.h"

#include "TessarinCore/Text/Format.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/TallFills.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <vector>

namespace tessarin::ViewAids {

namespace {

constexpr double depth = 20;
const QColor ink(22, 24, 29);

QColor inkAt(double opacity) {
    QColor color = ink;
    color.setAlphaF(float(opacity));
    return color;
}

struct Label {
    QPointF topLeft;
    QString text;
};

// Walks the ticks of one ruler from the band's corner to `length`; `place` adds each tick.
template <typename Place> void ticks(double origin, double step, double scale, double length, Place place) {
    const double d = scale * step;
    // The last tick at or before the band's edge; with origin 50, step 10 and scale 4 the ticks
    // lie 40 apart and the walk starts at -1, whose place, 10, is skipped below, so 0 at 50 comes
    // first.
    const double first = std::floor((depth - origin) / d);
    // Scales too small for whole-number tick indices draw no ticks.
    if (!std::isfinite(first) || std::abs(first) > 1e15 || (length - origin) / d - first > 1e6)
        return;
    for (qint64 k = qint64(first);; ++k) {
        const double at = origin + d * double(k);
        if (at > length)
            break;
        if (at < depth)
            continue;
        place(at, k);
    }
}

} // namespace

// Keeps neighbouring ticks at least 22 points apart down to a scale of 0.5, where 50 mm takes 25
// points.
double rulerStep(double scale) {
    if (scale >= 40)
        return 1;
    if (scale >= 8)
        return 5;
    if (scale >= 2.2)
        return 10;
    if (scale >= 0.5)
        return 50;
    return 100;
}

void rulers(QPainter& painter, QPointF origin, double scale, QSizeF size) {
    // Written this way round, the test turns away NaN as well.
    if (!(scale > 0))
        return;
    painter.save();
    QColor band = Qt::white;
    band.setAlphaF(0.96f);
    painter.fillRect(QRectF(0, 0, size.width(), depth), band);
    fillTall(painter, QRectF(0, 0, depth, size.height()), band);

    const double step = rulerStep(scale);
    QPainterPath path;
    std::vector<Label> labels;
    ticks(origin.x(), step, scale, size.width(), [&](double x, qint64 k) {
        if (k % 5 == 0) {
            path.addRect(QRectF(x, 4, 1, 16));
            labels.push_back({{x + 2, 1}, Format::trim(step * double(k))});
        } else {
            path.addRect(QRectF(x, 12, 1, 8));
        }
    });
    ticks(origin.y(), step, scale, size.height(), [&](double y, qint64 k) {
        if (k % 5 == 0) {
            path.addRect(QRectF(4, y, 16, 1));
            labels.push_back({{2, y - 11}, Format::trim(step * double(k))});
        } else {
            path.addRect(QRectF(12, y, 8, 1));
        }
    });
    painter.fillPath(path, inkAt(0.6));

    const QFont font = Fonts::system(9);
    painter.setFont(font);
    painter.setPen(inkAt(0.85));
    // drawText takes the baseline, while the labels hold their top left corner.
    const int ascent = QFontMetrics(font).ascent();
    for (const Label& label : labels)
        painter.drawText(label.topLeft + QPointF(0, ascent), label.text);

    painter.fillRect(QRectF(0, depth, size.width(), 1), inkAt(0.25));
    fillTall(painter, QRectF(depth, 0, 1, size.height()), inkAt(0.25));
    painter.restore();
}

} // namespace tessarin::ViewAids
