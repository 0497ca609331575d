#pragma once

#include <QtGlobal>
#include <set>

namespace tessarin {

// The sidebar of collections and how the sort step shows its objects.
struct SidebarState {
    std::set<qint64> collapsedFolders;
    bool sidebarShown = true;
    bool sortAsList = false;
};

} // namespace tessarin
