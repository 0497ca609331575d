#include "TessarinUI/Settings/SettingsPanes.h"

#include "TessarinUI/AiAdmin/AIAdminPane.h"
#include "TessarinUI/Assessment/AssessmentSettingsSection.h"
#include "TessarinUI/Settings/ShortcutsView.h"
#include "TessarinUI/Settings/SmallPanes.h"

#include <QVBoxLayout>

namespace tessarin {

bool hasPaneContent(SettingsPane pane) {
    using P = SettingsPane;
    switch (pane) {
    case P::measurements:
    case P::appearance:
    case P::markers:
    case P::privacy:
    case P::help:
    case P::updates:
    case P::shortcuts:
    case P::aiAdmin:
    case P::assessment:
        return true;
    case P::account:
    case P::collectionManagement:
    case P::library:
    case P::phones:
    case P::schemas:
        break;
    }
    return false;
}

void addPaneContent(SettingsPane pane, const PaneContext& context, QVBoxLayout& column) {
    using P = SettingsPane;
    switch (pane) {
    case P::measurements:
        return SmallPanes::measurements(context, column);
    case P::appearance:
        return SmallPanes::appearance(context, column);
    case P::markers:
        return SmallPanes::markers(context, column);
    case P::privacy:
        return SmallPanes::privacy(context, column);
    case P::help:
        return SmallPanes::help(context, column);
    case P::updates:
        return SmallPanes::updates(context, column);
    case P::shortcuts:
        column.addWidget(new ShortcutsView(context.theme));
        return;
    case P::aiAdmin:
        column.addWidget(new AIAdminPane(context.model));
        return;
    case P::assessment:
        column.addWidget(new AssessmentSettingsSection(context.model));
        return;
    case P::account:
    case P::collectionManagement:
    case P::library:
    case P::phones:
    case P::schemas:
        break;
    }
}

} // namespace tessarin
