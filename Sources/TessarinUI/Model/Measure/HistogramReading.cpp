/*
 * Reads an object's histogram in the background and publishes it together with a busy flag. The
 * handle histogramReading_ links the two methods: loading hands it to the job, and cancelling
 * marks that job's result as dropped.
 */
#include "TessarinCatalog/ObjectPictures/ObjectHistogram.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"

namespace tessarin {

void MeasureModel::loadHistogram(qint64 objectId, bool objectOnly) {
    set(Field::histogramBusy, state_.histogramBusy, true);
    // The work captures its inputs by value because it outlasts this call.
    runInBackground(
        this, histogramReading_,
        [library = model_.sharedLibrary(), objectId, objectOnly] {
            return objectHistogram(*library, objectId, objectOnly);
        },
        [this](std::optional<Histogram> result) {
            set(Field::exposureHistogram, state_.exposureHistogram, std::move(result));
            set(Field::histogramBusy, state_.histogramBusy, false);
        });
}

void MeasureModel::cancelHistogram() {
    // The running reading ends on its own; only its result is not kept.
    if (histogramReading_)
        histogramReading_->dropped = true;
}

} // namespace tessarin
