/*
 * Carries out one-off actions of the exposure stage: the automatic look, the crop round the
 * object's circle, changes to reference cards, and adding or taking away a dust spot. The
 * automatic look and the dust search run in the background on copied values, and a flag in state_
 * turns away a second run until the first has answered. Their results reach the draft only while
 * the object they were asked for is still open. The crop and card actions write to the catalog
 * first and tell the other models afterwards, so a failed write stops there with a message.
 */
#include "TessarinUI/Model/Edit/EditModel.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/ObjectPictures/AutoPresentation.h"
#include "TessarinCatalog/ObjectPictures/DevelopInputs.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCatalog/Scale/CropSquares.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCatalog/Scale/ObjectFinding.h"
#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Chart/DevelopCache.h"
#include "TessarinCore/Chart/ReferenceCard.h"
#include "TessarinCore/Chart/StandardWhite.h"
#include "TessarinCore/Picture/CropSquare.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/ReadOrAbsent.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

#include <algorithm>
#include <cmath>

namespace tessarin {

void EditModel::autoPresentation(qint64 objectId) {
    if (state_.presentationAutoRunning)
        return;
    set(Field::presentationAutoRunning, state_.presentationAutoRunning, true);
    // The worker holds its own share of the library, so the library outlives the run and the
    // worker never has to reach through model_.
    std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    // Three endings share this type: a failure text, a found look, or neither, which means the
    // look could not be worked out for lack of inputs.
    struct Outcome {
        std::optional<Presentation> found;
        QString failure;
    };
    runInBackground(
        this,
        [library, objectId]() -> Outcome {
            try {
                // The namespace is spelled out because the member of the same name hides the free
                // function here; updateReferenceCard and deleteReferenceCard below need it for the
                // same reason.
                return {tessarin::autoPresentation(*library, objectId), {}};
            } catch (const std::exception& error) {
                return {std::nullopt, QString::fromUtf8(error.what())};
            }
        },
        [this, objectId](const Outcome& outcome) {
            set(Field::presentationAutoRunning, state_.presentationAutoRunning, false);
            // Said also when another object was opened meanwhile: the user asked and waits for an answer.
            if (!outcome.failure.isEmpty()) {
                model_.part<NoticeModel>().setFailure("Auto could not work out the look: " + outcome.failure);
                return;
            }
            const std::optional<Presentation>& found = outcome.found;
            if (!found) {
                model_.part<NoticeModel>().setNotice(QStringLiteral(
                    "Auto needs a reference card, the original and its preview to work from."));
                return;
            }
            // The draft in state_ belongs to the open object, so values found for another one must
            // not be written into it.
            if (!isOpen(objectId))
                return;
            // Only the exposure, black point and contrast come from the tones; the rest stays drafted.
            Presentation look = state_.presentationDraft;
            // The draft was read just now, not when the run began, so sliders moved in the
            // meantime keep their values apart from these three.
            look.exposure = found->exposure;
            look.blackPoint = found->blackPoint;
            look.contrast = found->contrast;
            keepAutomaticDraft(objectId, look.tidied(), true);
        });
}

// Gives the square round a circle, shifted to stay inside the frame, and whether it had to shrink.
// With centre (100, 500), radius 300 and a 2000 by 1000 frame, the side is 600, x moves from -200
// to 0 and y is 200. With radius 600 the side of 1200 is cut to 1000 and the flag is true.
std::pair<CropSquare, bool> EditModel::squareRound(QPointF centre, double radius, double width,
                                                   double height) {
    const double side = 2 * radius;
    const double fitted = std::min({side, width, height});
    // The side was first cut to the frame, so width - fitted is not negative and the square fits
    // once its corner lies between 0 and that value.
    const double x = std::max(0.0, std::min(centre.x() - fitted / 2, width - fitted));
    const double y = std::max(0.0, std::min(centre.y() - fitted / 2, height - fitted));
    return {CropSquare{x, y, fitted}, fitted < side};
}

// Develops and whitens on the calling thread and gives the circle in the units of dims. It is
// empty when there is no original, no developed picture or no whitening, and cropToSafetyCircle
// then falls back to the box.
std::optional<StandardWhite::Circle> EditModel::whitenedCircle(qint64 objectId, const AutoDims& dims) const {
    const Catalog& catalog = model_.library().catalog();
    const std::optional<QString> original = readOrAbsent<std::optional<QString>>(
        [&] { return originalPath(catalog, objectId); }, std::nullopt, "Reading the original's place");
    if (!original)
        return std::nullopt;
    CalibratedDevelop::Development development;
    development.original = *original;
    development.card = referenceCardOrNone(catalog, objectId);
    development.box = developBox(dims);
    // Developed plain, then whitened with the object's matte found anew.
    Presentation plain = state_.presentationDraft.tidied();
    // The whitening and both exposures are left out of this pass because the second look, white,
    // still carries them; otherwise they would be in the picture before it is whitened.
    plain.standardWhite = false;
    plain.backgroundExposure = 0;
    plain.objectExposure = 0;
    development.presentation = plain;
    development.scale = 0.25f;
    const std::optional<LinearImage> picture = CalibratedDevelop::image(development);
    if (!picture)
        return std::nullopt;
    Presentation white = state_.presentationDraft.tidied();
    white.standardWhite = true;
    const std::optional<CalibratedDevelop::Whitened> whitened = CalibratedDevelop::whitenedWithCircle(
        *picture, white, development.box, nullptr, matteWindows(model_.library(), objectId));
    if (!whitened)
        return std::nullopt;
    // The centre comes as fractions of width and height, the radius as a fraction of the width
    // alone. In a 4000 by 3000 image, centre (0.5, 0.5) and radius 0.2 become (2000, 1500) and
    // 800.
    return StandardWhite::Circle{QPointF(whitened->centre.x() * dims.imgW, whitened->centre.y() * dims.imgH),
                                 whitened->radius * dims.imgW};
}

void EditModel::cropToSafetyCircle(qint64 objectId) {
    const Catalog& catalog = model_.library().catalog();
    NoticeModel& notices = model_.part<NoticeModel>();
    const std::optional<AutoDims> dims = readOrAbsent<std::optional<AutoDims>>(
        [&] { return autoDims(catalog, objectId); }, std::nullopt, "Reading the object's box");
    // Written as a negation so that a width that is not a number is turned away along with zero
    // and negative ones.
    if (!dims || !(dims->imgW > 0)) {
        notices.setNotice(QStringLiteral("The object has no box yet — open Measure once so it is found."));
        return;
    }
    // The circle round the object on its whitened picture, else the circle round its box.
    const StandardWhite::Circle circle =
        whitenedCircle(objectId, *dims)
            .value_or(
                StandardWhite::safetyCircle(QRectF(dims->bbox.x, dims->bbox.y, dims->bbox.w, dims->bbox.h)));
    const auto [square, tooLarge] = squareRound(circle.centre, circle.radius, dims->imgW, dims->imgH);
    std::optional<CropSquare> before;
    try {
        // The old crop must be read before it is overwritten, as the undo step needs it; it stays
        // empty if there was none. If this read throws, the new crop is not stored either.
        before = crop(catalog, objectId);
        setCrop(catalog, objectId, square);
    } catch (const std::exception& error) {
        notices.setFailure(QStringLiteral("The crop was not set: ") + QString::fromUtf8(error.what()));
        return;
    }
    // Remembered only once the crop is stored, so a failed write leaves no step to undo.
    model_.part<UndoModel>().remember(UndoStep{UndoStep::Crop{objectId, before}});
    MeasureModel& measure = model_.part<MeasureModel>();
    measure.cropStored(objectId, square);
    if (tooLarge)
        notices.setNotice(QStringLiteral(
            "The circle is larger than the frame, so the crop is the largest square the frame allows."));
    measure.measureChanged(objectId);
    measure.refreshDisplayPictures({objectId});
}

bool EditModel::updateReferenceCard(qint64 card, const QString& name, const QString& sessionDate,
                                    const QString& description) {
    try {
        tessarin::updateReferenceCard(model_.library().catalog(), card, name, sessionDate, description);
    } catch (const ReferenceCardError& error) {
        // Caught ahead of the general handler so that a missing name gets its own wording; other
        // card errors read like any other failure.
        model_.part<NoticeModel>().setNotice(
            error.kind() == ReferenceCardError::Kind::noName
                ? QStringLiteral("A card needs a name, so it can be told from the next sitting's.")
                : QStringLiteral("The card was not changed: ") + QString::fromUtf8(error.what()));
        return false;
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setNotice(QStringLiteral("The card was not changed: ") +
                                             QString::fromUtf8(error.what()));
        return false;
    }
    model_.part<CatalogChanges>().announce({{}, Change::pictures});
    return true;
}

void EditModel::deleteReferenceCard(qint64 card) {
    const Catalog& catalog = model_.library().catalog();
    std::vector<qint64> users;
    try {
        // The users are looked up while the card still exists. If that fails, the deletion goes on
        // with an empty list, and no display pictures are refreshed below.
        users = objectsUsingCard(catalog, card);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Reading the card's photographs failed:" << error.what();
    }
    try {
        tessarin::deleteReferenceCard(catalog, card);
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure(QStringLiteral("The card was not deleted: ") +
                                              QString::fromUtf8(error.what()));
        return;
    }
    model_.part<CatalogChanges>().announce({users, Change::pictures});
    if (!users.empty())
        model_.part<MeasureModel>().refreshDisplayPictures(users);
    // The card's id is part of the exposure key of a calibrated picture, so the open object is
    // developed again if its card changed; with an unchanged key and a current picture the call
    // returns early.
    developExposure();
}

// A click on an existing spot removes it at once; a click elsewhere starts a background search for
// a patch to heal from. The click and the spots are both in fractions of the picture's width and
// height.
void EditModel::dustClick(QPointF at, qint64 objectId) {
    if (state_.dustWorking || state_.exposurePicture.isNull())
        return;
    std::optional<QString> original;
    try {
        original = originalPath(model_.library().catalog(), objectId);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Reading the original's path failed:" << error.what();
    }
    if (!original)
        return;
    // Distances in units of the picture's height; a spot's radius is a fraction of its width.
    const double aspect =
        double(state_.exposurePicture.width()) / std::max(state_.exposurePicture.height(), 1);
    // The most recently added spot under the click is the one taken away.
    for (std::size_t i = state_.dustSpots.size(); i-- > 0;) {
        // The index is tested before it is lowered, so it runs from the last spot down to 0
        // without wrapping, and an empty list skips the loop.
        const DustSpot& spot = state_.dustSpots[i];
        // In a 1500 by 1000 picture the aspect is 1.5, so a spot at (0.50, 0.50) with r 0.02
        // reaches 0.03. A click at (0.51, 0.52) is 0.015 across and 0.02 down, a distance of
        // 0.025, and hits it.
        if (std::hypot(aspect * (spot.x - at.x()), spot.y - at.y()) <= aspect * spot.r) {
            std::vector<DustSpot> kept = state_.dustSpots;
            kept.erase(kept.begin() + std::ptrdiff_t(i));
            keepDust(kept, objectId, true);
            return;
        }
    }
    set(Field::dustWorking, state_.dustWorking, true);
    // The cache is shared and the rest copied, so the worker does not read state_ while the
    // interface may be changing it.
    std::shared_ptr<DevelopCache> cache = developCache_;
    const std::vector<DustSpot> spots = state_.dustSpots;
    const double size = state_.dustSize, turn = state_.rotationKept;
    const QString path = *original;
    runInBackground(
        this,
        [cache, spots, size, turn, path, at]() -> std::optional<DustSpot> {
            // The same scale and turn as in developExposure, so the click's fractions point at the
            // same place in this picture as on the stage.
            const std::shared_ptr<const LinearImage> picture = cache->developed(path, 0.35f, turn);
            if (!picture)
                return std::nullopt;
            // The known spots are healed first, so the search works on the picture without the
            // dust already dealt with.
            return DustRemoval::spot(at.x(), at.y(), DustRemoval::heal(*picture, spots), size, spots);
        },
        [this, objectId](std::optional<DustSpot> found) {
            set(Field::dustWorking, state_.dustWorking, false);
            // The working flag is cleared before this check, as it would otherwise stay set and
            // block further clicks once another object was opened.
            if (!isOpen(objectId))
                return;
            if (!found) {
                model_.part<NoticeModel>().setNotice(
                    QStringLiteral("No clean patch close enough to heal that spot from."));
                return;
            }
            // Starts from the present list, not the copy the worker was given, so changes made to
            // the spots during the search are kept.
            std::vector<DustSpot> kept = state_.dustSpots;
            kept.push_back(*found);
            keepDust(kept, objectId, true);
        });
}

} // namespace tessarin
