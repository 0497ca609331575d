/*
 * Works out a background exposure or a sharpening amount for the open object from its picture and
 * keeps it as a step of the look. Both readings run the same way: gather the inputs, set a running
 * flag, save the pending look, measure in the background and return to the model with a result.
 * The running flag turns away a second request until the first has reported. A result is dropped
 * when its object is no longer open; otherwise it is rounded, put into the current draft and
 * handed to keepAutomaticDraft, which develops and stores it.
 */
#include "TessarinUI/Model/Edit/EditModel.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/ObjectPictures/DevelopInputs.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCatalog/Scale/ObjectFinding.h"
#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Chart/DevelopCache.h"
#include "TessarinCore/Corrections/Sharpen.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/Edit/ReadOrAbsent.h"
#include "TessarinUI/Model/NoticeModel.h"

#include <cmath>

namespace tessarin {

namespace {

// What the automatic settings read of the open object; nothing without a reachable original. A card
// or a box that cannot be read counts as none, so Auto background gives the box's notice.
struct AutoInputs {
    QString original;
    std::optional<ReferenceCard> card;
    std::optional<QRectF> box;
};

std::optional<AutoInputs> autoInputs(const Catalog& catalog, qint64 id) {
    // A failed read counts as no original, so both automatic settings then end quietly, before any
    // running flag is set.
    const std::optional<QString> original = readOrAbsent<std::optional<QString>>(
        [&] { return originalPath(catalog, id); }, std::nullopt, "Reading the original's place");
    if (!original)
        return std::nullopt;
    AutoInputs inputs{*original, std::nullopt, std::nullopt};
    inputs.card = referenceCardOrNone(catalog, id);
    inputs.box = developBoxOrNone(catalog, id);
    return inputs;
}

// Keeps the value at the two decimals the notices print: 0.4567 becomes 45.67, then 46, then 0.46.
// Halves go away from zero, so -0.125 gives -0.13.
double roundedToHundredths(double value) {
    return std::round(value * 100) / 100;
}

// The result of the outline measurement. The worker returns no reading at all when the rise is
// missing, so a reading that arrives has its rise set and can be dereferenced in the notices.
struct SharpenReading {
    std::optional<double> rise;
    double amount = 0;
};

} // namespace

// Puts a measured look in place as one step. The order matters: the pending look is saved while
// the draft still holds it, and only then is the draft replaced. The calibrated flag goes up
// before developExposure, so the new values are developed as the calibrated look and not as the
// plain chart view.
void EditModel::keepAutomaticDraft(qint64 objectId, const Presentation& look, bool automatic) {
    // The change made while the reading ran is its own step, kept before it.
    keepPendingLook();
    setPresentationDraft(look);
    set(Field::exposureCalibrated, state_.exposureCalibrated, true);
    developExposure();
    keepPresentation(objectId, std::nullopt, automatic);
}

void EditModel::autoBackground(qint64 objectId) {
    if (state_.backgroundAutoRunning)
        return;
    const std::optional<AutoInputs> inputs = autoInputs(model_.library().catalog(), objectId);
    if (!inputs)
        return;
    if (!inputs->box) {
        model_.part<NoticeModel>().setNotice(
            QStringLiteral("The object has no box yet — open Measure once so it is found."));
        return;
    }
    set(Field::backgroundAutoRunning, state_.backgroundAutoRunning, true);
    keepPendingLook();
    CalibratedDevelop::Development d;
    d.original = inputs->original;
    d.card = inputs->card;
    d.presentation = state_.presentationDraft.tidied();
    d.box = inputs->box;
    d.scale = 0.35f;
    d.cache = developCache_.get();
    d.dust = state_.dustSpots;
    d.rotation = state_.rotationKept;
    // Names the matte by object, card and turn, with 0 for no card: object 12 without a card at
    // 1.5 degrees gives "12-0-turn1.5".
    d.matteKey = QStringLiteral("%1-%2-turn%3")
                     .arg(objectId)
                     .arg(inputs->card ? inputs->card->id : 0)
                     .arg(state_.rotationKept, 0, 'f', 1);
    d.matteEdits = state_.matteEdits;
    d.matteWindows = matteWindows(model_.library(), objectId);
    // The development holds only a raw pointer to the cache. This shared pointer, captured by the
    // worker, keeps the cache alive until the reading is done.
    std::shared_ptr<DevelopCache> cacheAlive = developCache_;
    runInBackground(
        this, [d, cacheAlive] { return CalibratedDevelop::autoBackground(d); },
        [this, objectId](std::optional<double> level) {
            set(Field::backgroundAutoRunning, state_.backgroundAutoRunning, false);
            if (!level) {
                model_.part<NoticeModel>().setNotice(
                    QStringLiteral("Auto background found no ground to read round the object."));
                return;
            }
            // The running flag is already down here, so leaving because another object is open
            // does not block the next request.
            if (!isOpen(objectId))
                return;
            // Starts from the draft as it is now, not from the copy that was measured, so changes
            // made during the reading survive and only the background value is replaced.
            Presentation look = state_.presentationDraft;
            look.backgroundExposure = roundedToHundredths(*level);
            keepAutomaticDraft(objectId, look, false);
        });
}

void EditModel::autoSharpen(qint64 objectId) {
    if (state_.sharpenAutoRunning)
        return;
    std::optional<AutoInputs> inputs = autoInputs(model_.library().catalog(), objectId);
    if (!inputs)
        return;
    // Without calibration the picture is shown without its card, so the measurement leaves the
    // card out too. This has to come before the matte key is built, which then carries 0 as the
    // card.
    if (!state_.exposureCalibrated)
        inputs->card.reset();
    // The outline is measured on the unsharpened picture without the white ground.
    Presentation look =
        state_.exposureCalibrated ? state_.presentationDraft.tidied() : Presentation::chartTrue();
    look.standardWhite = false;
    look.sharpen = 0;
    const double turn = state_.rotationKept;
    const std::vector<DustSpot> dust = state_.dustSpots;
    const std::vector<MatteStroke> edits = state_.matteEdits;
    const std::vector<QRectF> windows = matteWindows(model_.library(), objectId);
    const QString matteKey = QStringLiteral("%1-%2-turn%3")
                                 .arg(objectId)
                                 .arg(inputs->card ? inputs->card->id : 0)
                                 .arg(turn, 0, 'f', 1);
    set(Field::sharpenAutoRunning, state_.sharpenAutoRunning, true);
    keepPendingLook();
    std::shared_ptr<DevelopCache> cache = developCache_;
    runInBackground(
        this,
        [inputs = *inputs, look, turn, dust, edits, windows, matteKey,
         cache]() -> std::optional<SharpenReading> {
            // Each step can come back empty (no picture, no matte, no edge to measure), and any of
            // them ends the reading with the outline notice.
            const std::shared_ptr<const LinearImage> picture = cache->developed(inputs.original, 0.35f, turn);
            if (!picture)
                return std::nullopt;
            const LinearImage shown = CalibratedDevelop::shown(DustRemoval::heal(*picture, dust),
                                                               inputs.original, inputs.card, look);
            const std::shared_ptr<const Matte> matte = cache->matte(matteKey, shown, edits, windows);
            if (!matte)
                return std::nullopt;
            // The rise is measured at the sharpener's working size, so the matte is fitted to that
            // same width and height before the two are compared. The radius below is taken from
            // that size as well.
            const LinearImage work = Sharpen::workingSize(shown);
            const std::optional<double> rise =
                Sharpen::edgeRise(work, matte->fitted(work.width, work.height));
            if (!rise)
                return std::nullopt;
            const double radius = Sharpen::radius(work.width, work.height);
            return SharpenReading{rise, Sharpen::autoAmount(rise, radius)};
        },
        [this, objectId](std::optional<SharpenReading> reading) {
            set(Field::sharpenAutoRunning, state_.sharpenAutoRunning, false);
            if (!isOpen(objectId))
                return;
            NoticeModel& notices = model_.part<NoticeModel>();
            if (!reading) {
                notices.setNotice(
                    QStringLiteral("Auto sharpen could not read the object's outline, so it adds nothing."));
                return;
            }
            Presentation look = state_.presentationDraft;
            look.sharpen = roundedToHundredths(reading->amount);
            keepAutomaticDraft(objectId, look, false);
            // Tests the rounded amount, the one that was kept: a measured 0.004 rounds to 0 and is
            // reported as crisp, not as "sharpen 0.00".
            notices.setNotice(look.sharpen != 0
                                  ? QString::asprintf("The outline rises over %.1f px: sharpen %.2f.",
                                                      *reading->rise, look.sharpen)
                                  : QString::asprintf("The outline is crisp (%.1f px): no sharpening needed.",
                                                      *reading->rise));
        });
}

} // namespace tessarin
