#pragma once

#include <QRectF>
#include <QSizeF>

namespace tessarin {

// What a photograph stage shows of its picture, to decide whether a sharper detail is worth
// developing.
namespace StageZoom {

struct Visible {
    // The visible part of the picture, fractions of its width and height from its top-left corner.
    QRectF rect;
    // The device pixels that part takes on screen.
    double width = 0;
    // The picture is drawn more than 15 % larger than its own pixels.
    bool needed = false;
};

// `frame` is where the whole picture lies on a stage of `size` points; `picturePixels` the width of
// the picture the stage draws; `backingScale` the device pixels per point.
Visible visible(QSizeF size, const QRectF& frame, double picturePixels, double backingScale);
// The same on the primary screen (2 device pixels per point without a screen).
Visible visible(QSizeF size, const QRectF& frame, double picturePixels);

} // namespace StageZoom
} // namespace tessarin
