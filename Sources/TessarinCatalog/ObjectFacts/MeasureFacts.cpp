/*
 * Fills one struct by calling a separate reader for each fact, one after the other. Nothing is
 * caught here, so a reader that throws ends the whole gathering and the caller gets no partial
 * result.
 */
#include "TessarinCatalog/ObjectFacts/MeasureFacts.h"

#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Scale/BoardCalibration.h"
#include "TessarinCatalog/Scale/HeightMarginCatalog.h"
#include "TessarinCatalog/Scale/ObjectFactor.h"

namespace tessarin {

MeasureFacts measureFacts(const Catalog& catalog, qint64 objectId) {
    MeasureFacts facts;
    facts.calibration = calibration(catalog, objectId);
    // The factor is read only under a valid metric calibration; otherwise it keeps its default of
    // 1.
    if (facts.calibration && facts.calibration->isMetricValid)
        facts.objectFactor = objectFactor(catalog, objectId);
    facts.scale = planeScale(catalog, objectId);
    facts.atObject = scaleAtObject(catalog, objectId);
    facts.measurements = measurements(catalog, objectId);
    facts.details = objectDetails(catalog, objectId);
    facts.side = viewAngle(catalog, objectId);
    facts.board = board(catalog, objectId);
    facts.margin = measurementMargin(catalog, objectId);
    facts.ownMargin = heightMargin(catalog, objectId);
    // An object for which the question has no answer counts as not estimated.
    facts.estimatedDistance = cameraDistanceIsEstimated(catalog, objectId).value_or(false);
    facts.sitting = sittingIDs(catalog, objectId);
    facts.crop = crop(catalog, objectId);
    return facts;
}

} // namespace tessarin
