/*
 * Publishes model state after capture, measure and picture changes, and reads a preview's pixel
 * size. Each field goes out through publish with its new value. Catalogue errors never leave these
 * methods: they turn into an empty result, or the old value stays.
 */
#include "TessarinCatalog/Pictures/Previews.h"
#include "TessarinUI/Model/AppModel.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/ObjectCards.h"
#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinUI/Capture/CaptureStepState.h"
#include "TessarinUI/Measure/MeasureStepState.h"
#include "TessarinUI/Model/ModelState.h"

namespace tessarin {

// When the query throws, strip is still empty and is published all the same, so cards of an
// earlier folder do not stay in view.
void AppModel::loadCaptureStrip() {
    CardQuery query;
    query.folderID = capture_->captureFolderID;
    std::vector<ObjectCard> strip;
    try {
        strip = cards(library_->catalog(), query, std::nullopt, 24);
    } catch (const std::exception&) {
    }
    publish(Field::captureStrip, capture_->captureStrip, std::move(strip));
}

// The live box is replaced only for the open object and only when dimensions were found; otherwise
// the old box stays. The tick and the reload follow in either case, also after an error.
void AppModel::measureChanged(qint64 objectId) {
    if (grid_->openObject == objectId) {
        try {
            if (auto dims = autoDims(library_->catalog(), objectId))
                publish(Field::liveBox, measure_->liveBox, std::optional<AutoDims>(std::move(*dims)));
        } catch (const std::exception&) {
        }
    }
    publish(Field::measureTick, measure_->measureTick, measure_->measureTick + 1);
    reload();
}

// A reference segment that does not lie on the box outlives the change.
void AppModel::boxChanged() {
    if (measure_->refSegment && measure_->refSegment->onBox)
        publish(Field::refSegment, measure_->refSegment, std::optional<RefSegment>());
}

std::optional<QSize> AppModel::previewPixelSize(qint64 objectId) const {
    try {
        const std::optional<QString> path = previewPath(library_->catalog(), objectId);
        if (!path)
            return std::nullopt;
        const ImageSource source(library_->url(*path));
        const ImageProperties& properties = source.properties();
        // Width and height are optional, so both are tested before they are dereferenced.
        if (!source.isValid() || !properties.pixelWidth || !properties.pixelHeight)
            return std::nullopt;
        return QSize(*properties.pixelWidth, *properties.pixelHeight);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void AppModel::refreshDisplayPictures(const std::vector<qint64>& ids) {
    if (ids.empty())
        return;
    measure_->displayPicturesPending.insert(ids.begin(), ids.end());
    runDisplayPictures();
}

void AppModel::fitPhotographAgain() {
    publish(Field::measureZoom, measure_->measureZoom, MeasureZoom{});
}

} // namespace tessarin
