/*
 * Places each caption in drawing order at the first of four spots that no other piece and no
 * earlier caption occupies. CaptionPlaces::place keeps the result of the last call, including the
 * spots that were turned down, and reworks a caption only if its own input changed or if something
 * that changed touches a spot tried for it. Shapes are compared in canvas millimetres and captions
 * in stage points, so rectangles are converted on the way. The kept lists are matched by index,
 * which holds only while pieces, order and scale stay the same; otherwise everything is worked out
 * afresh.
 */
#include "TessarinUI/Canvas/CanvasCaptionPlace.h"

#include <algorithm>

namespace tessarin {

namespace {

// Between a caption and its object, when it stands beside it.
constexpr double besideGap = 8;

// Whether two rectangles share a point, edges included: wider than QRectF::intersects, so that no
// place a change could reach is missed.
bool touch(const QRectF& a, const QRectF& b) {
    return a.left() <= b.right() && a.right() >= b.left() && a.top() <= b.bottom() && a.bottom() >= b.top();
}

// Qt's own comparisons of points and rectangles forgive small differences; a kept place is only
// kept where its inputs are exactly the same.
bool same(const QRectF& a, const QRectF& b) {
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

bool same(const CaptionToPlace& a, const CaptionToPlace& b) {
    return a.objectID == b.objectID && a.below.x() == b.below.x() && a.below.y() == b.below.y() &&
           same(a.object, b.object) && a.size.width() == b.size.width() && a.size.height() == b.size.height();
}

// The canvas origin is the stage's top-left corner, so dividing by the scale is enough and no
// offset is needed: at 2 points per millimetre, 40 to 100 points becomes 20 to 50 mm. The scale
// must not be zero.
QRectF inMillimetres(const QRectF& stage, double scale) {
    return QRectF(stage.topLeft() / scale, stage.bottomRight() / scale);
}

} // namespace

QPointF captionCentre(QPointF below, const QRectF& object, QSizeF size,
                      const std::function<bool(const QRectF&)>& taken) {
    // The same distance is used above the object: with its top at 100, its bottom at 200 and
    // `below` at 222, the drop is 22 and the upper centre stands at 78.
    const double drop = below.y() - object.bottom();
    const QPointF places[] = {below,
                              {object.center().x(), object.top() - drop},
                              {object.right() + besideGap + size.width() / 2, object.center().y()},
                              {object.left() - besideGap - size.width() / 2, object.center().y()}};
    // `taken` is asked in order of preference and no further than the first free spot, so the
    // caller can record exactly the spots that decided the outcome.
    for (const QPointF& place : places)
        if (!taken(QRectF(place - QPointF(size.width(), size.height()) / 2, size)))
            return place;
    return below;
}

bool CaptionPlaces::samePieces(const std::vector<CaptionToPlace>& captions,
                               const std::vector<PieceShape>& shapes, double scale) const {
    return scale == scale_ && captions.size() == placed_.size() && shapes.size() == shapes_.size() &&
           std::equal(
               captions.begin(), captions.end(), placed_.begin(),
               [](const CaptionToPlace& a, const Placed& b) { return a.objectID == b.caption.objectID; }) &&
           std::equal(shapes.begin(), shapes.end(), shapes_.begin(),
                      [](const PieceShape& a, const PieceShape& b) { return a.objectID() == b.objectID(); });
}

const std::vector<QPointF>& CaptionPlaces::place(const std::vector<CaptionToPlace>& captions,
                                                 const std::vector<PieceShape>& shapes, double scale) {
    // When this is false, index i means the same piece in the new lists and in placed_ and
    // shapes_; the comparisons by index below depend on it.
    const bool fresh = !samePieces(captions, shapes, scale);
    // What changed since the last call: the canvas bounds (mm) of the shapes before and after, and
    // the stage rectangles of the captions that moved, where they stood and where they stand.
    std::vector<QRectF> shapesChanged, captionsMoved;
    if (!fresh)
        for (size_t i = 0; i < shapes.size(); ++i)
            if (!(shapes[i] == shapes_[i])) {
                // Both bounds count: a piece may free a spot where it stood and block one where it
                // now stands.
                shapesChanged.push_back(shapes_[i].bounds());
                shapesChanged.push_back(shapes[i].bounds());
            }
    // Rejected spots are tested as well as the chosen one, since a better spot that has come free
    // must now win.
    const auto reached = [&](const Placed& kept) {
        return std::any_of(kept.tried.begin(), kept.tried.end(), [&](const QRectF& at) {
            const QRectF mm = inMillimetres(at, scale);
            return std::any_of(shapesChanged.begin(), shapesChanged.end(),
                               [&](const QRectF& shape) { return touch(mm, shape); }) ||
                   std::any_of(captionsMoved.begin(), captionsMoved.end(),
                               [&](const QRectF& caption) { return touch(at, caption); });
        });
    };
    std::vector<Placed> placed;
    placed.reserve(captions.size());
    centres_.clear();
    for (size_t i = 0; i < captions.size(); ++i) {
        const CaptionToPlace& caption = captions[i];
        // captionsMoved holds only captions earlier in the order at this point, and those are the
        // only captions this one has to avoid.
        if (!fresh && same(caption, placed_[i].caption) && !reached(placed_[i])) {
            placed.push_back(std::move(placed_[i]));
            centres_.push_back(placed.back().centre);
            continue;
        }
        Placed now{caption, {}, {}, {}};
        now.centre = captionCentre(caption.below, caption.object, caption.size, [&](const QRectF& at) {
            now.tried.push_back(at);
            return std::any_of(placed.begin(), placed.end(),
                               [&](const Placed& other) { return other.at.intersects(at); }) ||
                   meetsOthers(shapes, caption.objectID, inMillimetres(at, scale), 4 / scale);
        });
        // Worked out from the centre, not from the last spot tried: when all four are taken, the
        // caption returns to `below` while the last one tried is on the left.
        now.at = QRectF(now.centre - QPointF(caption.size.width(), caption.size.height()) / 2, caption.size);
        // A reworked caption that lands where it was adds nothing here, so it does not cause later
        // ones to be reworked.
        if (!fresh && !same(now.at, placed_[i].at)) {
            captionsMoved.push_back(placed_[i].at);
            captionsMoved.push_back(now.at);
        }
        centres_.push_back(now.centre);
        placed.push_back(std::move(now));
    }
    placed_ = std::move(placed);
    shapes_ = shapes;
    scale_ = scale;
    return centres_;
}

} // namespace tessarin
