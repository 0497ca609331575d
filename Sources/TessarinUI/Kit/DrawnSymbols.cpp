/*
 * Paints small line-art symbols by name. A fixed set of names decides what can be drawn; the
 * painter consults it first, then sets up one pen and an inset square and follows a chain of name
 * comparisons to the branch that draws the shape. Lengths are fractions of the square's width, so
 * a symbol scales with its box. The helpers keep no state of their own, and the painter's state is
 * saved before a symbol and restored after it.
 */
#include "TessarinUI/Kit/DrawnSymbols.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QSet>
#include <cmath>

namespace tessarin::DrawnSymbols {

namespace {

// The last branch of paint() tests no name, so a name listed here without a branch of its own
// comes out as the two meeting arrows. A branch whose name is not listed here is never reached.
const QSet<QString>& drawnNames() {
    static const QSet<QString> names{"crop",
                                     "ruler",
                                     "grid",
                                     "lock.fill",
                                     "lock.open.fill",
                                     "rectangle",
                                     "octagon",
                                     "pentagon",
                                     "viewfinder",
                                     "arrow.up.and.down",
                                     "arrow.up.right",
                                     "arrow.down.right.and.arrow.up.left",
                                     "line.diagonal",
                                     "tag",
                                     "plusminus.circle",
                                     "ruler.fill"};
    return names;
}

// Spreads the corners evenly over a circle. As y grows downward, angles run clockwise on screen
// and -90 is the top: five sides from -90 give corners at -90, -18, 54, 126 and 198 degrees.
QPolygonF regular(QPointF centre, double radius, int sides, double startDegrees) {
    QPolygonF polygon;
    for (int k = 0; k < sides; ++k) {
        const double a = (startDegrees + 360.0 * k / sides) * M_PI / 180.0;
        polygon << QPointF(centre.x() + radius * std::cos(a), centre.y() + radius * std::sin(a));
    }
    return polygon;
}

// Adds only the open V of the head; the shaft is the caller's. The barbs end `size` behind the tip
// and 0.8 of it to either side: from (0,0) to (10,0) with size 5 they end at (5,4) and (5,-4).
void arrowHead(QPainterPath& path, QPointF tip, QPointF from, double size) {
    const QPointF d = tip - from;
    const double length = std::hypot(d.x(), d.y());
    // Two equal points give no direction, and the division below needs a length above zero.
    if (length <= 0)
        return;
    const QPointF u = d / length;
    const QPointF n(-u.y(), u.x());
    path.moveTo(tip - u * size + n * size * 0.8);
    path.lineTo(tip);
    path.lineTo(tip - u * size - n * size * 0.8);
}

void lock(QPainter& p, const QRectF& b, bool open) {
    const double s = b.width();
    const QRectF body(b.left() + s * 0.2, b.top() + s * 0.45, s * 0.6, s * 0.45);
    // The body takes its fill from the pen, so the caller must set the pen first. The brush is
    // cleared again so that the shackle stays an outline.
    p.setBrush(p.pen().color());
    p.drawRoundedRect(body, s * 0.06, s * 0.06);
    p.setBrush(Qt::NoBrush);
    // With s = 100, the closed shackle has legs at 30 and 70, both reaching the body at 45. Open,
    // they move to 48 and 88, and the right leg stops at 35, clear of the body.
    const double shackleLeft = open ? b.left() + s * 0.48 : b.left() + s * 0.3;
    QPainterPath shackle;
    shackle.moveTo(shackleLeft, body.top());
    shackle.lineTo(shackleLeft, b.top() + s * 0.3);
    // Runs clockwise from the left end over the top. The arc's centre lies at 0.3 of the height,
    // where the left leg ends, so leg and arc join without a step.
    shackle.arcTo(QRectF(shackleLeft, b.top() + s * 0.1, s * 0.4, s * 0.4), 180, -180);
    shackle.lineTo(shackleLeft + s * 0.4, open ? b.top() + s * 0.35 : body.top());
    p.drawPath(shackle);
}

} // namespace

bool has(const QString& name) {
    return drawnNames().contains(name);
}

void paint(QPainter& p, const QString& name, const QRectF& box, const QColor& color) {
    if (!has(name))
        return;
    // Some branches move and turn the painter. Each one must run on to the restore at the end; a
    // return from inside a branch would leave the caller's painter changed.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double s = box.width();
    // A box of 24 gets a stroke of 2; from 12 downward the stroke stays at 1.
    QPen pen(color, std::max(1.0, s / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The inset leaves room for the half of the stroke that falls outside the shape: a box of 24
    // gives 1.92 of inset for a half stroke of 1.
    const QRectF b = box.adjusted(s * 0.08, s * 0.08, -s * 0.08, -s * 0.08);
    const double w = b.width();
    const QPointF c = b.center();
    if (name == QLatin1String("crop")) {
        // Two L-shaped strokes that cross at a quarter and at three quarters of the square.
        QPainterPath path;
        path.moveTo(b.left() + w * 0.25, b.top());
        path.lineTo(b.left() + w * 0.25, b.bottom() - w * 0.25);
        path.lineTo(b.right(), b.bottom() - w * 0.25);
        path.moveTo(b.left(), b.top() + w * 0.25);
        path.lineTo(b.right() - w * 0.25, b.top() + w * 0.25);
        path.lineTo(b.right() - w * 0.25, b.bottom());
        p.drawPath(path);
    } else if (name == QLatin1String("ruler")) {
        // Moving to the centre before turning makes the bar, laid out around zero, turn about the
        // symbol's middle.
        p.translate(c);
        p.rotate(-45);
        const QRectF bar(-w * 0.55, -w * 0.2, w * 1.1, w * 0.4);
        p.drawRoundedRect(bar, w * 0.05, w * 0.05);
        for (int k = 1; k < 6; ++k) {
            const double x = bar.left() + bar.width() * k / 6.0;
            // Odd ticks are short and even ones long, so the long ones stand at 2 and 4 of the
            // five.
            p.drawLine(QPointF(x, bar.top()), QPointF(x, bar.top() + bar.height() * (k % 2 ? 0.35 : 0.55)));
        }
    } else if (name == QLatin1String("ruler.fill")) {
        p.translate(c);
        p.rotate(-45);
        const QRectF bar(-w * 0.55, -w * 0.2, w * 1.1, w * 0.4);
        QPainterPath body;
        body.addRoundedRect(bar, w * 0.05, w * 0.05);
        QPainterPath notches;
        for (int k = 1; k < 6; ++k) {
            const double x = bar.left() + bar.width() * k / 6.0;
            notches.addRect(QRectF(x - w * 0.03, bar.top(), w * 0.06, bar.height() * (k % 2 ? 0.35 : 0.55)));
        }
        // The notches are cut out of the shape, not painted over, so the background shows through
        // them. A stroke would narrow them, hence no pen.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(body.subtracted(notches));
    } else if (name == QLatin1String("tag")) {
        // A luggage label turned a little, its hole near the pointed end.
        p.translate(c);
        // The turn is anticlockwise, so the pointed left end comes to lie at the lower left.
        p.rotate(-45);
        QPainterPath label;
        label.moveTo(-w * 0.55, 0);
        label.lineTo(-w * 0.25, -w * 0.25);
        label.lineTo(w * 0.5, -w * 0.25);
        label.lineTo(w * 0.5, w * 0.25);
        label.lineTo(-w * 0.25, w * 0.25);
        label.closeSubpath();
        p.drawPath(label);
        p.drawEllipse(QPointF(-w * 0.22, 0), w * 0.07, w * 0.07);
    } else if (name == QLatin1String("plusminus.circle")) {
        p.drawEllipse(c, w * 0.5, w * 0.5);
        const double arm = w * 0.17;
        // The offsets keep the signs apart: with w = 100 the plus spans 31 above the centre to 3
        // below it, and the minus lies 20 below.
        const QPointF plus = c - QPointF(0, w * 0.14), minus = c + QPointF(0, w * 0.2);
        p.drawLine(plus - QPointF(arm, 0), plus + QPointF(arm, 0));
        p.drawLine(plus - QPointF(0, arm), plus + QPointF(0, arm));
        p.drawLine(minus - QPointF(arm, 0), minus + QPointF(arm, 0));
    } else if (name == QLatin1String("line.diagonal")) {
        p.drawLine(b.bottomLeft(), b.topRight());
    } else if (name == QLatin1String("grid")) {
        p.drawRect(b);
        for (int k = 1; k < 3; ++k) {
            p.drawLine(QPointF(b.left() + w * k / 3, b.top()), QPointF(b.left() + w * k / 3, b.bottom()));
            p.drawLine(QPointF(b.left(), b.top() + w * k / 3), QPointF(b.right(), b.top() + w * k / 3));
        }
    } else if (name == QLatin1String("lock.fill") || name == QLatin1String("lock.open.fill")) {
        lock(p, b, name == QLatin1String("lock.open.fill"));
    } else if (name == QLatin1String("rectangle")) {
        p.drawRoundedRect(b.adjusted(0, w * 0.18, 0, -w * 0.18), w * 0.06, w * 0.06);
    } else if (name == QLatin1String("octagon")) {
        // Starting at 22.5 degrees lays flat edges at the top, bottom and sides; the pentagon's
        // -90 puts a corner on top.
        p.drawPolygon(regular(c, w * 0.5, 8, 22.5));
    } else if (name == QLatin1String("pentagon")) {
        p.drawPolygon(regular(c, w * 0.5, 5, -90));
    } else if (name == QLatin1String("viewfinder")) {
        const double k = w * 0.28;
        QPainterPath path;
        path.moveTo(b.left(), b.top() + k);
        path.lineTo(b.topLeft());
        path.lineTo(b.left() + k, b.top());
        path.moveTo(b.right() - k, b.top());
        path.lineTo(b.topRight());
        path.lineTo(b.right(), b.top() + k);
        path.moveTo(b.right(), b.bottom() - k);
        path.lineTo(b.bottomRight());
        path.lineTo(b.right() - k, b.bottom());
        path.moveTo(b.left() + k, b.bottom());
        path.lineTo(b.bottomLeft());
        path.lineTo(b.left(), b.bottom() - k);
        p.drawPath(path);
        p.drawEllipse(c, w * 0.08, w * 0.08);
    } else if (name == QLatin1String("arrow.up.and.down")) {
        QPainterPath path;
        path.moveTo(c.x(), b.top());
        path.lineTo(c.x(), b.bottom());
        arrowHead(path, QPointF(c.x(), b.top()), c, w * 0.25);
        arrowHead(path, QPointF(c.x(), b.bottom()), c, w * 0.25);
        p.drawPath(path);
    } else if (name == QLatin1String("arrow.up.right")) {
        QPainterPath path;
        path.moveTo(b.bottomLeft());
        path.lineTo(b.topRight());
        path.moveTo(b.left() + w * 0.35, b.top());
        path.lineTo(b.topRight());
        path.lineTo(b.right(), b.top() + w * 0.65);
        p.drawPath(path);
    } else {
        // Two arrows meeting in the middle: back to the fitted view.
        QPainterPath path;
        // The tips stop short of the centre, so the two heads do not meet. Passing the outer
        // corners as `from` makes both point inward.
        const QPointF inTopLeft(c.x() - w * 0.08, c.y() - w * 0.08);
        const QPointF inBottomRight(c.x() + w * 0.08, c.y() + w * 0.08);
        path.moveTo(b.topLeft());
        path.lineTo(inTopLeft);
        arrowHead(path, inTopLeft, b.topLeft(), w * 0.22);
        path.moveTo(b.bottomRight());
        path.lineTo(inBottomRight);
        arrowHead(path, inBottomRight, b.bottomRight(), w * 0.22);
        p.drawPath(path);
    }
    p.restore();
}

} // namespace tessarin::DrawnSymbols
