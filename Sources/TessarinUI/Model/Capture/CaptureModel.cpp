/*
 * Runs the capture side of the window: it starts the capture server, turns its events into state,
 * and sends the chosen format, aspect and folder back. Events enter through handleCapture, which
 * hands them on by type. Preview frames feed the picture, the aid layer, the board check and the
 * exposure reading, the last three worked out in the background with frames skipped while one is
 * busy. A picture taken moves captureStage through asked, exposing, arriving and cataloguing back
 * to idle. Many methods also work before a server exists, so server_ is tested before use.
 */
#include "TessarinUI/Model/Capture/CaptureModel.h"

#include "TessarinCatalog/Capture/CaptureServer.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/ObjectCards.h"
#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinCore/Capture/CaptureChannel/KeychainCaptureKeyStore.h"
#include "TessarinCore/Capture/CaptureChecks/CaptureReadiness.h"
#include "TessarinCore/Capture/CaptureProtocol/DesktopMessages.h"
#include "TessarinCore/Geometry/GrayImage.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/ShowInFiles.h"
#include "TessarinUI/Model/Sidebar/PlacesModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/StoredPreferences.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <algorithm>
#include <filesystem>

namespace tessarin {

namespace {

const QString boardCheckKey = QStringLiteral("captureBoardCheck");
// Shortest time between the starts of two checks, in milliseconds: about six board checks and four
// exposure readings a second at most.
constexpr qint64 boardSpacingMs = 160;
constexpr qint64 exposureSpacingMs = 250;
constexpr std::size_t arrivalsKept = 12;

QImage decodedFrame(const QByteArray& frame) {
    return QImage::fromData(frame);
}

// The picture is brought to four bytes a pixel first, which is the pixel step passed as the last
// argument. The row length is passed too, as rows are not assumed to be packed. A frame that could
// not be decoded gives no value.
std::optional<GrayImage> grayOf(const QImage& picture) {
    if (picture.isNull())
        return std::nullopt;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGBX8888);
    return GrayImage::fromRgb(rgb.width(), rgb.height(), rgb.constBits(), rgb.bytesPerLine(), 4);
}

// Lets two readings be compared by band alone, with a missing reading counting as different from
// any band.
std::optional<int> bandOf(const std::optional<ExposureReading>& reading) {
    return reading ? std::optional(reading->band()) : std::nullopt;
}

} // namespace

// The time is read through clock_ where frames are spaced, so those checks follow whatever clock
// is set there. The board check is on until the user has stored another choice.
CaptureModel::CaptureModel(AppModel& model) : ModelPart(model), clock_(&QDateTime::currentDateTimeUtc) {
    state_.captureBoardCheck = storedBool(model.defaults(), boardCheckKey, true);
}

CaptureModel::~CaptureModel() = default;

CaptureModel::Endpoints CaptureModel::endpointsFrom(const QMap<QString, QString>& environment) {
    Endpoints endpoints;
    if (const QString address = environment.value(QStringLiteral("TESSARIN_CAPTURE_ADDRESS"));
        !address.isEmpty())
        endpoints.address = QHostAddress(address);
    // Three cases: a variable that is not set keeps the default cable path, one set to a path
    // replaces it, and one set to empty text removes it. That is why contains is asked before
    // value.
    if (environment.contains(QStringLiteral("TESSARIN_USBMUXD"))) {
        const QString path = environment.value(QStringLiteral("TESSARIN_USBMUXD"));
        endpoints.cablePath = path.isEmpty() ? std::nullopt : std::optional(path);
    }
    return endpoints;
}

// The keychain store is made on first use, so one given earlier through setCaptureKeys is used
// instead and the keychain store is not created.
CaptureKeyStore& CaptureModel::captureKeys() {
    if (!keys_)
        keys_ = std::make_shared<KeychainCaptureKeyStore>(KeychainCaptureKeyStore::desktopService);
    return *keys_;
}

// Has to come before the first live startCapture to reach the server, which receives its store
// when it is built.
void CaptureModel::setCaptureKeys(std::shared_ptr<CaptureKeyStore> keys) {
    keys_ = std::move(keys);
}

void CaptureModel::startCapture(const Endpoints& endpoints) {
    // Loaded before the test below, so the strip is filled even when live capture is off.
    loadCaptureStrip();
    if (!liveCapture_)
        return;
    // The server is built once and kept after stopCapture. A later start uses it again with the
    // endpoints it was first given.
    if (!server_) {
        // Called for its effect: it fills keys_, which is handed to the server a few lines down.
        captureKeys();
        CaptureServer::Options options;
        if (endpoints.folder)
            options.folder = endpoints.folder;
        options.listenAddress = endpoints.address;
        options.cablePath = endpoints.cablePath;
        options.keys = keys_;
        options.hostId = CaptureServer::persistentHostId(model_.defaults());
        options.defaults = &model_.defaults();
        options.eventContext = this;
        server_ =
            std::make_unique<CaptureServer>(model_.sharedLibrary(), std::move(options),
                                            [this](const Capture::Event& event) { handleCapture(event); });
    }
    // The configuration is set before the server starts, so it is in place when the first phone
    // connects.
    sendConfig();
    server_->start(
        [this](const Capture::State& state) { set(Field::captureState, state_.captureState, state); });
}

// Clears what came from the live picture and sets the stage to idle, so no old frame or verdict
// stays on show. The server object, the arrivals and the strip remain.
void CaptureModel::stopCapture() {
    if (server_)
        server_->stop();
    replace(Field::capturePreview, state_.capturePreview, std::nullopt);
    replace(Field::captureAidLayer, state_.captureAidLayer, std::nullopt);
    set(Field::captureBoard, state_.captureBoard, std::optional<SheetCalibration::LiveVerdict>());
    set(Field::captureExposure, state_.captureExposure, std::optional<ExposureReading>());
    set(Field::captureStage, state_.captureStage, CaptureStage::idle);
}

Capture::Config CaptureModel::captureConfig() const {
    Capture::Config config;
    config.format = state_.captureFormat;
    config.aspect = state_.captureAspect;
    config.folderID = state_.captureFolderID;
    // The name used when no folder is chosen, and also when the chosen folder is not in the loaded
    // list.
    config.destinationName = QStringLiteral("Library");
    if (state_.captureFolderID)
        for (const FolderSummary& folder : model_.part<SortModel>().grid().folders)
            if (folder.id == *state_.captureFolderID) {
                config.destinationName = folder.name;
                break;
            }
    return config;
}

void CaptureModel::sendConfig() {
    if (server_)
        server_->setConfig(captureConfig());
}

// Gathers what is known right now; nothing is stored. Facts the phone has not sent yet are passed
// on as missing, except for the manual setting, which then counts as off.
CaptureReadiness CaptureModel::captureReadiness() const {
    const auto& facts = state_.captureState.facts;
    std::optional<std::pair<SheetLevel, QString>> board;
    if (state_.captureBoard)
        board = std::pair(state_.captureBoard->level, state_.captureBoard->text);
    return CaptureReadiness::judge(state_.captureState.device.has_value(),
                                   QStringLiteral("Waiting for a phone"), facts ? facts->sharp : std::nullopt,
                                   state_.captureExposure, board, state_.captureBoardCheck,
                                   facts && facts->manual.value_or(false), std::nullopt);
}

// Names a format and picture size together, ending for example in -4000x3000. received files the
// observed byte count under this key, so another format or size gets its own figure. There is no
// key until both width and height are known.
std::optional<QString> CaptureModel::captureSizeKey() const {
    const auto& facts = state_.captureState.facts;
    if (!facts || !facts->width || !facts->height)
        return std::nullopt;
    return toString(state_.captureFormat) + '-' + QString::number(*facts->width) + 'x' +
           QString::number(*facts->height);
}

void CaptureModel::revealCaptureFolder() {
    const QString folder = CaptureServer::defaultFolder();
    std::error_code error;
    // The form with an error code does not throw, and a folder that is already there is no error.
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    if (error) {
        model_.part<NoticeModel>().setFailure("The capture folder “" + folder + "” could not be made: " +
                                              QString::fromStdString(error.message()));
        return;
    }
    showInFiles(model_, {}, folder);
}

void CaptureModel::setCaptureFormat(CaptureFormat format) {
    set(Field::captureFormat, state_.captureFormat, format);
    sendConfig();
}

void CaptureModel::setCaptureAspect(CaptureAspect aspect) {
    set(Field::captureAspect, state_.captureAspect, aspect);
    sendConfig();
}

void CaptureModel::setCaptureFolderID(std::optional<qint64> id) {
    set(Field::captureFolderID, state_.captureFolderID, id);
    sendConfig();
    // The strip is read for the chosen folder, so it has to follow the choice.
    loadCaptureStrip();
}

void CaptureModel::setCaptureAids(ViewfinderAids::Options aids) {
    set(Field::captureAids, state_.captureAids, aids);
}

void CaptureModel::setCaptureBoardCheck(bool on) {
    set(Field::captureBoardCheck, state_.captureBoardCheck, on);
    model_.defaults().setValue(boardCheckKey, on);
    // The verdict on show is cleared at once. One still being worked out is dropped later, because
    // judgeBoard looks at this switch again when it finishes.
    if (!on)
        set(Field::captureBoard, state_.captureBoard, std::optional<SheetCalibration::LiveVerdict>());
}

void CaptureModel::setCaptureEditing(std::optional<CaptureFactEdit> edit) {
    set(Field::captureEditing, state_.captureEditing, std::move(edit));
}

// Pictures are not compared with the old one: a new frame is announced even if it looks the same.
// Only going from empty to empty stays silent, which makes repeated clearing cheap.
void CaptureModel::replace(Field field, std::optional<QImage>& slot, std::optional<QImage> picture) {
    if (!slot && !picture)
        return;
    slot = std::move(picture);
    emit changed(field);
    touch();
}

void CaptureModel::handleCapture(const Capture::Event& event) {
    using namespace Capture::Events;
    if (const auto* changed = std::get_if<StateChanged>(&event)) {
        set(Field::captureState, state_.captureState, changed->state);
        // The status text and the queue count belonged to the phone that has gone, so they must
        // not stay for the next one.
        if (!changed->state.device) {
            set(Field::capturePhoneStatus, state_.capturePhoneStatus, std::optional<QString>());
            set(Field::captureQueued, state_.captureQueued, qint64(0));
        }
    } else if (const auto* config = std::get_if<ConfigChanged>(&event)) {
        // Each differing choice is assigned on its own, so each sends the configuration back.
        if (config->config.format != state_.captureFormat)
            setCaptureFormat(config->config.format);
        if (config->config.aspect != state_.captureAspect)
            setCaptureAspect(config->config.aspect);
        if (config->config.folderID != state_.captureFolderID)
            setCaptureFolderID(config->config.folderID);
    } else if (const auto* preview = std::get_if<Preview>(&event)) {
        // Noted before the step is tested, so the time of the last frame stays current even while
        // another step is showing.
        state_.captureLastFrame = clock_();
        // Outside the capture step a frame is not decoded and starts no background work.
        if (model_.part<WindowState>().step() != Step::capture)
            return;
        const QImage picture = decodedFrame(preview->frame);
        replace(Field::capturePreview, state_.capturePreview,
                picture.isNull() ? std::nullopt : std::optional(picture));
        if (state_.captureAids.any())
            drawAids(preview->frame);
        else
            replace(Field::captureAidLayer, state_.captureAidLayer, std::nullopt);
        if (state_.captureBoardCheck)
            judgeBoard(preview->frame);
        readExposure(preview->frame);
    } else if (const auto* said = std::get_if<Status>(&event)) {
        status(*said);
    } else if (const auto* file = std::get_if<Received>(&event)) {
        received(*file);
    } else if (const auto* done = std::get_if<Imported>(&event)) {
        imported(*done);
    } else if (std::holds_alternative<Annotated>(event)) {
        catalogueChanged();
    } else if (const auto* action = std::get_if<PlaceAction>(&event)) {
        placeAction(*action);
    }
}

// Fields missing from the message leave their state as it is. Busy moves idle or asked to
// exposing, and no longer busy moves exposing to arriving. Other stages are left alone, so a late
// message cannot pull cataloguing back.
void CaptureModel::status(const Capture::Events::Status& status) {
    if (status.text)
        set(Field::capturePhoneStatus, state_.capturePhoneStatus, status.text);
    if (status.queued)
        set(Field::captureQueued, state_.captureQueued, *status.queued);
    if (!status.busy)
        return;
    const CaptureStage stage = state_.captureStage;
    if (*status.busy && (stage == CaptureStage::idle || stage == CaptureStage::asked))
        set(Field::captureStage, state_.captureStage, CaptureStage::exposing);
    else if (!*status.busy && stage == CaptureStage::exposing)
        set(Field::captureStage, state_.captureStage, CaptureStage::arriving);
}

void CaptureModel::received(const Capture::Events::Received& received) {
    set(Field::captureStage, state_.captureStage, CaptureStage::cataloguing);
    if (received.bytes > 0)
        if (const auto key = captureSizeKey()) {
            auto observed = state_.captureObservedBytes;
            observed[*key] = received.bytes;
            set(Field::captureObservedBytes, state_.captureObservedBytes, std::move(observed));
        }
    CaptureArrival arrival;
    arrival.filename = received.filename;
    arrival.at = QDateTime::currentDateTime();
    arrival.queued = received.queued;
    arrival.bytes = received.bytes;
    arrival.tookMs = received.tookMs;
    arrival.transport = received.transport;
    auto arrivals = state_.captureArrivals;
    // Newest first, so cutting the list at its end drops the oldest: the thirteenth arrival pushes
    // out the first.
    arrivals.insert(arrivals.begin(), std::move(arrival));
    if (arrivals.size() > arrivalsKept)
        arrivals.resize(arrivalsKept);
    set(Field::captureArrivals, state_.captureArrivals, std::move(arrivals));
}

void CaptureModel::imported(const Capture::Events::Imported& imported) {
    set(Field::captureStage, state_.captureStage, CaptureStage::idle);
    auto arrivals = state_.captureArrivals;
    for (CaptureArrival& arrival : arrivals)
        if (arrival.filename == imported.filename && arrival.state == CaptureArrival::State::received) {
            arrival.state = imported.ok ? CaptureArrival::State::imported : CaptureArrival::State::failed;
            arrival.reason = imported.reason;
            arrival.objectID = imported.objectID;
            break;
        }
    set(Field::captureArrivals, state_.captureArrivals, std::move(arrivals));
    if (imported.ok)
        catalogueChanged();
}

// Used after imports and annotations, so that the grid and the strip show the same catalogue.
void CaptureModel::catalogueChanged() {
    model_.part<SortModel>().reloadInBackground();
    loadCaptureStrip();
}

void CaptureModel::placeAction(const Capture::Events::PlaceAction& action) {
    model_.part<SortModel>().reloadInBackground();
    const PlaceActionMessage& message = action.message;
    if (message.kind == PlaceActionMessage::Kind::collection) {
        model_.part<NoticeModel>().setNotice(
            QStringLiteral("The phone made the collection “%1”.").arg(message.name.value_or(QString())));
    } else if (const qint64 moved = qint64(message.objects.size()) - qint64(action.conflicts.size());
               !message.objects.empty() && moved >= 1) {
        // Stays in the notice when the message names no place or the place is not in the loaded
        // list.
        QString place = QStringLiteral("a place");
        if (message.toPlace)
            for (const Place& each : model_.part<PlacesModel>().places())
                if (each.id == *message.toPlace) {
                    place = each.name;
                    break;
                }
        model_.part<NoticeModel>().setNotice(
            QStringLiteral("%1 moved %2 %3 to %4.")
                .arg(message.by.value_or(QStringLiteral("The phone")), QString::number(moved),
                     moved == 1 ? QStringLiteral("object") : QStringLiteral("objects"), place));
    }
    // The capture service wrote the moves; open records read their location again.
    if (message.kind == PlaceActionMessage::Kind::move) {
        // Objects in conflict are left out, since their location was not changed by this action.
        // If that leaves none, nothing is announced.
        std::vector<qint64> moved;
        for (const qint64 object : message.objects)
            if (std::find(action.conflicts.begin(), action.conflicts.end(), object) == action.conflicts.end())
                moved.push_back(object);
        if (!moved.empty())
            model_.part<CatalogChanges>().announce({std::move(moved), Change::record});
    }
    // Objects moved here since the phone looked: the user says which move stands.
    if (!action.conflicts.empty() && message.toPlace) {
        PlaceConflict conflict;
        conflict.objects = action.conflicts;
        conflict.toPlace = *message.toPlace;
        conflict.by = message.by;
        conflict.date = message.date;
        model_.part<PlacesModel>().setPlaceConflict(conflict);
        model_.part<WindowState>().presentPanel(WindowState::ModelPanel::placeConflict);
    }
}

void CaptureModel::drawAids(const QByteArray& frame) {
    // A frame that comes while a layer is being drawn is dropped, not queued, so the aids cannot
    // fall further and further behind the picture.
    if (aidBusy_)
        return;
    aidBusy_ = true;
    // Copied here so that the background work does not read state_, which may change in the
    // meantime.
    const ViewfinderAids::Options options = state_.captureAids;
    runInBackground(
        this,
        [frame, options] {
            const QImage picture = decodedFrame(frame);
            return picture.isNull() ? std::nullopt : ViewfinderAids::overlay(picture, options);
        },
        [this](std::optional<QImage> layer) {
            // The aids may have been turned off while this layer was being drawn, so the switch is
            // read again and a layer that comes too late is thrown away.
            replace(Field::captureAidLayer, state_.captureAidLayer,
                    state_.captureAids.any() ? std::move(layer) : std::nullopt);
            aidBusy_ = false;
        });
}

// Starts at most one check at a time, and none sooner than 160 ms after the last start. With a
// start at 0, a frame at 100 is skipped and one at 160 is judged if the first check is done. The
// completion is called for skipped frames too, so a caller is not left waiting.
void CaptureModel::judgeBoard(const QByteArray& frame, std::function<void()> completion) {
    const QDateTime now = clock_();
    if (boardJudging_ || (boardJudgedAt_.isValid() && boardJudgedAt_.msecsTo(now) < boardSpacingMs)) {
        if (completion)
            completion();
        return;
    }
    boardJudging_ = true;
    boardJudgedAt_ = now;
    runInBackground(
        this,
        [frame]() -> std::optional<SheetCalibration::LiveVerdict> {
            // Judged at the frame's own size, so the detail's pixel figures are the camera's.
            const auto gray = grayOf(decodedFrame(frame));
            if (!gray)
                return std::nullopt;
            return SheetCalibration::live(*gray);
        },
        [this, completion](std::optional<SheetCalibration::LiveVerdict> verdict) {
            boardJudging_ = false;
            // A frame that could not be read gives no verdict and leaves the shown one standing.
            // Nothing is shown either if the check was turned off meanwhile.
            if (state_.captureBoardCheck && verdict) {
                const bool greenShowing =
                    state_.captureBoard && state_.captureBoard->level == SheetLevel::green;
                // One stray frame does not take a green board away; the second in a row does.
                if (!greenShowing || verdict->level == SheetLevel::green) {
                    boardGreenMisses_ = 0;
                    set(Field::captureBoard, state_.captureBoard, verdict);
                } else if (++boardGreenMisses_ >= 2) {
                    set(Field::captureBoard, state_.captureBoard, verdict);
                }
            }
            if (completion)
                completion();
        });
}

// Works like judgeBoard with its own busy flag and a spacing of 250 ms, so a slow board check does
// not hold up the exposure reading.
void CaptureModel::readExposure(const QByteArray& frame, std::function<void()> completion) {
    const QDateTime now = clock_();
    if (exposureBusy_ || (exposureReadAt_.isValid() && exposureReadAt_.msecsTo(now) < exposureSpacingMs)) {
        if (completion)
            completion();
        return;
    }
    exposureBusy_ = true;
    exposureReadAt_ = now;
    runInBackground(
        this,
        [frame]() -> std::optional<ExposureReading> {
            const QImage picture = decodedFrame(frame);
            return picture.isNull() ? std::nullopt : ExposureReading::read(picture);
        },
        [this, completion](std::optional<ExposureReading> reading) {
            exposureBusy_ = false;
            // Only a change of band is worth a redraw.
            if (bandOf(reading) != bandOf(state_.captureExposure))
                set(Field::captureExposure, state_.captureExposure, reading);
            if (completion)
                completion();
        });
}

void CaptureModel::pressShutter() {
    if (!server_) {
        set(Field::captureStage, state_.captureStage, CaptureStage::idle);
        return;
    }
    set(Field::captureStage, state_.captureStage, CaptureStage::asked);
    // The answer may come after the model is gone, so it is reached through a guarded pointer.
    QPointer<CaptureModel> self(this);
    server_->shutter([self](bool sent) {
        // A status message may have moved the stage to exposing before this answer arrives. Only a
        // stage still at asked is changed: to arriving when the request was sent, back to idle
        // when it was not.
        if (self && self->state_.captureStage == CaptureStage::asked)
            self->set(Field::captureStage, self->state_.captureStage,
                      sent ? CaptureStage::arriving : CaptureStage::idle);
    });
}

// Without a server the message is dropped, as there is no phone to receive it.
void CaptureModel::cameraControl(const ControlMessage& message) {
    if (server_)
        server_->controlLater(message);
}

void CaptureModel::allowPhone() {
    if (server_)
        server_->allowPhone();
}

void CaptureModel::refusePhone() {
    if (server_)
        server_->refusePhone();
}

void CaptureModel::unpairPhone() {
    if (server_)
        server_->unpair();
}

// Asks the server when there is one and the key store directly when capture has not been started,
// so the list can be shown in both cases.
void CaptureModel::loadPairedPhones() {
    set(Field::pairedPhones, state_.pairedPhones,
        server_ ? server_->pairedPhones() : captureKeys().pairings());
}

// Forgets one phone, or all of them when no id is given. Both paths end in finish, which reports
// an error and reads the list again either way, since some phones may be gone even after a
// failure.
void CaptureModel::forgetPhones(const std::optional<QString>& id) {
    auto finish = [self = QPointer<CaptureModel>(this)](const std::optional<QString>& error) {
        if (!self)
            return;
        if (error)
            self->model_.part<NoticeModel>().setNotice(QStringLiteral("A phone could not be forgotten: ") +
                                                       *error);
        self->loadPairedPhones();
    };
    if (server_) {
        if (id)
            server_->forgetPhone(*id, finish);
        else
            server_->forgetPhones(finish);
        // The server calls finish itself, possibly later, so the direct removal below must not run
        // as well.
        return;
    }
    const std::vector<QString> ids = id ? std::vector<QString>{*id} : captureKeys().allIds();
    std::optional<QString> error;
    // A failure does not stop the loop, so the remaining phones are still forgotten. Failures are
    // logged one by one, while the notice shows only the last.
    for (const QString& each : ids) {
        try {
            captureKeys().removeKey(each);
        } catch (const std::exception& failure) {
            error = QString::fromUtf8(failure.what());
            qCWarning(uiLog) << "A phone's pairing could not be removed:" << failure.what();
        }
    }
    finish(error);
}

// The connection is tied to this model and ends with it.
void CaptureModel::subscribe() {
    connect(&model_.part<WindowState>(), &WindowState::changed, this, [this](WindowState::Field field) {
        if (field == WindowState::Field::step)
            stepChanged();
    });
}

// Entering the capture step reads the strip again, as the catalogue may have changed since.
// Leaving it clears the picture, the aids and both verdicts, but does not stop the server, so
// photos can still arrive.
void CaptureModel::stepChanged() {
    if (model_.part<WindowState>().step() == Step::capture) {
        loadCaptureStrip();
        return;
    }
    replace(Field::capturePreview, state_.capturePreview, std::nullopt);
    replace(Field::captureAidLayer, state_.captureAidLayer, std::nullopt);
    set(Field::captureBoard, state_.captureBoard, std::optional<SheetCalibration::LiveVerdict>());
    set(Field::captureExposure, state_.captureExposure, std::optional<ExposureReading>());
}

void CaptureModel::loadCaptureStrip() {
    CardQuery query;
    query.folderID = state_.captureFolderID;
    // Stays empty when reading fails, so the strip is then shown empty rather than with cards from
    // an earlier folder. The failure goes to the log without a notice.
    std::vector<ObjectCard> strip;
    try {
        strip = cards(model_.library().catalog(), query, std::nullopt, 24);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The capture strip could not be read:" << error.what();
    }
    set(Field::captureStrip, state_.captureStrip, std::move(strip));
}

} // namespace tessarin
