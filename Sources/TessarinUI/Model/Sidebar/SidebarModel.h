#pragma once

#include "TessarinUI/Model/ModelPart.h"
#include "TessarinUI/Model/Sidebar/SidebarState.h"

namespace tessarin {

// The sidebar of collections and how the sort step shows its objects.
class SidebarModel : public ModelPart {
    Q_OBJECT
public:
    enum class Field { collapsedFolders, sidebarShown, sortAsList };
    Q_ENUM(Field)

    explicit SidebarModel(AppModel& model);

    const SidebarState& sidebar() const { return state_; }
    // Also remembered in the user defaults under "sidebarShown".
    void setSidebarShown(bool shown);
    // Also remembered in the user defaults under "sortAsList".
    void setSortAsList(bool on);
    void toggleCollapsed(qint64 folderId);

signals:
    void changed(tessarin::SidebarModel::Field field);

private:
    template <typename T> bool set(Field field, T& slot, T value) {
        return store(&SidebarModel::changed, field, slot, std::move(value));
    }
    SidebarState state_;
};

} // namespace tessarin
