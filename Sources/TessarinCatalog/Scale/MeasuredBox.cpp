/*
 * Carries a stored box from its frame's pixels into the drawn picture by one scale factor and, for
 * a developed picture, a shift by the crop's corner.
 */
#include "TessarinCatalog/Scale/MeasuredBox.h"

#include "TessarinCore/Picture/CropSquare.h"

namespace tessarin {

std::optional<QRectF> measuredBoxInPicture(const std::optional<AutoDims>& dims, bool developed,
                                           double pictureWidth, const std::optional<CropSquare>& crop) {
    if (!dims || dims->imgW <= 0 || dims->bbox.w <= 0 || dims->bbox.h <= 0)
        return std::nullopt;
    // A frame 2000 wide drawn 1000 wide gives 0.5.
    const double s = developed ? 1 : pictureWidth / dims->imgW;
    const QPointF shift = developed && crop ? QPointF(crop->x, crop->y) : QPointF();
    return QRectF(dims->bbox.x * s - shift.x(), dims->bbox.y * s - shift.y(), dims->bbox.w * s,
                  dims->bbox.h * s);
}

} // namespace tessarin
