#include "TessarinCatalog/Scale/MeasuredBox.h"

#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCore/Picture/CropSquare.h"

namespace tessarin {

std::optional<QRectF> measuredBoxInPicture(const std::optional<AutoDims>& dims, bool developed,
                                           double pictureWidth, const std::optional<CropSquare>& crop) {
    if (!dims || dims->imgW <= 0 || dims->bbox.w <= 0 || dims->bbox.h <= 0)
        return std::nullopt;
    const double s = developed ? 1 : pictureWidth / dims->imgW;
    const QPointF shift = developed && crop ? QPointF(crop->x, crop->y) : QPointF();
    return QRectF(dims->bbox.x * s - shift.x(), dims->bbox.y * s - shift.y(), dims->bbox.w * s,
                  dims->bbox.h * s);
}

std::optional<QRectF> measuredBoxInPicture(const Catalog& catalog, qint64 objectId, bool developed,
                                           double pictureWidth) {
    try {
        return measuredBoxInPicture(autoDims(catalog, objectId), developed, pictureWidth,
                                    developed ? crop(catalog, objectId) : std::nullopt);
    } catch (const std::exception& error) {
        qCDebug(logCatalog) << "The object's measured box could not be read:" << error.what();
        return std::nullopt;
    }
}

} // namespace tessarin
