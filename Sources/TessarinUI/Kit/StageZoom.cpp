#include "TessarinUI/Kit/StageZoom.h"

#include <QGuiApplication>
#include <QScreen>

namespace tessarin::StageZoom {

Visible visible(QSizeF size, const QRectF& frame, double picturePixels, double backingScale) {
    const QRectF shown = frame.intersected(QRectF(QPointF(0, 0), size));
    if (shown.isEmpty() || !(frame.width() > 0))
        return {};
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
