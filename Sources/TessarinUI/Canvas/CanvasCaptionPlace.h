#pragma once

#include "TessarinCatalog/Canvas/CanvasPieceShape.h"

#include <QPointF>
#include <QRectF>
#include <functional>
#include <vector>

namespace tessarin {

// Where the centre of a piece's caption of `size` (stage points) stands: `below`, 22 points under the
// middle of its object's bottom edge; when the caption would lie there over another piece or an
// earlier caption (`taken`), as far above the object (`object`: its rectangle's bounds on the stage),
// then beside it on the right, then on the left, whichever place is free first; below when none is.
QPointF captionCentre(QPointF below, const QRectF& object, QSizeF size,
                      const std::function<bool(const QRectF&)>& taken);

// A piece's caption to place, on a stage whose canvas origin is its top-left corner (points).
struct CaptionToPlace {
    qint64 objectID = 0;
    QPointF below;
    QRectF object;
    QSizeF size;
};

// The captions' centres in drawing order, each kept off the other pieces' shapes and the earlier
// captions. The places are kept between calls: when the same pieces come again with a few of them
// changed (a drag), only the captions the change can reach are worked out again, with the same
// result as working out all of them.
class CaptionPlaces {
public:
    // `scale`: stage points per millimetre; `shapes`: every piece's, in drawing order.
    const std::vector<QPointF>& place(const std::vector<CaptionToPlace>& captions,
                                      const std::vector<PieceShape>& shapes, double scale);
    // The centres the last call gave.
    const std::vector<QPointF>& centres() const { return centres_; }

private:
    struct Placed {
        CaptionToPlace caption;
        // The places tried for it, the last the one it took (stage points).
        std::vector<QRectF> tried;
        QRectF at;
        QPointF centre;
    };
    bool samePieces(const std::vector<CaptionToPlace>& captions, const std::vector<PieceShape>& shapes,
                    double scale) const;

    double scale_ = 0;
    std::vector<Placed> placed_;
    std::vector<PieceShape> shapes_;
    std::vector<QPointF> centres_;
};

} // namespace tessarin
