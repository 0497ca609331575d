/*
 * Holds what is being edited on the open photograph and saves it to the catalogue. Opening a
 * photograph first keeps the pending look and turn of the one before, then reads the stored
 * corrections into state_ and develops the picture. Looks and turns wait on single-shot timers,
 * with lookPendingFor_ and turnPendingFor_ naming the photograph they belong to; dust and mask
 * lists are written at once. Turns run in the background one at a time, and later ones wait in
 * turnsWaiting_. After a kept change the picture is developed again where needed and the display
 * pictures are refreshed.
 */
#include "TessarinUI/Model/Edit/EditModel.h"

#include "TessarinCatalog/Assessment/AssessmentReading.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectPictures/Straightening.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCore/Assessment/AssessmentReadings.h"
#include "TessarinCore/Chart/DevelopCache.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/ReadOrAbsent.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/StoredPreferences.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {

void editLogCaught(const char* doing, const std::exception& error) {
    qCWarning(uiLog) << doing << "failed:" << error.what();
}

} // namespace

// The last focus map read, with the object and the assessmentTick it was read at. An absent map is
// remembered too, so a missing reading is not asked for at each call.
struct EditModel::FocusMapShown {
    qint64 id = 0;
    qint64 tick = 0;
    std::optional<FocusMap> map;
};

// Sets up three waits: each timer fires once, and starting it again before it fires begins its
// interval anew. The toggles are read from the stored settings straight into state_, so no change
// is signalled for them during construction.
EditModel::EditModel(AppModel& model)
    : ModelPart(model), developCache_(std::make_shared<DevelopCache>(2400)), detailWait_(new QTimer(this)),
      presentationSave_(new QTimer(this)), rotationSave_(new QTimer(this)) {
    detailWait_->setSingleShot(true);
    detailWait_->setInterval(250);
    connect(detailWait_, &QTimer::timeout, this, [this] {
        if (detailAsk_)
            runDetail(*detailAsk_);
    });
    presentationSave_->setSingleShot(true);
    presentationSave_->setInterval(400);
    connect(presentationSave_, &QTimer::timeout, this, [this] { keepPendingLook(); });
    rotationSave_->setSingleShot(true);
    rotationSave_->setInterval(600);
    connect(rotationSave_, &QTimer::timeout, this, [this] { keepPendingTurn(); });
    const UserDefaults& defaults = model.defaults();
    state_.showClipping = boolRead(defaults, QStringLiteral("showClipping"));
    state_.flatOriginals = AssessmentSettings::flatOriginals(defaults);
    state_.showFocusMap = boolRead(defaults, QStringLiteral("showFocusMap"));
    state_.showSafetyZone = safetyZoneOn(defaults);

    AssessmentReadings& readings = model.library().assessmentReadings();
    readings.setMeasuresInBackground(true);
    // Readings arrive on the measuring thread; the tick is raised on the main thread while this
    // model lives.
    QPointer<QObject> self(this);
    readings.setOnMeasured([this, self](qint64) {
        handBack(self, nullptr, [this] {
            store(&EditModel::changed, Field::assessmentTick, state_.assessmentTick,
                  state_.assessmentTick + 1);
        });
    });
}

// The readings this model asked for are for nobody once it closes: those still queued are dropped.
EditModel::~EditModel() {
    // The callback captures this model while the readings belong to the library, so it has to be
    // taken off before the model goes.
    AssessmentReadings& readings = model_.library().assessmentReadings();
    readings.setOnMeasured(nullptr);
    readings.setMeasuresInBackground(false);
}

void EditModel::subscribe() {
    connect(&model_.part<CatalogChanges>(), &CatalogChanges::written, this,
            [this](const ChangeSet& changes) { catalogWritten(changes); });
    connect(&model_.part<SortModel>(), &SortModel::changed, this, [this](SortModel::Field field) {
        if (field != SortModel::Field::openObject)
            return;
        photographOpened(model_.part<SortModel>().grid().openObject);
    });
    // The automatic set-up and the reset rewrite the look, dust, mask and box behind this model's back.
    connect(&model_.part<MeasureModel>(), &MeasureModel::changed, this, [this](MeasureModel::Field field) {
        const MeasureStepState& measure = model_.part<MeasureModel>().measure();
        if (field == MeasureModel::Field::autoEverythingRunning && !measure.autoEverythingRunning)
            automaticRunEnded(model_.part<MeasureModel>().autoRun().objectId,
                              model_.part<MeasureModel>().autoRun().reset);
        // A white ground developed without a box is drawn once the box is found.
        if (field == MeasureModel::Field::liveBox && measure.liveBox && awaitingBox_)
            developExposureAnew();
    });
}

// The photograph the run was for is read again. Another photograph opened meanwhile keeps its
// drafts, its pending saves, its chart pointing and its tools: the run wrote nothing of it.
void EditModel::automaticRunEnded(qint64 objectId, bool reset) {
    if (!isOpen(objectId))
        return;
    // A pending look is dropped, since saving it would write the old draft over what the run
    // stored. The turn is dropped for a reset alone; keepPendingTurn then finds nothing to keep.
    cancelPendingSaves(reset);
    // Measuring leaves a turn being made: it is kept before the turn is read back.
    keepPendingTurn();
    objectOpened(objectId);
}

void EditModel::catalogWritten(const ChangeSet& changes) {
    // Any one of the three bits is enough; a change of the pictures alone leaves the tick as it
    // is.
    if (changes.what & (Change::record | Change::name | Change::grouping))
        store(&EditModel::changed, Field::recordTick, state_.recordTick, state_.recordTick + 1);
}

bool EditModel::isOpen(qint64 objectId) const {
    return model_.part<SortModel>().grid().openObject == objectId;
}

// Order matters here: both saves take the drafts in state_ for the ids noted with them, and
// objectOpened then overwrites those drafts with the new photograph's.
void EditModel::photographOpened(std::optional<qint64> objectId) {
    // The drafts still hold the photograph as it was: what waits for the pause is kept on it.
    keepPendingLook();
    keepPendingTurn();
    // A development still running was asked for before this opening: it is not shown.
    exposureRunKey_.reset();
    objectOpened(objectId);
}

// Replaces the state that belongs to one photograph. Without an id it returns at once and leaves
// the state of the last photograph standing. Each stored value is read on its own with a fallback,
// so one unreadable list does not keep the others from being shown. The picture is developed last,
// when the corrections and the look it depends on are in place.
void EditModel::objectOpened(std::optional<qint64> objectId) {
    if (!objectId)
        return;
    const Catalog& catalog = model_.library().catalog();
    set(Field::exposureReading, state_.exposureReading, std::optional<ChartReading>());
    set(Field::exposurePointing, state_.exposurePointing, false);
    state_.exposurePointingStrip = false;
    set(Field::exposureCorners, state_.exposureCorners, std::vector<QPointF>());
    set(Field::exposureCalibrated, state_.exposureCalibrated, true);
    const qint64 id = *objectId;
    set(Field::exposurePicture, state_.exposurePicture, QImage());
    set(Field::dustSpots, state_.dustSpots,
        readOrAbsent([&] { return dust(catalog, id); }, std::vector<DustSpot>{}, "Reading the dust spots"));
    set(Field::matteEdits, state_.matteEdits,
        readOrAbsent([&] { return matteEdits(catalog, id); }, std::vector<MatteStroke>{},
                     "Reading the mask strokes"));
    set(Field::matteTool, state_.matteTool, false);
    set(Field::matteOverlay, state_.matteOverlay, QImage());
    set(Field::clippingOverlay, state_.clippingOverlay, QImage());
    // The last object's circle would crop this one, and its check would be reported for it.
    set(Field::safetyCircle, state_.safetyCircle, std::optional<EditStepState::SafetyCircle>());
    set(Field::safetyCheck, state_.safetyCheck, std::optional<StandardWhite::Check>());
    const double turn = readOrAbsent([&] { return rotation(catalog, id); }, 0.0, "Reading the turn");
    set(Field::rotationKept, state_.rotationKept, turn);
    set(Field::rotationDraft, state_.rotationDraft, turn);
    set(Field::dustTool, state_.dustTool, false);
    // A detail of the last object is neither shown nor developed for this one.
    detailWait_->stop();
    // The timer's handler develops whatever detailAsk_ holds, so the request goes as well as the
    // timer.
    detailAsk_.reset();
    set(Field::detailTile, state_.detailTile, std::optional<DetailTile>());
    setPresentationDraft(readOrAbsent([&] { return presentation(catalog, id); }, Presentation::chartTrue(),
                                      "Reading the look"));
    developExposure();
}

// std::exchange clears the mark before saving, so one pending look is saved once. The draft is
// passed explicitly because another photograph may be open by now, and keepPresentation refuses an
// empty look in that case.
void EditModel::keepPendingLook() {
    presentationSave_->stop();
    if (const std::optional<qint64> objectId = std::exchange(lookPendingFor_, std::nullopt))
        keepPresentation(*objectId, state_.presentationDraft, false);
}

// The id noted with the turn is used, not the open photograph; the angle comes from rotationDraft,
// so this has to run while the draft is still that photograph's.
void EditModel::keepPendingTurn() {
    rotationSave_->stop();
    if (const std::optional<qint64> objectId = std::exchange(turnPendingFor_, std::nullopt))
        keepRotation(*objectId, true);
}

// Drops the waiting saves without writing them, the opposite of keepPendingLook and
// keepPendingTurn. Timer and mark go together: a mark left behind would be saved by the next of
// those calls.
void EditModel::cancelPendingSaves(bool turn) {
    presentationSave_->stop();
    lookPendingFor_.reset();
    if (turn) {
        rotationSave_->stop();
        turnPendingFor_.reset();
    }
}

// Counts what still waits for its timer. A turn already running, or waiting in turnsWaiting_, is
// not included.
bool EditModel::savePending() const {
    return lookPendingFor_ || turnPendingFor_;
}

// Changes the shown draft and nothing else: neither the save timer nor lookPendingFor_ is touched
// here, so reading a stored look into it does not save it back.
void EditModel::setPresentationDraft(const Presentation& draft) {
    set(Field::presentationDraft, state_.presentationDraft, draft);
}

void EditModel::setShowClipping(bool on) {
    const bool changed = state_.showClipping != on;
    set(Field::showClipping, state_.showClipping, on);
    model_.defaults().setValue(QStringLiteral("showClipping"), on);
    if (!on)
        set(Field::clippingOverlay, state_.clippingOverlay, QImage());
    if (changed)
        developExposure();
}

void EditModel::setFlatOriginals(bool on) {
    set(Field::flatOriginals, state_.flatOriginals, on);
    AssessmentSettings::setFlatOriginals(model_.defaults(), on);
}

void EditModel::setShowFocusMap(bool on) {
    set(Field::showFocusMap, state_.showFocusMap, on);
    model_.defaults().setValue(QStringLiteral("showFocusMap"), on);
}

void EditModel::setShowSafetyZone(bool on) {
    set(Field::showSafetyZone, state_.showSafetyZone, on);
    model_.defaults().setValue(QStringLiteral("showSafetyZone"), on);
}

void EditModel::setRotationDraft(double degrees) {
    set(Field::rotationDraft, state_.rotationDraft, degrees);
}

void EditModel::setMatteTool(bool on) {
    // Turning the tool on or off develops the picture again; setting it to what it already is does
    // not. Unlike the clipping toggle it is not stored in the settings.
    const bool changed = state_.matteTool != on;
    set(Field::matteTool, state_.matteTool, on);
    if (!on)
        set(Field::matteOverlay, state_.matteOverlay, QImage());
    if (changed)
        developExposure();
}

void EditModel::setMatteAdd(bool add) {
    set(Field::matteAdd, state_.matteAdd, add);
}

void EditModel::setMatteBrush(double radius) {
    set(Field::matteBrush, state_.matteBrush, radius);
}

void EditModel::setWhiteBalanceTool(bool on) {
    set(Field::whiteBalanceTool, state_.whiteBalanceTool, on);
}

void EditModel::setDustTool(bool on) {
    set(Field::dustTool, state_.dustTool, on);
}

void EditModel::setDustSize(double radius) {
    set(Field::dustSize, state_.dustSize, radius);
}

std::optional<FocusMap> EditModel::focusMap(qint64 objectId) {
    // A remembered map serves while both object and tick match. One read at tick 4 is given back
    // until a reading raises the tick to 5, or another object is asked for.
    if (focusMapShown_ && focusMapShown_->id == objectId && focusMapShown_->tick == state_.assessmentTick)
        return focusMapShown_->map;
    focusMapShown_ = std::make_shared<FocusMapShown>(FocusMapShown{
        objectId, state_.assessmentTick, assessmentReadings(model_.sharedLibrary(), objectId, true).map});
    return focusMapShown_->map;
}

void EditModel::picturesChanged(qint64 objectId) {
    model_.part<MeasureModel>().refreshDisplayPictures({objectId});
    // Developed in the next turn, once the undo or the write has set every field it changes.
    if (isOpen(objectId))
        QTimer::singleShot(0, this, [this] { developExposureAnew(); });
}

void EditModel::chooseReferenceCard(std::optional<qint64> card, const std::vector<qint64>& ids) {
    const Catalog& catalog = model_.library().catalog();
    NoticeModel& notices = model_.part<NoticeModel>();
    try {
        setReferenceCard(catalog, card, ids);
    } catch (const std::exception& error) {
        notices.setNotice(QStringLiteral("The card was not set: ") + QString::fromUtf8(error.what()));
        return;
    }
    model_.part<CatalogChanges>().announce({ids, Change::pictures});
    if (const std::optional<qint64> open = model_.part<SortModel>().grid().openObject;
        open && std::find(ids.begin(), ids.end(), *open) != ids.end())
        developExposure();
    if (!ids.empty())
        model_.part<MeasureModel>().refreshDisplayPictures(ids);
    if (ids.size() < 2)
        return;
    if (!card) {
        notices.setNotice(QStringLiteral("%1 photographs no longer use a reference card.").arg(ids.size()));
        return;
    }
    // Stands in the notice when the card is gone or its label cannot be read; by then the links
    // are already set.
    QString label = QStringLiteral("the card");
    try {
        if (const std::optional<ReferenceCard> chosen = referenceCard(catalog, *card))
            label = chosen->label();
    } catch (const std::exception& error) {
        editLogCaught("Reading the card's label", error);
    }
    notices.setNotice(QStringLiteral("%1 photographs now use %2.").arg(ids.size()).arg(label));
}

// Saves how a photograph is shown. An empty look means the current draft, which belongs to the
// open photograph, and is refused for another one. The look stored until now becomes the undo
// step, so it is read before the write; if that read fails the save goes on without an undo step.
void EditModel::keepPresentation(qint64 objectId, const std::optional<Presentation>& look, bool automatic) {
    NoticeModel& notices = model_.part<NoticeModel>();
    if (!look && !isOpen(objectId)) {
        notices.setNotice(
            QStringLiteral("How the photograph is shown was not kept: another photograph is open."));
        return;
    }
    const Presentation kept = look.value_or(state_.presentationDraft);
    const Catalog& catalog = model_.library().catalog();
    try {
        const Presentation stored = presentation(catalog, objectId);
        // Compared in tidied form, so two looks that tidy to the same value leave no undo step.
        if (stored.tidied() != kept.tidied())
            model_.part<UndoModel>().remember(UndoStep{UndoStep::PresentationKept{objectId, stored}});
    } catch (const std::exception& error) {
        editLogCaught("Reading the stored look", error);
    }
    try {
        setPresentation(catalog, objectId, kept, automatic);
    } catch (const std::exception& error) {
        notices.setNotice(QStringLiteral("How the photograph is shown was not kept: ") +
                          QString::fromUtf8(error.what()));
        return;
    }
    // The draft was developed when it was set: only the display pictures are made again.
    model_.part<MeasureModel>().refreshDisplayPictures({objectId});
}

// The list in state_ is still the earlier one when the undo step is built; setting it first would
// make the two equal and lose the step. A failed write leaves state_ and the undo steps as they
// were.
void EditModel::keepDust(const std::vector<DustSpot>& spots, qint64 objectId, bool remembering) {
    try {
        setDust(model_.library().catalog(), objectId, spots);
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure(QStringLiteral("The dust spots were not kept: ") +
                                              QString::fromUtf8(error.what()));
        return;
    }
    if (remembering && spots != state_.dustSpots)
        model_.part<UndoModel>().remember(UndoStep{UndoStep::DustKept{objectId, state_.dustSpots}});
    set(Field::dustSpots, state_.dustSpots, spots);
    correctionsKept(objectId);
}

void EditModel::keepMatte(const std::vector<MatteStroke>& strokes, qint64 objectId, bool remembering) {
    try {
        setMatteEdits(model_.library().catalog(), objectId, strokes);
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure(QStringLiteral("The mask corrections were not kept: ") +
                                              QString::fromUtf8(error.what()));
        return;
    }
    if (remembering && strokes != state_.matteEdits)
        model_.part<UndoModel>().remember(UndoStep{UndoStep::MatteKept{objectId, state_.matteEdits}});
    set(Field::matteEdits, state_.matteEdits, strokes);
    // A detail developed with the earlier mask would be drawn over the new picture.
    set(Field::detailTile, state_.detailTile, std::optional<DetailTile>());
    correctionsKept(objectId);
}

void EditModel::correctionsKept(qint64 objectId) {
    // The new list is part of the exposure key, so the picture shown stays until the new one is ready.
    if (isOpen(objectId))
        developExposure();
    model_.part<MeasureModel>().refreshDisplayPictures({objectId});
}

// A difference under 0.05 is taken as no turn: kept 1.50 and draft 1.53 differ by 0.03 and nothing
// happens, while a draft of 1.60 is turned.
void EditModel::keepRotation(qint64 objectId, bool remembering) {
    if (std::abs(state_.rotationDraft - state_.rotationKept) < 0.05)
        return;
    // One waiting turn is held per photograph. If 2 and then 3 degrees are asked for while a turn
    // runs, the second entry replaces the first and 3 is made.
    if (state_.rotationWorking) {
        // Turned once the running turn is done, on this object even when another is open by then.
        turnsWaiting_[objectId] = {state_.rotationDraft, remembering};
        return;
    }
    turnInBackground(objectId, state_.rotationDraft, remembering, state_.rotationKept);
}

// Brings the open photograph's state in line with an applied angle; it turns nothing itself. Kept
// and draft take the same value, so keepRotation finds no difference. For a photograph that is not
// open it does nothing.
void EditModel::turnTakenBack(qint64 objectId, double applied) {
    if (!isOpen(objectId))
        return;
    set(Field::rotationKept, state_.rotationKept, applied);
    setRotationDraft(applied);
    set(Field::detailTile, state_.detailTile, std::optional<DetailTile>());
    readTurnedCorrections(objectId);
    picturesChanged(objectId);
}

// Starts one turn and sets rotationWorking until it ends, which makes keepRotation queue later
// ones. The box is looked at before the work begins, as it stood before the turn. A missing box,
// or one that cannot be read, counts as drawn by hand, so no search follows. The angle in before
// is the one the undo step goes back to.
void EditModel::turnInBackground(qint64 objectId, double degrees, bool remembering, double before) {
    // A box found by looking is looked for again on the turned picture; one drawn by hand is carried.
    const bool boxByHand = readOrAbsent<bool>(
        [&] {
            const std::optional<AutoDims> box = autoDims(model_.library().catalog(), objectId);
            return !box || box->manual;
        },
        true, "Reading the object's box");
    set(Field::rotationWorking, state_.rotationWorking, true);
    // The work has its own share of the library and does not touch the model; state_ is changed in
    // the second function, after the turn.
    std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    struct Turned {
        std::optional<double> applied;
        QString error;
    };
    runInBackground(
        this,
        [library, objectId, degrees]() -> Turned {
            try {
                return {setRotation(*library, objectId, degrees), {}};
            } catch (const std::exception& error) {
                return {std::nullopt, QString::fromUtf8(error.what())};
            }
        },
        [this, objectId, remembering, before, boxByHand](Turned turned) {
            set(Field::rotationWorking, state_.rotationWorking, false);
            if (turned.applied) {
                if (remembering)
                    model_.part<UndoModel>().remember(UndoStep{UndoStep::RotationKept{objectId, before}});
                model_.part<CatalogChanges>().announce({{objectId}, Change::pictures | Change::measure});
                picturesChanged(objectId);
            }
            // state_ describes the open photograph, so a turn that ends after another was opened
            // leaves its angle and corrections alone.
            if (isOpen(objectId)) {
                turnedOpenObject(objectId, turned.applied, turned.error);
                if (turned.applied && !boxByHand)
                    model_.part<MeasureModel>().findTurnedObject(objectId);
            }
            // Reached after a failed turn too, or the waiting ones would stay until some later
            // turn ended. rotationWorking is down by now.
            turnNextWaiting();
        });
}

void EditModel::turnedOpenObject(qint64 objectId, std::optional<double> applied, const QString& failure) {
    if (!applied) {
        // Without this the draft would still differ from the kept angle, and the next keepRotation
        // would try the failed turn again.
        setRotationDraft(state_.rotationKept);
        model_.part<NoticeModel>().setFailure(QStringLiteral("The photograph was not turned: ") + failure);
        return;
    }
    set(Field::rotationKept, state_.rotationKept, *applied);
    set(Field::detailTile, state_.detailTile, std::optional<DetailTile>());
    readTurnedCorrections(objectId);
}

// The turn carried the spots and strokes to the new preview. Those shown from before it would sit in
// the wrong place, so a list that cannot be read is shown empty, each on its own.
void EditModel::readTurnedCorrections(qint64 objectId) {
    const Catalog& catalog = model_.library().catalog();
    set(Field::dustSpots, state_.dustSpots,
        readOrAbsent([&] { return dust(catalog, objectId); }, std::vector<DustSpot>{},
                     "Reading the turned dust spots"));
    set(Field::matteEdits, state_.matteEdits,
        readOrAbsent([&] { return matteEdits(catalog, objectId); }, std::vector<MatteStroke>{},
                     "Reading the turned mask strokes"));
}

// Starts at most one waiting turn; its own ending calls this again. The loop goes on past entries
// that need no turn or whose stored angle cannot be read, as those start nothing that would call
// back.
void EditModel::turnNextWaiting() {
    while (!turnsWaiting_.empty()) {
        const auto [objectId, waiting] = *turnsWaiting_.begin();
        turnsWaiting_.erase(turnsWaiting_.begin());
        try {
            // What the running turn left is what this one is taken back to.
            const double before = rotation(model_.library().catalog(), objectId);
            // The running turn may already have brought the photograph there: stored 3.00 and
            // waiting 3.02 are passed over.
            if (std::abs(waiting.degrees - before) < 0.05)
                continue;
            turnInBackground(objectId, waiting.degrees, waiting.remembering, before);
            return;
        } catch (const std::exception& error) {
            editLogCaught("Reading the turn", error);
        }
    }
}

// Gives one card to the photographs captured on the same day as the object, or to the object alone
// when it has no day. Returns how many links changed, 0 also on failure. Links that already name
// the card are left out, and those naming another card are left out unless replace is set. With
// card 7 and links none, 7 and 9, replace off changes the first, and replace on the first and
// third.
int EditModel::offerCardToSitting(qint64 card, qint64 object, bool replace) {
    const Catalog& catalog = model_.library().catalog();
    NoticeModel& notices = model_.part<NoticeModel>();
    std::vector<qint64> linked;
    try {
        const std::optional<QString> day = captureDay(catalog, object);
        const std::vector<qint64> sitting =
            day ? objectsCapturedOn(catalog, *day) : std::vector<qint64>{object};
        const std::map<qint64, qint64> links = referenceCardIDs(catalog, sitting);
        // Runs parallel to linked: each changed id with the card it had, empty for none, which is
        // what the undo step needs.
        std::vector<ReferenceCardLink> before;
        for (qint64 id : sitting) {
            const auto link = links.find(id);
            const std::optional<qint64> current =
                link == links.end() ? std::nullopt : std::optional<qint64>(link->second);
            if (current == card || (current && !replace))
                continue;
            linked.push_back(id);
            before.push_back({id, current});
        }
        if (linked.empty()) {
            notices.setNotice(QStringLiteral("Every photograph that day already has a card."));
            return 0;
        }
        setReferenceCard(catalog, card, linked);
        model_.part<UndoModel>().remember(UndoStep{UndoStep::CardLinks{std::move(before)}});
    } catch (const std::exception& error) {
        notices.setFailure(QStringLiteral("The card was not set: ") + QString::fromUtf8(error.what()));
        return 0;
    }
    model_.part<CatalogChanges>().announce({linked, Change::pictures});
    if (const std::optional<qint64> open = model_.part<SortModel>().grid().openObject;
        open && std::find(linked.begin(), linked.end(), *open) != linked.end())
        developExposure();
    model_.part<MeasureModel>().refreshDisplayPictures(linked);
    // The announcement carries Change::pictures, which catalogWritten does not count, so the tick
    // is raised here.
    bumpRecordTick();
    QString label = QStringLiteral("the card");
    try {
        if (const std::optional<ReferenceCard> chosen = referenceCard(catalog, card))
            label = chosen->label();
    } catch (const std::exception& error) {
        editLogCaught("Reading the card's label", error);
    }
    const int count = int(linked.size());
    notices.setNotice(QStringLiteral("%1 photograph%2 %3 — Ctrl+Z sets them back")
                          .arg(count)
                          .arg(count == 1 ? QStringLiteral(" now uses") : QStringLiteral("s now use"))
                          .arg(label));
    return count;
}

void EditModel::bumpRecordTick() {
    store(&EditModel::changed, Field::recordTick, state_.recordTick, state_.recordTick + 1);
}

} // namespace tessarin
