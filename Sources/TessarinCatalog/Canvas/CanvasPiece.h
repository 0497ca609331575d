#pragma once

#include "TessarinCatalog/Canvas/CanvasLayout.h"

#include <QPointF>
#include <QRectF>

namespace tessarin {

// A canvas item resolved against the catalogue for drawing; identified by its object.
struct CanvasPiece {
    qint64 objectID = 0;
    QString filename;
    // The picture drawn for the piece: library-relative, or absolute when it begins with "/".
    QString imagePath;
    // True for the object's developed picture, false for its preview.
    bool baked = false;
    // True size of the piece's picture, that is of its frame.
    double wMm = 0;
    double hMm = 0;
    // The object's box in the piece's own frame: the box marked at calibration, else the measured
    // object, else the whole frame.
    QRectF box;

    double x = 0;
    double y = 0;
    double r = 0;
    std::optional<QString> title;
    std::optional<QString> note;
    std::optional<CanvasItem::Show> show;
    // The object's measured extent within the picture, in the piece's own frame.
    std::optional<QRectF> objectBox;
    qint64 added = 0;

    bool operator==(const CanvasPiece&) const = default;

    QPointF centre() const { return {x + wMm * 0.5, y + hMm * 0.5}; }
    // The part of the picture drawn, in the piece's own frame: the measured object and a little of
    // its ground (less than half the gap between packed objects), since the rest of its photograph
    // (board, chart, ground) would lie over the objects packed beside it; the whole frame without
    // a measured box.
    QRectF shownBody() const {
        constexpr double marginMm = 2;
        const QRectF frame(0, 0, wMm, hMm);
        return objectBox ? objectBox->adjusted(-marginMm, -marginMm, marginMm, marginMm).intersected(frame)
                         : frame;
    }
    // What is stored for the piece; the turn and the order of adding are always written.
    CanvasItem item() const { return {objectID, x, y, r, title, note, show, added}; }
};

} // namespace tessarin
