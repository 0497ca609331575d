/*
 * Holds the setters and queries for the sheets and overlays of the main window. The setters go
 * through set(), which hands the slot, its field and the changed signal to the model part's store.
 * Panels and lightbox views take one path: presentPanel() looks up a registered view,
 * presentLightbox() wraps it as an item, and setLightbox() puts it in the single lightbox slot,
 * replacing the item there.
 */
#include "TessarinUI/Model/Window/WindowState.h"

#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"

namespace tessarin {

void WindowState::setStep(Step step) {
    set(Field::step, step_, step);
}

void WindowState::setNamePrompt(std::optional<NamePrompt> prompt) {
    set(Field::namePrompt, namePrompt_, std::move(prompt));
}

void WindowState::setLightbox(std::optional<LightboxItem> item) {
    set(Field::lightbox, lightbox_, std::move(item));
}

// A fresh id for each call makes the same view, presented twice, two different items.
void WindowState::presentLightbox(LightboxItem::Factory view) {
    setLightbox(LightboxItem{QUuid::createUuid(), std::move(view)});
}

// The view must have been registered with setPanelView() first. Otherwise a warning is logged and
// the lightbox keeps what it showed.
void WindowState::presentPanel(ModelPanel panel) {
    const auto view = panelViews_.find(panel);
    if (view == panelViews_.end()) {
        qCWarning(uiLog) << "No view is set for a model panel" << int(panel);
        return;
    }
    // The factory captures the application model and a copy of the registered view, not this
    // object or the map entry, so registering another view later leaves an item already presented
    // unchanged.
    AppModel& model = model_;
    presentLightbox([&model, make = view->second](const ViewEnv& env, const LightboxClose& close) {
        return make(model, env, close);
    });
}

void WindowState::setGalleryOpen(bool open) {
    set(Field::galleryOpen, galleryOpen_, open);
}

void WindowState::setSettingsFocus(std::optional<SettingsPane> pane) {
    set(Field::settingsFocus, settingsFocus_, pane);
}

void WindowState::setWatchSettingsOpen(bool open) {
    set(Field::watchSettingsOpen, watchSettingsOpen_, open);
}

void WindowState::setRenameManyIDs(std::optional<std::vector<qint64>> ids) {
    set(Field::renameManyIDs, renameManyIDs_, std::move(ids));
}

void WindowState::setBatchMetadataIDs(std::optional<std::vector<qint64>> ids) {
    set(Field::batchMetadataIDs, batchMetadataIDs_, std::move(ids));
}

void WindowState::setProcedureForm(std::optional<ProcedureForm> form) {
    set(Field::procedureForm, procedureForm_, std::move(form));
}

void WindowState::setMetaFolder(std::optional<FolderRef> folder) {
    set(Field::metaFolder, metaFolder_, std::move(folder));
}

void WindowState::setReferenceCardForm(std::optional<ReferenceCardForm> form) {
    set(Field::referenceCardForm, referenceCardForm_, std::move(form));
}

// The gallery and the settings focus do not count as overlays. An id list counts once it is set,
// even if it is empty.
bool WindowState::isLightboxOpen() const {
    const SortModel& sort = model_.part<SortModel>();
    return sort.sortView().badgeSheet || sort.grid().openGroupID || sort.sortView().openAnglesID ||
           lightbox_ || watchSettingsOpen_ || renameManyIDs_ || metaFolder_ || batchMetadataIDs_ ||
           referenceCardForm_ || procedureForm_ || namePrompt_ ||
           model_.part<CaptureModel>().capture().captureEditing;
}

// Badge sheets, open groups, angle sets and capture editing belong to other model parts and stay
// as they are, so isLightboxOpen() can still be true afterwards.
void WindowState::closeSheets() {
    setNamePrompt(std::nullopt);
    setWatchSettingsOpen(false);
    setLightbox(std::nullopt);
    setRenameManyIDs(std::nullopt);
    setBatchMetadataIDs(std::nullopt);
    setProcedureForm(std::nullopt);
    setMetaFolder(std::nullopt);
    setReferenceCardForm(std::nullopt);
}

} // namespace tessarin
