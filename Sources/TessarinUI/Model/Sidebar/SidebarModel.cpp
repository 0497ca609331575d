/*
 * Holds the sidebar's display state and signals its changes. Whether it is shown and whether Sort
 * is a list are read from the user defaults at construction and written back by their setters; the
 * folded folders last only as long as the model.
 */
#include "TessarinUI/Model/Sidebar/SidebarModel.h"

#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/StoredPreferences.h"

namespace tessarin {

SidebarModel::SidebarModel(AppModel& model) : ModelPart(model) {
    state_.sidebarShown = storedBool(model.defaults(), QStringLiteral("sidebarShown"), true);
    state_.sortAsList = boolRead(model.defaults(), QStringLiteral("sortAsList"));
}

void SidebarModel::setSidebarShown(bool shown) {
    set(Field::sidebarShown, state_.sidebarShown, shown);
    model_.defaults().setValue(QStringLiteral("sidebarShown"), shown);
}

void SidebarModel::setSortAsList(bool on) {
    set(Field::sortAsList, state_.sortAsList, on);
    model_.defaults().setValue(QStringLiteral("sortAsList"), on);
}

void SidebarModel::toggleCollapsed(qint64 folderId) {
    std::set<qint64> collapsed = state_.collapsedFolders;
    // Nothing erased means the folder was open, so it is folded now.
    if (!collapsed.erase(folderId))
        collapsed.insert(folderId);
    set(Field::collapsedFolders, state_.collapsedFolders, std::move(collapsed));
}

} // namespace tessarin
