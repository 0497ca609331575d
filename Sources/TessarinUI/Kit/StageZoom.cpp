/*
 * Computes, without keeping any state, where a photograph lies on its stage and which part of it
 * shows. frame() is the base: it turns a shared zoom into a rectangle in stage points, and
 * equivalent() and zoomedAbout() solve the same formula backwards to get a zoom from a rectangle
 * or a fixed point. visible() takes such a rectangle and reports the part on the stage. Offsets in
 * a zoom are measured from the centred position, so zero offsets mean centred.
 */
#include "TessarinUI/Kit/StageZoom.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace tessarin::StageZoom {

namespace {

// 24 points of margin on each side, never less than one point of room.
QSizeF roomOf(QSizeF stage) {
    // The floor of one point keeps the scale positive on a stage narrower than the margins: 30
    // points wide gives 1, not -18.
    return {std::max(stage.width() - 48, 1.0), std::max(stage.height() - 48, 1.0)};
}

double fitOf(QSizeF stage, QSizeF picture) {
    const QSizeF room = roomOf(stage);
    return std::min(room.width() / picture.width(), room.height() / picture.height());
}

} // namespace

QRectF frame(QSizeF stage, QSizeF picture, const MeasureZoom& zoom, const std::optional<QRectF>& focus) {
    // Written as a negated comparison so that a NaN size is turned away along with zero and
    // negative ones.
    if (!(picture.width() > 0) || !(picture.height() > 0))
        return {};
    const QRectF r = zoom.isFitted() && focus ? *focus : QRectF(0, 0, 1, 1);
    const QSizeF room = roomOf(stage);
    // A stage of 1048 x 848 leaves 1000 x 800 of room; a 2000 x 1000 picture at z 1 without focus
    // gets min(0.5, 0.8) = 0.5 and is drawn 1000 x 500 from (24, 174).
    const double s = zoom.z * std::min(room.width() / (picture.width() * r.width()),
                                       room.height() / (picture.height() * r.height()));
    const double w = picture.width() * s, h = picture.height() * s;
    return {zoom.x + stage.width() / 2 - r.center().x() * w, zoom.y + stage.height() / 2 - r.center().y() * h,
            w, h};
}

MeasureZoom equivalent(QSizeF stage, QSizeF picture, const QRectF& focus) {
    if (!(picture.width() > 0) || !(picture.height() > 0))
        return {};
    const double f = fitOf(stage, picture);
    if (!(f > 0))
        return {};
    // On the stage above, a focus on the top-left quarter doubles the scale of 0.5 to 1, so z is 2
    // and the left edge at 24 becomes an x offset of 24 - (1048 - 2000) / 2 = 500.
    const QRectF shown = frame(stage, picture, MeasureZoom{}, focus);
    return {shown.width() / picture.width() / f, shown.left() - (stage.width() - shown.width()) / 2,
            shown.top() - (stage.height() - shown.height()) / 2};
}

MeasureZoom zoomedAbout(QSizeF stage, QSizeF picture, const MeasureZoom& from, QPointF at, double factor) {
    if (!(picture.width() > 0) || !(picture.height() > 0))
        return from;
    const double fit = fitOf(stage, picture);
    // No focus is passed, so `from` is read against the whole picture; a stage fitted to a focus
    // has to go through equivalent() first.
    const QRectF before = frame(stage, picture, from, std::nullopt);
    const double z = std::clamp(from.z * factor, MeasureZoom::minimum, MeasureZoom::maximum);
    const double s = z * fit;
    // The point under `at` in the picture's own units, which the new scale then puts back at the
    // same place.
    const QPointF q = (at - before.topLeft()) / (before.width() / picture.width());
    return {z, at.x() - q.x() * s - stage.width() / 2 + s * picture.width() / 2,
            at.y() - q.y() * s - stage.height() / 2 + s * picture.height() / 2};
}

Visible visible(QSizeF size, const QRectF& frame, double picturePixels, double backingScale) {
    const QRectF shown = frame.intersected(QRectF(QPointF(0, 0), size));
    if (shown.isEmpty() || !(frame.width() > 0))
        return {};
    // With 1000 picture pixels and a scale of 2, a frame 600 points wide takes 1200 device pixels,
    // above 1150, and sets `needed`; 500 points does not.
    return {QRectF((shown.left() - frame.left()) / frame.width(),
                   (shown.top() - frame.top()) / frame.height(), shown.width() / frame.width(),
                   shown.height() / frame.height()),
            backingScale * shown.width(), picturePixels * 1.15 < backingScale * frame.width()};
}

Visible visible(QSizeF size, const QRectF& frame, double picturePixels) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return visible(size, frame, picturePixels, screen ? screen->devicePixelRatio() : 2.0);
}

} // namespace tessarin::StageZoom
