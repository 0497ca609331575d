#include "TessarinUI/Canvas/CanvasCaptionPlace.h"

namespace tessarin {

namespace {

// Between a caption and its object, when it stands beside it.
constexpr double besideGap = 8;

} // namespace

QPointF captionCentre(QPointF below, const QRectF& object, QSizeF size,
                      const std::function<bool(const QRectF&)>& taken) {
    const double drop = below.y() - object.bottom();
    const QPointF places[] = {below,
                              {object.center().x(), object.top() - drop},
                              {object.right() + besideGap + size.width() / 2, object.center().y()},
                              {object.left() - besideGap - size.width() / 2, object.center().y()}};
    for (const QPointF& place : places)
        if (!taken(QRectF(place - QPointF(size.width(), size.height()) / 2, size)))
            return place;
    return below;
}

} // namespace tessarin
