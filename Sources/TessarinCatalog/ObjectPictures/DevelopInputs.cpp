/*
 * Turns what the catalogue holds about an object into the input of a calibrated development, with
 * the measured box rescaled to fractions so that it fits the original at any pixel size.
 */
#include "TessarinCatalog/ObjectPictures/DevelopInputs.h"

#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCore/Chart/CalibratedDevelop.h"

namespace tessarin {

std::optional<QRectF> developBox(const std::optional<AutoDims>& dims) {
    // Written as negated comparisons so that NaN is turned away too; `<= 0` would let it through
    // to the divisions.
    if (!dims || !(dims->imgW > 0) || !(dims->imgH > 0))
        return std::nullopt;
    // In a measured picture 2000 wide, a box at x 500 and 1000 wide becomes 0.25 and 0.5.
    return QRectF(dims->bbox.x / dims->imgW, dims->bbox.y / dims->imgH, dims->bbox.w / dims->imgW,
                  dims->bbox.h / dims->imgH);
}

CalibratedDevelop::Development developmentOf(const Catalog& catalog, qint64 objectId,
                                             const QString& original) {
    CalibratedDevelop::Development d;
    d.original = original;
    if (const std::optional<qint64> cardId = referenceCardID(catalog, objectId))
        d.card = referenceCard(catalog, *cardId);
    d.presentation = presentation(catalog, objectId);
    d.box = developBox(autoDims(catalog, objectId));
    d.dust = dust(catalog, objectId);
    d.rotation = rotation(catalog, objectId);
    d.matteEdits = matteEdits(catalog, objectId);
    return d;
}

} // namespace tessarin
