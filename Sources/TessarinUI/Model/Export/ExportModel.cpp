/*
 * Keeps the export step's choices and works out which objects an export takes. The setters pass
 * their field and value through set, and a turn of the window to the export step picks the scope
 * afresh from the grid's selection. exportIDs reads the grid anew at each call, and
 * runArchiveExport takes the held-back objects out of that list before it hands the rest to
 * ArchiveModel. The saved exports are loaded once, in the constructor.
 */
#include "TessarinUI/Model/Export/ExportModel.h"

#include "TessarinCatalog/Export/ExportParts.h"
#include "TessarinCatalog/Export/ExportPreset.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

namespace tessarin {

ExportModel::ExportModel(AppModel& model) : ModelPart(model) {
    state_.exportPresets = savedExportPresets(model.defaults());
}

void ExportModel::subscribe() {
    connect(&model_.part<WindowState>(), &WindowState::changed, this, [this](WindowState::Field field) {
        if (field != WindowState::Field::step || model_.part<WindowState>().step() != Step::export_)
            return;
        // Chosen at each turn to the export step, so a scope set by hand lasts only until the next
        // one.
        const bool none = model_.part<SortModel>().grid().selection.empty();
        setExportScope(none ? ExportScope::all : ExportScope::selection);
    });
}

void ExportModel::setExportScope(ExportScope scope) {
    set(Field::exportScope, state_.exportScope, scope);
}

void ExportModel::setExportTarget(ExportTarget target) {
    set(Field::exportTarget, state_.exportTarget, target);
}

void ExportModel::setExportEmbed(bool on) {
    set(Field::exportEmbed, state_.exportEmbed, on);
}

void ExportModel::setExportScaleBar(bool on) {
    set(Field::exportScaleBar, state_.exportScaleBar, on);
}

void ExportModel::setExportLido(LidoFiles files) {
    set(Field::exportLido, state_.exportLido, files);
}

void ExportModel::setExportSendBlocked(bool on) {
    set(Field::exportSendBlocked, state_.exportSendBlocked, on);
}

void ExportModel::setExportParts(ExportParts parts) {
    set(Field::exportParts, state_.exportParts, std::move(parts));
}

void ExportModel::setExportLeftOut(std::set<qint64> ids) {
    set(Field::exportLeftOut, state_.exportLeftOut, std::move(ids));
}

std::vector<qint64> ExportModel::exportIDs() const {
    const auto& grid = model_.part<SortModel>().grid();
    // The scope alone does not decide: with the scope on the selection but nothing selected, every
    // card is taken.
    const bool chosen = state_.exportScope == ExportScope::selection && !grid.selection.empty();
    std::vector<qint64> ids;
    // Walking the cards rather than the selection gives the grid's order and passes over selected
    // ids that have no card there. Cards 4, 7, 9 with 9, 4 and 12 selected give 4, 9.
    for (const ObjectCard& card : grid.cards)
        if (!chosen || grid.selection.count(card.id))
            ids.push_back(card.id);
    return ids;
}

void ExportModel::setObjectIncluded(qint64 id, bool included) {
    // The set holds what is left out, so including an object erases its id, and doing so twice
    // changes nothing. exportIDs does not look at this set: it travels within the parts, whereas
    // exportLeftOut is what a run subtracts from the object list.
    ExportParts parts = state_.exportParts;
    if (included)
        parts.leftOutObjects.erase(id);
    else
        parts.leftOutObjects.insert(id);
    setExportParts(std::move(parts));
}

void ExportModel::setAttachmentIncluded(qint64 id, bool included) {
    ExportParts parts = state_.exportParts;
    if (included)
        parts.leftOutAttachments.erase(id);
    else
        parts.leftOutAttachments.insert(id);
    setExportParts(std::move(parts));
}

void ExportModel::runArchiveExport() {
    const std::vector<qint64> taken = exportIDs();
    std::vector<qint64> objects;
    // Keeps the order of exportIDs while dropping the held-back ids: 4, 7, 9 with 7 held back
    // gives 4, 9.
    for (qint64 id : taken)
        if (!state_.exportLeftOut.count(id))
            objects.push_back(id);
    if (objects.empty()) {
        // The unfiltered list tells the two causes apart: empty means the grid gave nothing,
        // otherwise each object in it is in exportLeftOut.
        model_.part<NoticeModel>().setFailure(
            taken.empty() ? QStringLiteral("Nothing to export")
                          : QStringLiteral("Nothing to export: every object is held back "
                                           "by a check."));
        return;
    }
    if (state_.exportBusy)
        return;
    model_.part<ArchiveModel>().pushToArchive(objects);
}

void ExportModel::setExportBusy(bool busy) {
    set(Field::exportBusy, state_.exportBusy, busy);
}

void ExportModel::setExportProgress(std::optional<ExportProgress> progress) {
    set(Field::exportProgress, state_.exportProgress, std::move(progress));
}

void ExportModel::setExportOutcome(std::optional<ExportOutcome> outcome) {
    set(Field::exportOutcome, state_.exportOutcome, std::move(outcome));
}

} // namespace tessarin
