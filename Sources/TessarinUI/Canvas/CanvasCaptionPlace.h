#pragma once

#include <QPointF>
#include <QRectF>
#include <functional>

namespace tessarin {

// Where the centre of a piece's caption of `size` (stage points) stands: `below`, 22 points under the
// middle of its object's bottom edge; when the caption would lie there over another piece or an
// earlier caption (`taken`), as far above the object (`object`: its rectangle's bounds on the stage),
// then beside it on the right, then on the left, whichever place is free first; below when none is.
QPointF captionCentre(QPointF below, const QRectF& object, QSizeF size,
                      const std::function<bool(const QRectF&)>& taken);

} // namespace tessarin
