#pragma once

#include "TessarinCatalog/ObjectFacts/ObjectDetails.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/Measurements.h"
#include "TessarinCatalog/Scale/PlaneScale.h"
#include "TessarinCatalog/Scale/ScaleAtObject.h"
#include "TessarinCore/Markers/RectifyRecipe.h"
#include "TessarinCore/Picture/CropSquare.h"
#include "TessarinCore/Scale/HeightMargin.h"

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;

// What the measure step shows of one object, read together so that its tab and stage read once per
// change of the object, away from the window.
struct MeasureFacts {
    std::optional<Calibration> calibration;
    double objectFactor = 1;
    PlaneScale scale;
    std::optional<ScaleAtObject> atObject;
    std::vector<MeasurementRow> measurements;
    std::optional<ObjectDetails> details;
    std::optional<QString> side;
    std::optional<RectifyRecipe> board;
    // The margin of the object's measurements, and of its outline's own plane.
    std::optional<HeightMargin> margin;
    std::optional<HeightMargin> ownMargin;
    bool estimatedDistance = false;
    // The pictures that share the object's sitting, itself included.
    std::vector<qint64> sitting;
    std::optional<CropSquare> crop;
};

MeasureFacts measureFacts(const Catalog& catalog, qint64 objectId);

} // namespace tessarin
