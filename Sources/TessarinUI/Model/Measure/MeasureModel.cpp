/*
 * Keeps the measure workspace in step with the open object, the edit tab and the catalogue.
 * Signals connected in subscribe drive it: a newly opened object or a switch to the Measure tab
 * enters the workspace, a catalogue write refreshes the box and raises the tick, and changed
 * pictures start a background read of preview size and crop. shownObject_ and shownTab_ hold the
 * previous values, by which the handlers tell a real change from a repeat. Display pictures to
 * remake are queued by id, from the missing ones listed at start and from originals that can be
 * reached again.
 */
#include "TessarinUI/Model/Measure/MeasureModel.h"

#include "TessarinUI/Model/Settings/MeasureDisplay.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Pictures/Previews.h"
#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/OncePerTurn.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/StoredPreferences.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QFileInfo>
#include <algorithm>

namespace tessarin {

namespace {

// A missing preview, an invalid image, an absent width or height and a thrown error all give none;
// only the error is logged.
std::optional<QSize> readPreviewPixelSize(const TessarinLibrary& library, qint64 objectId) {
    try {
        const std::optional<QString> path = previewPath(library.catalog(), objectId);
        if (!path)
            return std::nullopt;
        const ImageSource source(library.url(*path));
        const ImageProperties& properties = source.properties();
        if (!source.isValid() || !properties.pixelWidth || !properties.pixelHeight)
            return std::nullopt;
        return QSize(*properties.pixelWidth, *properties.pixelHeight);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The preview's size could not be read:" << error.what();
        return std::nullopt;
    }
}

} // namespace

// Static and handed the library, so that a background job can call it without touching the model's
// state.
MeasureModel::PictureFacts MeasureModel::readPictureFacts(const TessarinLibrary& library, qint64 objectId) {
    // The two reads fail separately: when the crop throws, the size already read is still
    // returned.
    PictureFacts facts{readPreviewPixelSize(library, objectId), std::nullopt};
    try {
        facts.crop = crop(library.catalog(), objectId);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The crop could not be read:" << error.what();
    }
    return facts;
}

void MeasureModel::showPictureFacts(const PictureFacts& facts) {
    set(Field::measureImageSize, state_.measureImageSize, facts.imageSize);
    set(Field::measureCrop, state_.measureCrop, facts.crop);
}

MeasureModel::MeasureModel(AppModel& model) : ModelPart(model) {
    const UserDefaults& defaults = model.defaults();
    // Any stored text other than "outline", or none at all, gives the box.
    state_.objectShape = defaults.text(QStringLiteral("objectShape")) == QStringLiteral("outline")
                             ? ObjectShape::outline
                             : ObjectShape::box;
    state_.objectsLieStraight = storedBool(defaults, QStringLiteral("objectsLieStraight"), false);
    // The library is told here as well as in the setter, so that it agrees with the state from the
    // start.
    model.library().setObjectsLieStraight(state_.objectsLieStraight);
}

void MeasureModel::subscribe() {
    connect(&model_.part<CatalogChanges>(), &CatalogChanges::written, this,
            [this](const ChangeSet& changes) { catalogWritten(changes); });
    auto* picturesChanged = new OncePerTurn(this, [this] { openPicturesChanged(); });
    scheduleOnObject(
        picturesChanged, model_.part<CatalogChanges>(), [this] { return openObject(); }, Change::pictures);
    connect(&model_.part<SortModel>(), &SortModel::changed, this, [this](SortModel::Field field) {
        if (field == SortModel::Field::openObject)
            openObjectChanged();
    });
    // Taken before the first signal, so that editTabChanged compares with the tab actually chosen
    // and not with the member's initial value.
    shownTab_ = model_.part<EditModel>().edit().editTab;
    connect(&model_.part<EditModel>(), &EditModel::changed, this, [this](EditModel::Field field) {
        if (field == EditModel::Field::editTab)
            editTabChanged();
    });
    connect(&model_.part<WindowState>(), &WindowState::changed, this, [this](WindowState::Field field) {
        if (field == WindowState::Field::step)
            measureShownChanged();
    });
    // The workspace writes its values as the settings say, and again when they change.
    MeasureDisplay& display = model_.part<MeasureDisplay>();
    setMeasureSettings(display.measureSettings());
    connect(&display, &MeasureDisplay::changed, this,
            [this, &display] { setMeasureSettings(display.measureSettings()); });
}

std::optional<qint64> MeasureModel::openObject() const {
    return model_.part<SortModel>().grid().openObject;
}

// Opening an object shows its whole picture fitted, and the workspace prepared for it when the
// Measure tab shows; another tab leaves the workspace to be entered when the Measure tab is chosen.
void MeasureModel::openObjectChanged() {
    const std::optional<qint64> open = openObject();
    // A repeated report of the same object ends here, which keeps the user's zoom, released crop
    // and typed reference length.
    if (open == shownObject_)
        return;
    // Must be read before shownObject_ is overwritten. Going from object 7 to 8, or from 7 to
    // none, leaves a photograph; going from none to 7 does not, so the reference length and
    // notices stay.
    const bool another = shownObject_.has_value();
    shownObject_ = open;
    if (another)
        leavePhotograph();
    objectReopened();
    if (open && model_.part<EditModel>().edit().editTab == EditTab::measure)
        enterMeasure(*open);
}

// Coming to the Measure tab from another one enters the workspace afresh for the open object.
void MeasureModel::editTabChanged() {
    const EditTab tab = model_.part<EditModel>().edit().editTab;
    // The exchange records the new tab and yields the old one, so a second report of the Measure
    // tab finds both equal and does not enter the workspace again.
    const EditTab before = std::exchange(shownTab_, tab);
    if (tab == EditTab::measure && before != EditTab::measure) {
        if (const std::optional<qint64> open = openObject()) {
            enterMeasure(*open);
            return;
        }
    }
    // Also reached for the Measure tab without an open object; the called method checks step, tab
    // and object itself.
    measureShownChanged();
}

// What was typed and said for one photograph does not carry over to the next: its reference length
// is not the next one's, and the status line spoke of it.
void MeasureModel::leavePhotograph() {
    set(Field::refMm, state_.refMm, MeasureStepState{}.refMm);
    // The notices are shared with other work, such as the watched folder's imports, so they are
    // cleared only while the edit step shows.
    if (model_.part<WindowState>().step() != Step::edit)
        return;
    NoticeModel& notices = model_.part<NoticeModel>();
    notices.setNotice(std::nullopt);
    notices.setFailure(std::nullopt);
}

void MeasureModel::objectReopened() {
    set(Field::measureZoom, state_.measureZoom, MeasureZoom{});
    set(Field::cropReleased, state_.cropReleased, false);
}

// Queues the missing display pictures found off the main thread.
void MeasureModel::measureShownChanged() {
    const bool shown = model_.part<WindowState>().step() == Step::edit &&
                       model_.part<EditModel>().edit().editTab == EditTab::measure;
    // A silhouette already present stops the request, which is why remakeShownSilhouette clears it
    // before calling here.
    if (shown && openObject() && !state_.measureSilhouette)
        model_.part<CanvasModel>().prepareSilhouettes(false);
}

void MeasureModel::start() {
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    runInPool(
        model_.upkeep(), this,
        [library] {
            // The error is caught inside the job and becomes an empty list, which
            // refreshDisplayPictures ignores, so a failed listing queues nothing.
            try {
                return objectsMissingDisplayPictures(library->catalog());
            } catch (const std::exception& error) {
                qCWarning(uiLog) << "The missing display pictures could not be listed:" << error.what();
                return std::vector<qint64>();
            }
        },
        [this](std::vector<qint64> missing) { refreshDisplayPictures(missing); });
}

void MeasureModel::tick() {
    set(Field::measureTick, state_.measureTick, state_.measureTick + 1);
}

void MeasureModel::catalogWritten(const ChangeSet& changes) {
    // Tested before the open object is looked at, because the waiting offline originals can belong
    // to other objects and must be tried even when none is open.
    if (changes.what & Change::availability)
        requeueDisplayPicturesOnline();
    // Only the open object's results are shown by the views that follow the tick: a write to
    // another object (a board reading ending after a switch, an undo there) leaves them alone.
    const std::optional<qint64> open = openObject();
    if (!open || !touches(changes, *open, Change::measure))
        return;
    try {
        if (auto dims = autoDims(model_.library().catalog(), *open))
            set(Field::liveBox, state_.liveBox, std::optional<AutoDims>(std::move(*dims)));
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The open object's box could not be read:" << error.what();
    }
    // Comes after the box is set, so that views answering the tick find the new liveBox. It is
    // raised after a failed read too, as the write may have changed other results.
    tick();
}

// A new preview (a kept turn makes one) has its own size and outline, and a turn carries the crop;
// both are read away from the window, and land only while the object is still open.
void MeasureModel::openPicturesChanged() {
    const std::optional<qint64> open = openObject();
    if (!open)
        return;
    // The outline is dropped at once, whereas the old size and crop stay on show until the
    // background read delivers both together.
    remakeShownSilhouette();
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    runInBackground(
        this, picturesRead_, [library, id = *open] { return readPictureFacts(*library, id); },
        [this, id = *open](PictureFacts facts) {
            // Released before the check, so that the handle is empty whether or not the facts are
            // shown.
            picturesRead_.reset();
            if (openObject() == id)
                showPictureFacts(facts);
        });
}

void MeasureModel::remakeShownSilhouette() {
    set(Field::measureSilhouette, state_.measureSilhouette, std::optional<QString>());
    measureShownChanged();
}

void MeasureModel::setObjectsLieStraight(bool on) {
    set(Field::objectsLieStraight, state_.objectsLieStraight, on);
    // The constructor reads this same key at the next start, so key and value type must stay alike
    // in both places.
    model_.defaults().setValue(QStringLiteral("objectsLieStraight"), on);
    model_.library().setObjectsLieStraight(on);
}

void MeasureModel::setObjectShape(ObjectShape shape) {
    set(Field::objectShape, state_.objectShape, shape);
    // The constructor compares this text with "outline"; if toString wrote that shape differently,
    // it would come back as the box.
    model_.defaults().setValue(QStringLiteral("objectShape"), toString(shape));
}

void MeasureModel::setBoxLocked(bool on) {
    set(Field::boxLocked, state_.boxLocked, on);
}

void MeasureModel::setShowRuler(bool on) {
    set(Field::showRuler, state_.showRuler, on);
}

void MeasureModel::setShowGrid(bool on) {
    set(Field::showGrid, state_.showGrid, on);
}

void MeasureModel::setCropReleased(bool on) {
    set(Field::cropReleased, state_.cropReleased, on);
}

void MeasureModel::setMeasureZoom(MeasureZoom zoom) {
    // A zoom outside the limits is pulled to the nearer one, not refused, and the rest of the
    // passed zoom is kept as it is.
    zoom.z = std::clamp(zoom.z, MeasureZoom::minimum, MeasureZoom::maximum);
    set(Field::measureZoom, state_.measureZoom, zoom);
}

void MeasureModel::setCropFill(double percent) {
    set(Field::cropFill, state_.cropFill, percent);
}

void MeasureModel::setRefMm(const QString& text) {
    set(Field::refMm, state_.refMm, text);
}

void MeasureModel::setSmoothPolygon(bool on) {
    set(Field::smoothPolygon, state_.smoothPolygon, on);
}

void MeasureModel::setMeasurePoints(std::vector<Point> points) {
    set(Field::measurePoints, state_.measurePoints, std::move(points));
}

void MeasureModel::setEditingMeasurement(std::optional<qint64> id) {
    set(Field::editingMeasurement, state_.editingMeasurement, id);
}

void MeasureModel::setRefSegment(std::optional<RefSegment> segment) {
    set(Field::refSegment, state_.refSegment, std::move(segment));
}

void MeasureModel::setCropDraft(std::optional<CropSquare> square) {
    set(Field::cropDraft, state_.cropDraft, square);
}

void MeasureModel::setLiveBox(std::optional<AutoDims> box) {
    set(Field::liveBox, state_.liveBox, std::move(box));
}

void MeasureModel::setMeasureSettings(const MeasureSettings& settings) {
    set(Field::measureSettings, state_.measureSettings, settings);
}

void MeasureModel::setMeasureSilhouette(std::optional<QString> path) {
    set(Field::measureSilhouette, state_.measureSilhouette, std::move(path));
}

void MeasureModel::measureChanged(qint64 objectId) {
    // Changes no state here: the news goes to CatalogChanges, whose written signal is the one
    // catalogWritten listens to.
    model_.part<CatalogChanges>().announce({{objectId}, Change::measure});
}

void MeasureModel::boxChanged() {
    // Only a reference segment marked onBox depends on the box and goes with it; any other stays.
    if (state_.refSegment && state_.refSegment->onBox)
        set(Field::refSegment, state_.refSegment, std::optional<RefSegment>());
}

void MeasureModel::fitPhotographAgain() {
    set(Field::measureZoom, state_.measureZoom, MeasureZoom{});
}

// Nothing is cached: each call opens the preview on the caller's thread, unlike the background
// read in openPicturesChanged.
std::optional<QSize> MeasureModel::previewPixelSize(qint64 objectId) const {
    return readPreviewPixelSize(model_.library(), objectId);
}

void MeasureModel::refreshDisplayPictures(const std::vector<qint64>& ids) {
    if (ids.empty())
        return;
    // The ids join the queue before the run is requested, so a chain already under way picks them
    // up as well.
    state_.displayPicturesPending.insert(ids.begin(), ids.end());
    runDisplayPictures();
}

void MeasureModel::requeueDisplayPicturesOnline() {
    // Collected in a list of their own, because erasing from displayPicturesOffline while the loop
    // walks it could invalidate the loop's iterator.
    std::vector<qint64> online;
    for (qint64 id : state_.displayPicturesOffline) {
        // Caught for each id, so that one unreadable path is logged and stays offline without
        // stopping the others.
        try {
            const auto path = originalPath(model_.library().catalog(), id);
            if (path && QFileInfo::exists(*path))
                online.push_back(id);
        } catch (const std::exception& error) {
            qCWarning(uiLog) << "An offline original's path could not be read:" << error.what();
        }
    }
    if (online.empty())
        return;
    // With 3, 5 and 9 offline and only the file of 5 back, 5 moves to the queue while 3 and 9 wait
    // for the next change of availability.
    for (qint64 id : online)
        state_.displayPicturesOffline.erase(id);
    refreshDisplayPictures(online);
}

} // namespace tessarin
