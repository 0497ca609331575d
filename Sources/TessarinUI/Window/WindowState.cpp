#include "TessarinUI/Window/WindowState.h"

#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Sidebar/SidebarState.h"

#include <QTimer>

namespace tessarin {

QString title(SettingsPane pane) {
    switch (pane) {
    case SettingsPane::collectionManagement:
        return QStringLiteral("Collection Management");
    case SettingsPane::markers:
        return QStringLiteral("Markers");
    case SettingsPane::schemas:
        return QStringLiteral("Schemas");
    case SettingsPane::aiAdmin:
        return QStringLiteral("AI admin");
    case SettingsPane::shortcuts:
        return QStringLiteral("Shortcuts");
    }
    return {};
}

WindowState& WindowState::of(AppModel& model) {
    if (auto* state = model.findChild<WindowState*>(QString(), Qt::FindDirectChildrenOnly))
        return *state;
    return *new WindowState(model);
}

WindowState::WindowState(AppModel& model) : QObject(&model), model_(model) {}

bool WindowState::sidebarShown() const {
    return model_.sidebar().sidebarShown;
}

bool WindowState::mapOpen() const {
    return model_.sidebar().mapOpen;
}

const std::set<qint64>& WindowState::collapsedFolders() const {
    return model_.sidebar().collapsedFolders;
}

void WindowState::announce() {
    if (announceScheduled_)
        return;
    announceScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        announceScheduled_ = false;
        emit changed();
    });
}

void WindowState::setNamePrompt(std::optional<NamePrompt> prompt) {
    namePrompt_ = std::move(prompt);
    announce();
}

void WindowState::setLightbox(std::optional<LightboxItem> item) {
    lightbox_ = std::move(item);
    announce();
}

void WindowState::presentLightbox(LightboxItem::Factory view) {
    setLightbox(LightboxItem{QUuid::createUuid(), std::move(view)});
}

void WindowState::setGalleryOpen(bool open) {
    galleryOpen_ = open;
    announce();
}

void WindowState::setSidebarShown(bool shown) {
    model_.setSidebarShown(shown);
    announce();
}

void WindowState::setMapOpen(bool open) {
    model_.setMapOpen(open);
    announce();
}

void WindowState::setSettingsFocus(std::optional<SettingsPane> pane) {
    settingsFocus_ = pane;
    announce();
}

void WindowState::toggleCollapsed(qint64 folderId) {
    model_.toggleCollapsed(folderId);
    announce();
}

void WindowState::closeSheets() {
    namePrompt_.reset();
    lightbox_.reset();
    announce();
}

} // namespace tessarin
