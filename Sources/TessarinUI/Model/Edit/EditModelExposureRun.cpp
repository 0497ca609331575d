#include "TessarinUI/Model/Edit/EditModel.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/ObjectPictures/DevelopInputs.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCatalog/Scale/ObjectFinding.h"
#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Chart/DevelopCache.h"
#include "TessarinCore/Picture/Overlays.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureImage.h"
#include "TessarinCore/Picture/StopFlag.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/Edit/ReadOrAbsent.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QPointer>

namespace tessarin {

namespace {

// The scale at which the Exposure stage's picture is developed from the original.
constexpr float exposureScale = 0.35f;
// The long side of the quick first showing of a change, developed before the full picture.
constexpr int exposureQuickLongest = 1200;

struct ExposureDeveloped {
    QImage picture;
    std::optional<EditStepState::SafetyCircle> circle;
    QImage clipping;
    QImage mask;
    std::optional<StandardWhite::Check> check;
};

// What the Exposure stage lays over the developed picture: the blown highlights (within the object
// when it stands on the standard white) and the tint of the object's mask.
void addOverlays(ExposureDeveloped& result, const CalibratedDevelop::Developed& developed, bool standardWhite,
                 bool showClipping, bool matteTool) {
    const QImage mask =
        developed.matte && !developed.matte->isEmpty() ? Overlays::maskPicture(*developed.matte) : QImage();
    if (showClipping)
        result.clipping = Overlays::clipping(
            result.picture, standardWhite && !mask.isNull() ? std::optional<QImage>(mask) : std::nullopt);
    if (matteTool && !mask.isNull())
        result.mask = Overlays::tint(mask, result.picture.rect());
}

} // namespace

bool safetyZoneOn(const UserDefaults& defaults) {
    const QVariant stored = defaults.value(QStringLiteral("showSafetyZone"));
    return !stored.isValid() || stored.toBool();
}

void EditModel::draftPresentation(const Presentation& draft) {
    setPresentationDraft(draft);
    // A look is drafted on the calibrated picture, shown again if the photograph showed as taken.
    set(Field::exposureCalibrated, state_.exposureCalibrated, true);
    developExposure();
    lookPendingFor_ = model_.part<SortModel>().grid().openObject;
    presentationSave_->start();
}

void EditModel::chartTruePresentation(qint64 objectId) {
    cancelPendingSaves(false);
    setPresentationDraft(Presentation::chartTrue());
    developExposure();
    keepPresentation(objectId, std::nullopt, false);
}

void EditModel::setStandardWhite(bool on, qint64 objectId) {
    cancelPendingSaves(false);
    Presentation draft = state_.presentationDraft;
    draft.standardWhite = on;
    setPresentationDraft(draft);
    set(Field::exposureCalibrated, state_.exposureCalibrated, true);
    developExposure();
    keepPresentation(objectId, std::nullopt, false);
}

void EditModel::draftRotation(double degrees) {
    // Not a number counts as the lower end.
    setRotationDraft(degrees >= -45 ? std::min(std::round(degrees * 10) / 10, 45.0) : -45.0);
    turnPendingFor_ = model_.part<SortModel>().grid().openObject;
    rotationSave_->start();
}

void EditModel::setEditTab(EditTab tab) {
    set(Field::editTab, state_.editTab, tab);
}

void EditModel::developExposureAnew() {
    state_.exposureKey.clear();
    exposureStale_ = true;
    developExposure();
}

void EditModel::setExposureCalibrated(bool calibrated) {
    if (state_.exposureCalibrated == calibrated)
        return;
    set(Field::exposureCalibrated, state_.exposureCalibrated, calibrated);
    developExposure();
}

QString EditModel::exposureKeyFor(qint64 objectId) const {
    // The card shown through, or 0: a picture developed through another card is another picture.
    qint64 card = 0;
    if (state_.exposureCalibrated) {
        try {
            card = referenceCardID(model_.library().catalog(), objectId).value_or(0);
        } catch (const std::exception& error) {
            qCWarning(uiLog) << "Reading the object's card failed:" << error.what();
        }
    }
    const Presentation shown =
        state_.exposureCalibrated ? state_.presentationDraft.tidied() : Presentation::chartTrue();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QJsonDocument(shown.toJson()).toJson(QJsonDocument::Compact));
    hash.addData(QByteArray::number(state_.rotationKept, 'f', 1));
    // The lists themselves, so that a moved spot or a stroke painted again is a change.
    hash.addData(QJsonDocument(DustSpot::listToJson(state_.dustSpots)).toJson(QJsonDocument::Compact));
    hash.addData(QJsonDocument(MatteStroke::listToJson(state_.matteEdits)).toJson(QJsonDocument::Compact));
    hash.addData(state_.exposureCalibrated ? "calibrated" : "as taken");
    hash.addData(state_.showClipping ? "clip" : "no clip");
    hash.addData(state_.matteTool ? "mask" : "no mask");
    return QStringLiteral("%1-%2-%3")
        .arg(objectId)
        .arg(card)
        .arg(QString::fromLatin1(hash.result().toHex().left(16)));
}

void EditModel::developExposure() {
    const std::optional<qint64> open = model_.part<SortModel>().grid().openObject;
    if (!open)
        return;
    if (state_.exposureDeveloping) {
        exposureAgain_ = true;
        return;
    }
    const qint64 id = *open;
    const Catalog& catalog = model_.library().catalog();
    CalibratedDevelop::Development development;
    const std::optional<QString> original = readOrAbsent<std::optional<QString>>(
        [&] { return originalPath(catalog, id); }, std::nullopt, "Reading the original's place");
    if (!original)
        return;
    development.original = *original;
    // A card or a box that cannot be read is developed without; a picture shown as taken is shown
    // without its card and with the chart-true look.
    if (state_.exposureCalibrated)
        development.card = referenceCardOrNone(catalog, id);
    development.box = developBoxOrNone(catalog, id);
    // The look being drafted and the corrections as this model holds them, not as stored.
    development.presentation =
        state_.exposureCalibrated ? state_.presentationDraft.tidied() : Presentation::chartTrue();
    development.dust = state_.dustSpots;
    development.matteEdits = state_.matteEdits;
    development.rotation = state_.rotationKept;
    // The white ground needs the object's box: it is found now, and the picture developed again
    // when it is.
    MeasureModel& measure = model_.part<MeasureModel>();
    awaitingBox_ = !development.box && development.presentation.standardWhite;
    if (awaitingBox_ && !measure.measure().detecting)
        measure.detectObject(id, false, std::nullopt);
    development.scale = exposureScale;
    const bool showClipping = state_.showClipping, matteTool = state_.matteTool;
    development.wantsMatte = showClipping || matteTool;
    development.cache = developCache_.get();
    development.matteKey = QStringLiteral("%1-%2-turn%3")
                               .arg(id)
                               .arg(development.card ? development.card->id : 0)
                               .arg(state_.rotationKept, 0, 'f', 1);
    const QString key = exposureKeyFor(id);
    // The picture shown is already this state's.
    if (key == state_.exposureKey && !state_.exposurePicture.isNull() && !exposureStale_)
        return;
    exposureStale_ = false;
    development.matteWindows = matteWindows(model_.library(), id);
    development.stopped = model_.closed();
    const double longest = developCache_->longest();
    std::shared_ptr<DevelopCache> cacheAlive = developCache_;
    exposureRunKey_ = key;
    set(Field::exposureDeveloping, state_.exposureDeveloping, true);
    // A look without a matte is shown first from a smaller picture, so a slider answers at once; one
    // with a matte cannot be, as the matte is kept at the full picture's size.
    const bool quickFirst =
        !state_.exposurePicture.isNull() && !CalibratedDevelop::needsMatte(development.presentation);
    QPointer<QObject> self(this);
    runInBackground(
        this,
        [development, longest, cacheAlive, key, quickFirst, showClipping, matteTool, self, this,
         id]() -> ExposureDeveloped {
            try {
                if (quickFirst) {
                    CalibratedDevelop::Development quick = development;
                    quick.quickLongest = exposureQuickLongest;
                    quick.wantsMatte = false;
                    if (const std::optional<CalibratedDevelop::Developed> shown =
                            CalibratedDevelop::developed(quick)) {
                        QImage picture = toImage(CalibratedDevelop::bitmap(shown->image, longest));
                        handBack(self, nullptr, [this, id, key, picture] {
                            // Shown only while the full picture of the same run is still on its way.
                            if (state_.exposureDeveloping && isOpen(id) && exposureRunKey_ == key) {
                                state_.exposureKey = key;
                                set(Field::exposurePicture, state_.exposurePicture, picture);
                            }
                        });
                    }
                }
                const std::optional<CalibratedDevelop::Developed> developed =
                    CalibratedDevelop::developed(development);
                if (!developed)
                    return {};
                ExposureDeveloped result{toImage(CalibratedDevelop::bitmap(developed->image, longest))};
                addOverlays(result, *developed, development.presentation.standardWhite, showClipping,
                            matteTool);
                // A magnified detail of this development composes its ground from the same preparation.
                if (developed->prepared)
                    cacheAlive->keep(*developed->prepared, key);
                if (developed->circle && !developed->image.isEmpty()) {
                    // The circle comes in the developed picture's pixels; the stage and the crop take
                    // fractions of its width and height.
                    const StandardWhite::Circle& circle = *developed->circle;
                    const double w = developed->image.width, h = developed->image.height;
                    result.circle = EditStepState::SafetyCircle{
                        QPointF(circle.centre.x() / w, circle.centre.y() / h), circle.radius / w};
                    result.check = StandardWhite::check(developed->image, circle, 1024);
                }
                return result;
            } catch (const CancellationError&) {
                // The model has closed: nobody waits for the picture.
                return {};
            }
        },
        [this, id, key](ExposureDeveloped result) {
            set(Field::exposureDeveloping, state_.exposureDeveloping, false);
            // Each finished run is shown, also while newer requests wait (a slider being dragged),
            // unless another object was opened meanwhile; then one more run makes the newest state.
            const bool ownRun = std::exchange(exposureRunKey_, std::nullopt) == key;
            if (ownRun && isOpen(id)) {
                state_.exposureKey = key;
                set(Field::exposurePicture, state_.exposurePicture, std::move(result.picture));
                set(Field::clippingOverlay, state_.clippingOverlay, std::move(result.clipping));
                set(Field::matteOverlay, state_.matteOverlay, std::move(result.mask));
                set(Field::safetyCircle, state_.safetyCircle, result.circle);
                set(Field::safetyCheck, state_.safetyCheck, result.check);
                if (detailAsk_ && detailAsk_->stage == DetailStage::exposure)
                    runDetail(*detailAsk_);
            }
            if (std::exchange(exposureAgain_, false) || (isOpen(id) && key != exposureKeyFor(id)))
                developExposure();
        });
}

} // namespace tessarin
