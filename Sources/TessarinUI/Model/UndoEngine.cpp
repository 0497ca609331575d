/*
 * Keeps the model's undo history and reverses its newest entry on request. remember() appends a
 * step, undo() takes the last one off and hands it to takeBack(), and takeBack() visits the step's
 * kind to write the former state through the library or catalogue and then refresh the views that
 * show it. Changes to the step list are announced by raising historyTick, which is published after
 * the list has changed, so a listener that asks canUndo() gets the new answer.
 */
#include "TessarinUI/Model/AppModel.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Library/LibraryTrash.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Objects/Culling.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinUI/Edit/EditStepState.h"
#include "TessarinUI/Model/ModelState.h"

namespace tessarin {

namespace {

// With 100 steps held, the next one remembered pushes out the oldest.
constexpr size_t undoLimit = 100;

// Merges several lambdas into one visitor. std::visit needs a handler for each alternative, so a
// new kind of UndoStep does not compile until takeBack() handles it.
template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

std::vector<qint64> idsOf(const std::vector<ObjectCard>& cards) {
    std::vector<qint64> ids;
    for (const ObjectCard& card : cards)
        ids.push_back(card.id);
    return ids;
}

} // namespace

void AppModel::remember(UndoStep step) {
    undo_->undoSteps.push_back(std::move(step));
    publish(Field::historyTick, undo_->historyTick, undo_->historyTick + 1);
    if (undo_->undoSteps.size() > undoLimit) {
        // The newest step sits at the back, so trimming from the front drops the oldest. One step
        // is added per call, so removing one is enough to return to the limit.
        undo_->undoSteps.erase(undo_->undoSteps.begin());
        publish(Field::historyTick, undo_->historyTick, undo_->historyTick + 1);
    }
}

// The step leaves the list before it is taken back, so a step that fails is not offered again.
// With an empty history only the tick is raised.
void AppModel::undo() {
    std::optional<UndoStep> step;
    if (!undo_->undoSteps.empty()) {
        step = std::move(undo_->undoSteps.back());
        undo_->undoSteps.pop_back();
    }
    publish(Field::historyTick, undo_->historyTick, undo_->historyTick + 1);
    if (step)
        takeBack(*step);
}

bool AppModel::canUndo() const {
    return !undo_->undoSteps.empty();
}

// Acts only when the newest step is itself a Trash step. One wrapped in a Batch does not count,
// and neither does a Trash step with anything remembered after it.
void AppModel::undoTrash() {
    if (!undo_->undoSteps.empty() && std::holds_alternative<UndoStep::Trash>(undo_->undoSteps.back().kind))
        undo();
}

void AppModel::takeBack(const UndoStep& step) {
    const Catalog& catalog = library_->catalog();
    try {
        std::visit(Overloaded{
                       [&](const UndoStep::Trash& trash) {
                           restoreObjects(*library_, trash.ids);
                           // A pending question about trashed objects is withdrawn as soon as one
                           // of its ids has been restored. With 4 and 7 restored and a question
                           // about 7 and 9, the match on 7 drops the whole question. The loop must
                           // stop there, because it walks the ids of the question just replaced.
                           if (trash_->trashAsk) {
                               const std::set<qint64> restored(trash.ids.begin(), trash.ids.end());
                               for (qint64 id : trash_->trashAsk->ids)
                                   if (restored.count(id)) {
                                       publish(Field::trashAsk, trash_->trashAsk, std::optional<TrashAsk>());
                                       break;
                                   }
                           }
                           publish(Field::lastTrashed, trash_->lastTrashed, std::vector<qint64>());
                           // The ids are copied into the callback, since the step belongs to
                           // undo() and may be gone when the reload finishes. Restored objects
                           // without a card in the reloaded index are left out of the selection.
                           reload([this, ids = trash.ids] {
                               std::set<qint64> shown;
                               const auto& index = cardIndex();
                               for (qint64 id : ids)
                                   if (index.count(id))
                                       shown.insert(id);
                               setSelection(std::move(shown));
                           });
                       },
                       [&](const UndoStep::Cull& cull) {
                           restoreCulling(catalog, cull.cards);
                           // Rating, flag and color are named as the orders that restored culling
                           // values can affect.
                           refreshCards(idsOf(cull.cards), {CardQuery::Order::rating, CardQuery::Order::flag,
                                                            CardQuery::Order::color});
                       },
                       [&](const UndoStep::PresentationKept& kept) {
                           setPresentation(catalog, kept.object, kept.presentation, false);
                           // The draft belongs to the open object. Without this check, undoing a
                           // change to another object would overwrite it with a foreign
                           // presentation.
                           if (grid_->openObject == kept.object)
                               edit_->presentationDraft = kept.presentation;
                           refreshDisplayPictures({kept.object});
                       },
                       [&](const UndoStep::CollectionMembers& members) {
                           addToFolder(catalog, members.folder, members.ids);
                           reload();
                       },
                       [&](const UndoStep::CollectionAdded& added) {
                           removeFromFolder(catalog, added.folder, added.ids);
                           reload();
                           setNotice(QStringLiteral("Taken out of the collection again"));
                       },
                       [&](const UndoStep::Metadata& metadata) {
                           std::vector<MetadataEntry> entries;
                           std::vector<qint64> ids;
                           // Each id carries its own former value, while the field is the same for
                           // the whole step.
                           for (const auto& [id, value] : metadata.before) {
                               entries.push_back({id, metadata.field, value});
                               ids.push_back(id);
                           }
                           setMetadata(catalog, entries);
                           publish(Field::recordTick, edit_->recordTick, edit_->recordTick + 1);
                           refreshCards(ids, {});
                       },
                       [&](const UndoStep::Batch& batch) {
                           // Inner steps run newest first, so if A was followed by B, B is undone
                           // before A is. Each inner call catches its own exceptions, so one
                           // failed step is reported and the rest still run.
                           for (auto inner = batch.steps.rbegin(); inner != batch.steps.rend(); ++inner)
                               takeBack(*inner);
                       },
                   },
                   step.kind);
    } catch (const std::exception& error) {
        // Whatever was written before the exception is not rolled back here.
        setFailure(QStringLiteral("That could not be undone: ") + QString::fromUtf8(error.what()));
    }
}

} // namespace tessarin
