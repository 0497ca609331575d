/*
 * Paints the two map markers in points, on transparent images that the painter scales to pixels.
 * Both run the same steps: check the scale, make the canvas, lay the shadow, fill a white shape,
 * then put colour or text inside. The margins around a shape hold its shadow and the chosen pin's
 * halo, so shape, canvas size and returned offset have to change together.
 */
#include "TessarinUI/Map/MapPinArt.h"

#include "TessarinUI/Kit/Fonts.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace tessarin::MapPinArt {

namespace {

QColor rgb(quint32 hex, double alpha = 1) {
    QColor color(int((hex >> 16) & 0xff), int((hex >> 8) & 0xff), int(hex & 0xff));
    color.setAlphaF(alpha);
    return color;
}

// A teardrop: the head of radius r about `centre`, its point r·√2 below the centre.
QPainterPath teardrop(QPointF centre, double r) {
    // Tangents touching the circle 45° below its centre line meet at r·√2, so the sides join the
    // head without a kink; r = 17 gives about 24.04.
    const double t = r * std::sqrt(2.0);
    QPainterPath path;
    path.moveTo(centre.x(), centre.y() + t);
    // From 135° over the top to 45° (y down): Qt's angles run counter-clockwise with y up.
    path.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), -135, -270);
    path.closeSubpath();
    return path;
}

// Rounds up so that no edge is lost: 57.04 points at scale 2 become 115 pixels. A new QImage holds
// undefined memory, hence the fill.
QImage canvas(QSizeF size, double scale) {
    QImage image(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A soft shadow 2 points below the shape, blurred over about 8 points.
void shadow(QPainter& p, const QPainterPath& shape) {
    p.save();
    p.translate(0, 2);
    // Each ring adds alpha 7 (255 · 0.25 / 8, cut to a whole number). All eight overlap near the
    // edge and fewer further out, which makes the fade.
    for (int ring = 8; ring >= 1; ring -= 1) {
        QPainterPathStroker stroker;
        stroker.setWidth(ring);
        p.fillPath(stroker.createStroke(shape).united(shape), QColor(0, 0, 0, int(255 * 0.25 / 8)));
    }
    p.restore();
}

void centredText(QPainter& p, const QString& text, QFont font, QPointF centre, const QColor& color) {
    p.setFont(font);
    p.setPen(color);
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(text);
    p.drawText(QPointF(centre.x() - width / 2, centre.y() + (metrics.ascent() - metrics.descent()) / 2),
               text);
}

// The bundled family in bold; sizes are points of the picture, which the painter scales to pixels.
QFont emphasized(double size) {
    return Fonts::system(int(std::lround(size)), QFont::Bold);
}

} // namespace

std::optional<Picture> pin(const std::vector<Epoch>& epochs, bool chosen, double scale) {
    if (!(scale > 0) || !std::isfinite(scale))
        return std::nullopt;
    const double r = chosen ? 20 : 17;
    const double e = r + 8;
    const double t = r * std::sqrt(2.0);
    const QSizeF size(2 * e, r + 16 + t);
    QImage image = canvas(size, scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    const QPointF centre(e, e);
    const QPainterPath outline = teardrop(centre, r);
    if (chosen)
        p.strokePath(outline, QPen(rgb(amber, 0.3), 8));
    shadow(p, outline);
    p.fillPath(outline, Qt::white);
    // The clip keeps a white rim of 3 points. It must be undone before the outline is stroked,
    // which lies outside it.
    p.save();
    p.setClipPath(teardrop(centre, r - 3));
    if (!epochs.empty()) {
        // Three epochs get 120° each. The wedges' radius of 3r reaches past the tip at r·√2, so
        // the clip alone shapes them.
        const double slice = 360.0 / double(epochs.size());
        for (size_t i = 0; i < epochs.size(); ++i) {
            QPainterPath wedge;
            wedge.moveTo(centre);
            // Clockwise from twelve o'clock on screen.
            wedge.arcTo(QRectF(centre.x() - 3 * r, centre.y() - 3 * r, 6 * r, 6 * r), 90 - double(i) * slice,
                        -slice);
            wedge.closeSubpath();
            p.fillPath(wedge, rgb(hex(epochs[i])));
        }
        p.restore();
    } else {
        centredText(p, QStringLiteral("?"), emphasized((r - 3) * 1.15), centre, Qt::black);
        p.restore();
        p.strokePath(outline, QPen(QColor(0, 0, 0, int(255 * 0.22)), 0.75));
    }
    p.end();
    // Set after painting, because a painter scales by an image's ratio itself, on top of
    // p.scale().
    image.setDevicePixelRatio(scale);
    // The picture's centre is (r + 16 + t) / 2 from the top and the tip r + 8 + t, which leaves
    // -(r + t) / 2.
    return Picture{image, size, QPointF(0, -(r + t) / 2)};
}

std::optional<Picture> gathering(qint64 count, double scale) {
    if (!(scale > 0) || !std::isfinite(scale))
        return std::nullopt;
    const QSizeF size(58, 58);
    QImage image = canvas(size, scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    QPainterPath disc;
    disc.addEllipse(QRectF(8, 8, 42, 42));
    shadow(p, disc);
    p.fillPath(disc, Qt::white);
    QPainterPath inner;
    inner.addEllipse(QRectF(11, 11, 36, 36));
    p.fillPath(inner, rgb(teal));
    centredText(p, QString::number(count), emphasized(count < 10000 ? 12 : 10), QPointF(29, 29), Qt::white);
    p.end();
    image.setDevicePixelRatio(scale);
    return Picture{image, size, QPointF(0, 0)};
}

} // namespace tessarin::MapPinArt
