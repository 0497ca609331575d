/*
 * Proposes, stores, clears and restores the square crop of an object. The square being worked on
 * is `cropDraft`, while the catalog holds the stored one and `measureCrop` repeats it for the open
 * object. Saving, committing and resetting share one order: read the previous crop, write the new
 * value, and only then remember the previous one for undo, so an error from the catalog leaves no
 * undo step behind. `takeBackCrop` later writes that remembered value back.
 */
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Scale/CropSquares.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

#include <QRectF>
#include <algorithm>

namespace tessarin {

namespace {

// One axis of a fitted square: inside the picture, or covering it when larger.
double fittedOrigin(double origin, double side, double extent) {
    // A side of 600 over an extent of 400 may start anywhere from -200 to 0, so an origin of 50
    // becomes 0 and the picture stays covered.
    if (side > extent)
        return std::max(std::min(origin, 0.0), extent - side);
    // With a side of 300 in an extent of 1000, an origin of 800 is pulled back to 700.
    return std::max(std::min(origin, extent - side), 0.0);
}

CropSquare centredOn(const PixelBox& box, double side) {
    return {box.x + box.w / 2 - side / 2, box.y + box.h / 2 - side / 2, side};
}

QString cropErrorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

} // namespace

CropSquare MeasureModel::fitted(const CropSquare& square) const {
    if (!state_.measureImageSize)
        return square;
    const double w = state_.measureImageSize->width();
    const double h = state_.measureImageSize->height();
    // The side is capped before the origins are fitted, since both depend on it. A 1200 by 800
    // preview allows at most 4800.
    const double side = std::min(square.size, 4 * std::max(w, h));
    return {fittedOrigin(square.x, side, w), fittedOrigin(square.y, side, h), side};
}

std::optional<CropSquare> MeasureModel::autoCropSquare() const {
    if (!state_.liveBox || !state_.measureImageSize)
        return std::nullopt;
    const PixelBox& box = state_.liveBox->bbox;
    // The longer box edge decides: a 300 by 200 box at a fill of 60 gives 300 / 0.6, a square of
    // 500.
    return fitted(centredOn(box, std::max(box.w, box.h) / (state_.cropFill / 100)));
}

void MeasureModel::cropStored(qint64 objectId, const std::optional<CropSquare>& square) {
    if (openObject() != objectId)
        return;
    set(Field::measureCrop, state_.measureCrop, square);
    // Under any other tool the draft is left as it is.
    if (state_.measureTool == MeasureTool::crop)
        set(Field::cropDraft, state_.cropDraft, square);
}

void MeasureModel::centreCropOnObject() {
    if (!state_.liveBox || !state_.cropDraft)
        return;
    set(Field::cropDraft, state_.cropDraft,
        std::optional<CropSquare>(fitted(centredOn(state_.liveBox->bbox, state_.cropDraft->size))));
}

void MeasureModel::saveCropDraft(qint64 objectId) {
    // A missing draft or one under 8 pixels ends quietly here, whereas `commitCrop` tells the
    // user.
    if (!state_.cropDraft || state_.cropDraft->size < 8)
        return;
    const CropSquare draft = *state_.cropDraft;
    const Catalog& catalog = model_.library().catalog();
    std::optional<CropSquare> previous;
    try {
        previous = crop(catalog, objectId);
        // An unchanged square causes no write, no undo step and no new display pictures.
        if (previous && *previous == draft)
            return;
        setCrop(catalog, objectId, draft);
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure(QStringLiteral("The crop was not kept: ") +
                                              cropErrorText(error));
        return;
    }
    // An empty `previous` is kept too: undoing a first crop then clears it.
    model_.part<UndoModel>().remember({UndoStep::Crop{objectId, previous}});
    set(Field::measureCrop, state_.measureCrop, std::optional<CropSquare>(draft));
    measureChanged(objectId);
    refreshDisplayPictures({objectId});
}

void MeasureModel::commitCrop(qint64 objectId) {
    NoticeModel& notices = model_.part<NoticeModel>();
    if (!state_.cropDraft || state_.cropDraft->size < 8) {
        notices.setFailure(QStringLiteral("Drag a square over the object first"));
        return;
    }
    const Catalog& catalog = model_.library().catalog();
    std::optional<CropSquare> previous;
    try {
        previous = crop(catalog, objectId);
        setCrop(catalog, objectId, *state_.cropDraft);
    } catch (const std::exception& error) {
        notices.setFailure(QStringLiteral("The crop was not set: ") + cropErrorText(error));
        return;
    }
    model_.part<UndoModel>().remember({UndoStep::Crop{objectId, previous}});
    selectMeasureTool(MeasureTool::calibrate, objectId);
    notices.setNotice(
        QStringLiteral("Crop set — the view is masked non-destructively; the original stays uncropped"));
    measureChanged(objectId);
}

void MeasureModel::resetCrop(qint64 objectId) {
    set(Field::cropDraft, state_.cropDraft, std::optional<CropSquare>());
    const Catalog& catalog = model_.library().catalog();
    std::optional<CropSquare> previous;
    try {
        previous = crop(catalog, objectId);
        // The draft is already gone by now, even when no crop was stored.
        if (!previous)
            return;
        setCrop(catalog, objectId, std::nullopt);
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure(QStringLiteral("The crop was not cleared: ") +
                                              cropErrorText(error));
        return;
    }
    model_.part<UndoModel>().remember({UndoStep::Crop{objectId, previous}});
    set(Field::measureCrop, state_.measureCrop, std::optional<CropSquare>());
    measureChanged(objectId);
    refreshDisplayPictures({objectId});
}

void MeasureModel::takeBackCrop(const UndoStep::Crop& step) {
    // The catalog is written first, and an error goes on to the caller before any state has
    // changed.
    setCrop(model_.library().catalog(), step.object, step.before);
    // The step may belong to an object that is no longer open, whose crop must not replace the
    // open one's.
    if (openObject() == step.object) {
        set(Field::measureCrop, state_.measureCrop, step.before);
        set(Field::cropDraft, state_.cropDraft,
            state_.measureTool == MeasureTool::crop ? step.before : std::optional<CropSquare>());
    }
    refreshDisplayPictures({step.object});
    measureChanged(step.object);
}

} // namespace tessarin
