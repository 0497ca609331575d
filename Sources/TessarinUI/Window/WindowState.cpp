/*
 * Holds which step, prompt and overlays the main window shows. The setters pass their field, its
 * storage and the new value through set() to ModelPart's store(), along with the changed signal,
 * so a new setter should take the same path and not assign directly.
 */
#include "TessarinUI/Window/WindowState.h"

#include "TessarinUI/Capture/CaptureModel.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Sort/SortModel.h"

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

// Gives the item a new id at each call, so the same factory presented twice makes two distinct
// items. There is one slot, and the new item replaces the one before.
void WindowState::presentLightbox(LightboxItem::Factory view) {
    setLightbox(LightboxItem{QUuid::createUuid(), std::move(view)});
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

// Tests whether the id lists are present, not what they contain: an empty list still counts as an
// open overlay. The name prompt and the free lightbox item are left to anySheetOpen().
bool WindowState::isLightboxOpen() const {
    const SortModel& sort = model_.part<SortModel>();
    return sort.grid().openGroupID || sort.sortView().openAnglesID || watchSettingsOpen_ || renameManyIDs_ ||
           batchMetadataIDs_ || model_.part<CaptureModel>().capture().captureEditing;
}

void WindowState::closeSheets() {
    setNamePrompt(std::nullopt);
    setWatchSettingsOpen(false);
    setLightbox(std::nullopt);
    setRenameManyIDs(std::nullopt);
}

} // namespace tessarin
