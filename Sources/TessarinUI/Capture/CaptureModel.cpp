/*
 * Holds the capture state and owns the server that phones connect to. `startCapture` creates the
 * server once, and its events come back through `apply`, which replaces the link state or reloads
 * the strip of recent cards. After `subscribe`, a change of window step reloads the strip or drops
 * the preview images.
 */
#include "TessarinUI/Capture/CaptureModel.h"

#include "TessarinCatalog/Capture/CaptureServer.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/ObjectCards.h"
#include "TessarinCore/Capture/CaptureChannel/KeychainCaptureKeyStore.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/StoredPreferences.h"
#include "TessarinUI/Window/WindowState.h"

namespace tessarin {

CaptureModel::CaptureModel(AppModel& model) : ModelPart(model) {
    state_.captureBoardCheck = storedBool(model.defaults(), QStringLiteral("captureBoardCheck"), true);
}

CaptureModel::~CaptureModel() = default;

CaptureModel::Endpoints CaptureModel::endpointsFrom(const QMap<QString, QString>& environment) {
    Endpoints endpoints;
    // Unset or empty leaves the default address in place.
    if (const QString address = environment.value(QStringLiteral("TESSARIN_CAPTURE_ADDRESS"));
        !address.isEmpty())
        endpoints.address = QHostAddress(address);
    // Unset keeps the default cable path, while set but empty clears it, so the two cases must
    // stay distinct.
    if (environment.contains(QStringLiteral("TESSARIN_USBMUXD"))) {
        const QString path = environment.value(QStringLiteral("TESSARIN_USBMUXD"));
        endpoints.cablePath = path.isEmpty() ? std::nullopt : std::optional(path);
    }
    return endpoints;
}

void CaptureModel::startCapture(const Endpoints& endpoints) {
    // Comes before the server check, so a repeated call still refreshes the strip without making a
    // second server.
    loadCaptureStrip();
    if (server_)
        return;
    CaptureServer::Options options;
    options.listenAddress = endpoints.address;
    options.cablePath = endpoints.cablePath;
    options.keys = std::make_shared<KeychainCaptureKeyStore>(KeychainCaptureKeyStore::desktopService);
    options.hostId = CaptureServer::persistentHostId(model_.defaults());
    options.eventContext = this;
    server_ = std::make_unique<CaptureServer>(model_.sharedLibrary(), std::move(options),
                                              [this](const Capture::Event& event) { apply(event); });
    // The folder is handed over before `start`, so the server has it from the beginning.
    Capture::Config config;
    config.folderID = state_.captureFolderID;
    server_->setConfig(config);
    server_->start();
}

void CaptureModel::apply(const Capture::Event& event) {
    if (const auto* changed = std::get_if<Capture::Events::StateChanged>(&event))
        set(Field::captureState, state_.captureState, changed->state);
    else if (std::holds_alternative<Capture::Events::Imported>(event))
        loadCaptureStrip();
}

void CaptureModel::subscribe() {
    connect(&model_.part<WindowState>(), &WindowState::changed, this, [this](WindowState::Field field) {
        if (field == WindowState::Field::step)
            stepChanged();
    });
}

// Leaving the capture step clears both images; the strip is kept and read again on return.
void CaptureModel::stepChanged() {
    if (model_.part<WindowState>().step() == Step::capture) {
        loadCaptureStrip();
        return;
    }
    set(Field::capturePreview, state_.capturePreview, std::optional<QImage>());
    set(Field::captureAidLayer, state_.captureAidLayer, std::optional<QImage>());
}

void CaptureModel::loadCaptureStrip() {
    CardQuery query;
    query.folderID = state_.captureFolderID;
    std::vector<ObjectCard> strip;
    // A failed read is logged and leaves `strip` empty, so the old cards are replaced by none and
    // the exception goes no further. At most 24 cards are asked for.
    try {
        strip = cards(model_.library().catalog(), query, std::nullopt, 24);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The capture strip could not be read:" << error.what();
    }
    set(Field::captureStrip, state_.captureStrip, std::move(strip));
}

} // namespace tessarin
