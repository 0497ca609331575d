/*
 * Paints a detail tile over its share of a picture that fills the frame, and draws nothing when
 * the tile is absent, empty or made under another key.
 */
#include "TessarinUI/Shared/DetailOverlay.h"

#include "TessarinUI/Model/Edit/EditStepState.h"

#include <QPainter>

namespace tessarin {

void paintDetail(QPainter& painter, const std::optional<DetailTile>& tile, const QString& key,
                 const QRectF& frame) {
    if (!tile || tile->key != key || tile->image.isNull() || frame.isEmpty())
        return;
    // The tile's rect is in fractions of the frame: left 0.25 in a frame at 10, 400 wide, lands at
    // 110.
    const QRectF target(frame.left() + tile->rect.left() * frame.width(),
                        frame.top() + tile->rect.top() * frame.height(), tile->rect.width() * frame.width(),
                        tile->rect.height() * frame.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, tile->image);
    painter.restore();
}

} // namespace tessarin
