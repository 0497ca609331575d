/*
 * Turns a settings pane into the widgets that make it up and puts them in the column the caller
 * passes. Some panes are a single section widget added here, while others are left to a function
 * that is given the context and the column.
 */
#include "TessarinUI/Settings/SettingsPanes.h"

#include "TessarinUI/AiAdmin/AIAdminSection.h"
#include "TessarinUI/Assessment/AssessmentSettingsSection.h"
#include "TessarinUI/Settings/AccountSection.h"
#include "TessarinUI/Settings/CollectionManagementPane.h"
#include "TessarinUI/Settings/LibraryPane.h"
#include "TessarinUI/Settings/PhonesPane.h"
#include "TessarinUI/Settings/SchemasPane.h"
#include "TessarinUI/Settings/ShortcutsView.h"
#include "TessarinUI/Settings/SmallPanes.h"

#include <QVBoxLayout>

namespace tessarin {

// The context is a local of SettingsView::makeContent() and ends soon after this call, so a widget
// that stays must take from it the references or copies it needs. The column is already set on a
// widget, which becomes the parent, and so the owner, of what is added with new.
void addPaneContent(SettingsPane pane, const PaneContext& context, QVBoxLayout& column) {
    using P = SettingsPane;
    // There is no default branch, so a compiler that warns of unhandled enum values points here
    // when a pane is added. A value without a case would leave the column as it was.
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
        column.addWidget(new AIAdminSection(context.model, context.theme));
        return;
    case P::assessment:
        column.addWidget(new AssessmentSettingsSection(context.model));
        return;
    case P::account:
        column.addWidget(new AccountSection(context.model, context.theme));
        return;
    case P::library:
        return LibraryPane::library(context, column);
    case P::collectionManagement:
        column.addWidget(new CollectionManagementSettings(context.model, context.theme));
        return;
    case P::schemas:
        column.addWidget(new SchemasSection(context.model, context.theme));
        return;
    case P::phones:
        column.addWidget(new PhonesSection(context.model, context.theme));
        return;
    }
}

} // namespace tessarin
