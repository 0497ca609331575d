#include "TessarinUI/Export/ExportModel.h"

#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Sort/SortModel.h"
#include "TessarinUI/Window/WindowState.h"

namespace tessarin {

void ExportModel::subscribe() {
    connect(&model_.part<WindowState>(), &WindowState::changed, this, [this](WindowState::Field field) {
        if (field != WindowState::Field::step || model_.part<WindowState>().step() != Step::export_)
            return;
        const bool none = model_.part<SortModel>().grid().selection.empty();
        store(&ExportModel::changed, Field::exportScope, state_.exportScope,
              none ? ExportScope::all : ExportScope::selection);
    });
}

} // namespace tessarin
