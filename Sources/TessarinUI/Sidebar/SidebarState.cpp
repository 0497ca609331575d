/*
 * Changes the sidebar state held in `sidebar_`; of these setters, setSidebarShown() also writes
 * its value to `defaults_`.
 */
#include "TessarinUI/Sidebar/SidebarState.h"

#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Model/AppModel.h"

namespace tessarin {

void AppModel::setMapOpen(bool open) {
    publish(Field::mapOpen, sidebar_->mapOpen, open);
}

void AppModel::setSidebarShown(bool shown) {
    sidebar_->sidebarShown = shown;
    defaults_.setValue(QStringLiteral("sidebarShown"), shown);
}

void AppModel::toggleCollapsed(qint64 folderId) {
    // erase() returns 0 when the id was not in the set, which means the folder was expanded until
    // now.
    if (!sidebar_->collapsedFolders.erase(folderId))
        sidebar_->collapsedFolders.insert(folderId);
}

} // namespace tessarin
