/*
 * Picks the export scope each time the window's step turns to export, and hands busy, progress and
 * outcome values to store with the field that changed names.
 */
#include "TessarinUI/Export/ExportModel.h"

#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Sort/SortModel.h"
#include "TessarinUI/Window/WindowState.h"

namespace tessarin {

void ExportModel::subscribe() {
    connect(&model_.part<WindowState>(), &WindowState::changed, this, [this](WindowState::Field field) {
        if (field != WindowState::Field::step || model_.part<WindowState>().step() != Step::export_)
            return;
        // The selection is read on entering the step, so a scope from an earlier visit is
        // overwritten: nothing selected gives all, one object or more gives selection.
        const bool none = model_.part<SortModel>().grid().selection.empty();
        store(&ExportModel::changed, Field::exportScope, state_.exportScope,
              none ? ExportScope::all : ExportScope::selection);
    });
}

void ExportModel::setExportBusy(bool busy) {
    store(&ExportModel::changed, Field::exportBusy, state_.exportBusy, busy);
}

void ExportModel::setExportProgress(std::optional<ExportProgress> progress) {
    store(&ExportModel::changed, Field::exportProgress, state_.exportProgress, std::move(progress));
}

void ExportModel::setExportOutcome(std::optional<ExportOutcome> outcome) {
    store(&ExportModel::changed, Field::exportOutcome, state_.exportOutcome, std::move(outcome));
}

} // namespace tessarin
