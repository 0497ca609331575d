#pragma once

#include "TessarinUI/Kit/MeasureZoom.h"

#include <QRectF>
#include <QSizeF>
#include <optional>

namespace tessarin {

// Where a photograph stage draws its picture for the zoom the stages share, and what it shows of it,
// to decide whether a sharper detail is worth developing. Sizes are in points; a picture's size is
// its own width and height, whatever its pixels.
namespace StageZoom {

// The picture's frame on a stage of `stage` points for a zoom. At fit a focus (fractions of the
// picture) is framed, centred and as large as fits within 24 points of each edge; any other zoom is
// relative to the whole picture so fitted.
QRectF frame(QSizeF stage, QSizeF picture, const MeasureZoom& zoom, const std::optional<QRectF>& focus);
// The explicit zoom that draws the whole picture where the focus fitted on its own puts it.
MeasureZoom equivalent(QSizeF stage, QSizeF picture, const QRectF& focus);
// `from` magnified by `factor` (kept within the zoom's limits) about a stage point, which keeps the
// picture point under it.
MeasureZoom zoomedAbout(QSizeF stage, QSizeF picture, const MeasureZoom& from, QPointF at, double factor);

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
