#include "TessarinUI/Capture/CaptureModel.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/ObjectCards.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/StoredPreferences.h"
#include "TessarinUI/Window/WindowState.h"

namespace tessarin {

CaptureModel::CaptureModel(AppModel& model) : ModelPart(model) {
    state_.captureBoardCheck = storedBool(model.defaults(), QStringLiteral("captureBoardCheck"), true);
}

void CaptureModel::subscribe() {
    connect(&model_.part<WindowState>(), &WindowState::changed, this, [this](WindowState::Field field) {
        if (field == WindowState::Field::step)
            stepChanged();
    });
}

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
    try {
        strip = cards(model_.library().catalog(), query, std::nullopt, 24);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The capture strip could not be read:" << error.what();
    }
    set(Field::captureStrip, state_.captureStrip, std::move(strip));
}

} // namespace tessarin
