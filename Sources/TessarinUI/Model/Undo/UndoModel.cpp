/*
 * Keeps the list of changes the user can take back and reverses them. remember appends a step,
 * undo removes the newest and hands it to takeBack, which picks the handler for the step's kind.
 * Handlers either restore the catalogue themselves and announce the write, or pass the step to the
 * edit or measure model that owns the state. The list itself is not signalled: views follow
 * historyTick, which rises when the list changes. Errors that reach takeBack end as a failure
 * notice.
 */
#include "TessarinUI/Model/Undo/UndoModel.h"

#include "TessarinCatalog/ObjectParts/PinnedNotes.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/CollectionManagement/DayDates.h"
#include "TessarinCatalog/Collections/FolderCards.h"
#include "TessarinCatalog/Library/LibraryTrash.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinCatalog/ObjectPictures/Straightening.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Objects/Culling.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinCatalog/Scale/BoardCalibration.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Collections/GalleryModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Trash/TrashModel.h"

#include <QTimer>

namespace tessarin {

namespace {

// The most steps kept: remembering the 101st drops the oldest one.
constexpr size_t undoLimit = 100;

// Joins one lambda per step kind into a single visitor. std::visit needs a match for each
// alternative of UndoStep::kind, so a new kind without a handler in takeBack does not compile.
template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
// Lets the braces in takeBack supply the lambda types, which have no names that could be written
// out.
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

std::vector<qint64> idsOf(const std::vector<ObjectCard>& cards) {
    std::vector<qint64> ids;
    for (const ObjectCard& card : cards)
        ids.push_back(card.id);
    return ids;
}

} // namespace

// The value has no meaning beyond being different from the one before.
void UndoModel::tick() {
    store(&UndoModel::changed, Field::historyTick, state_.historyTick, state_.historyTick + 1);
}

void UndoModel::remember(UndoStep step) {
    state_.undoSteps.push_back(std::move(step));
    tick();
    // The step is added before the list is trimmed, so the newest is never the one lost. Each
    // change of the list ticks, so a step that pushes another out raises historyTick by two.
    if (state_.undoSteps.size() > undoLimit) {
        state_.undoSteps.erase(state_.undoSteps.begin());
        tick();
    }
}

// The step leaves the list and the tick goes out before anything is restored, so listeners already
// see the shorter history while takeBack runs. A step that fails is reported and not put back.
// With an empty list only the tick rises.
void UndoModel::undo() {
    std::optional<UndoStep> step;
    if (!state_.undoSteps.empty()) {
        step = std::move(state_.undoSteps.back());
        state_.undoSteps.pop_back();
    }
    tick();
    if (step)
        takeBack(*step);
}

// Position 0 is the oldest step. The step is handed over without being reversed, so the caller
// decides what to do with it; a position past the end gives nothing and does not tick.
std::optional<UndoStep> UndoModel::takeOut(std::size_t position) {
    if (position >= state_.undoSteps.size())
        return std::nullopt;
    // Moved out before the erase, which shifts the later steps down over this place.
    UndoStep step = std::move(state_.undoSteps[position]);
    state_.undoSteps.erase(state_.undoSteps.begin() + std::ptrdiff_t(position));
    tick();
    return step;
}

bool UndoModel::canUndo() const {
    return !state_.undoSteps.empty();
}

// Only the newest step counts: when something else was done after the move to the trash, this does
// nothing, so that later change is not undone by mistake.
void UndoModel::undoTrash() {
    if (!state_.undoSteps.empty() && std::holds_alternative<UndoStep::Trash>(state_.undoSteps.back().kind))
        undo();
}

void UndoModel::takeBack(const UndoStep& step) {
    const Catalog& catalog = model_.library().catalog();
    CatalogChanges& changes = model_.part<CatalogChanges>();
    SortModel& sort = model_.part<SortModel>();
    // Handlers write to the catalogue first and announce afterwards, so whoever reads again on the
    // announcement finds the restored values, and a write that throws is not announced.
    try {
        std::visit(
            Overloaded{
                [&](const UndoStep::Trash& trash) {
                    restoreObjects(model_.library(), trash.ids);
                    changes.announce({trash.ids, Change::presence});
                    // The selection waits until the cards are read, because the restored objects
                    // must be in cardIndex to be found. Ids not there are left out: for 3 and 5
                    // with only 3 shown, 3 alone is selected. The ids are copied into the
                    // callback, since the step may be gone by the time it runs.
                    sort.whenRead([&sort, ids = trash.ids] {
                        std::set<qint64> shown;
                        const auto& index = sort.cardIndex();
                        for (qint64 id : ids)
                            if (index.count(id))
                                shown.insert(id);
                        sort.setSelection(std::move(shown));
                    });
                },
                [&](const UndoStep::Cull& cull) {
                    restoreCulling(catalog, cull.cards);
                    changes.announce({idsOf(cull.cards), Change::rating | Change::flag | Change::colorLabel});
                },
                [&](const UndoStep::PresentationKept&) { model_.part<EditModel>().takeBackAdjustment(step); },
                [&](const UndoStep::DustKept&) { model_.part<EditModel>().takeBackAdjustment(step); },
                [&](const UndoStep::RotationKept&) { model_.part<EditModel>().takeBackAdjustment(step); },
                [&](const UndoStep::MatteKept&) { model_.part<EditModel>().takeBackAdjustment(step); },
                [&](const UndoStep::Original&) { model_.part<EditModel>().takeBackAdjustment(step); },
                [&](const UndoStep::DeletedRows& deleted) {
                    std::vector<qint64> ids;
                    for (const KeptRow& row : deleted.rows) {
                        restore(catalog, row);
                        // indexOf gives -1 for a row without an object_id column; such a row is
                        // restored but adds no id. If no row adds one, the announcement carries an
                        // empty list, which touches() treats as a write to the whole library.
                        const int at = int(row.columns.indexOf(QStringLiteral("object_id")));
                        if (at >= 0)
                            ids.push_back(row.values[size_t(at)].toInt());
                    }
                    changes.announce({ids, Change::record | Change::measure});
                    model_.part<CanvasModel>().loadCanvasObjectNotes();
                    // The first row's table decides the wording for the whole step.
                    const bool annotation =
                        !deleted.rows.empty() && deleted.rows.front().table == QLatin1String("annotations");
                    model_.part<NoticeModel>().setNotice(annotation ? QStringLiteral("The annotation is back")
                                                                    : QStringLiteral("The note is back"));
                },
                [&](const UndoStep::CollectionMembers& members) {
                    addToFolder(catalog, members.folder, members.ids);
                    changes.announce({members.ids, Change::membership});
                },
                [&](const UndoStep::CollectionAdded& added) {
                    removeFromFolder(catalog, added.folder, added.ids);
                    changes.announce({added.ids, Change::membership});
                    model_.part<NoticeModel>().setNotice(QStringLiteral("Taken out of the collection again"));
                },
                [&](const UndoStep::CollectionParent& moved) {
                    moveFolder(catalog, moved.folder, moved.parent);
                    // A parent folded up in the sidebar would hide the collection that just came
                    // back, so it is unfolded. No parent means the top level, where there is
                    // nothing to unfold.
                    if (moved.parent &&
                        model_.part<SidebarModel>().sidebar().collapsedFolders.count(*moved.parent))
                        model_.part<SidebarModel>().toggleCollapsed(*moved.parent);
                    // The step knows the collection but not its objects; the empty id list makes
                    // the write library-wide for touches().
                    changes.announce({{}, Change::membership});
                    model_.part<GalleryModel>().reloadCards();
                    model_.part<NoticeModel>().setNotice(QStringLiteral("Collection moved back"));
                },
                [&](const UndoStep::Metadata& metadata) {
                    std::vector<MetadataEntry> entries;
                    std::vector<qint64> ids;
                    // Each object gets its own earlier value back, so objects that differed before
                    // a shared edit differ again.
                    for (const auto& [id, value] : metadata.before) {
                        entries.push_back({id, metadata.field, value});
                        ids.push_back(id);
                    }
                    setMetadata(catalog, entries);
                    changes.announce({ids, Change::record});
                },
                [&](const UndoStep::PlacesMoved& moved) {
                    // An object that stood in no place before stays where it was put.
                    std::vector<qint64> ids;
                    // One call per object, as each may return to a different place. With 3 from
                    // place 8 and 5 from none, 3 moves back to 8 and 5 is left alone, yet both are
                    // announced.
                    for (const auto& [id, place] : moved.before) {
                        if (place)
                            moveObjects(catalog, {id}, *place, moved.by, std::nullopt, DayDates::today(),
                                        std::nullopt);
                        ids.push_back(id);
                    }
                    changes.announce({ids, Change::record});
                },
                [&](const UndoStep::CardLinks& links) {
                    restoreReferenceCards(catalog, links.before);
                    std::vector<qint64> ids;
                    // Noted while the ids are collected, because the exposure is developed anew
                    // only if the open object is among those whose links changed.
                    bool openAmong = false;
                    for (const ReferenceCardLink& link : links.before) {
                        ids.push_back(link.object);
                        openAmong = openAmong || sort.grid().openObject == link.object;
                    }
                    changes.announce({ids, Change::pictures});
                    model_.part<MeasureModel>().refreshDisplayPictures(ids);
                    EditModel& edit = model_.part<EditModel>();
                    edit.bumpRecordTick();
                    // Developed in the next turn, once every field the undo changes is set.
                    if (openAmong)
                        QTimer::singleShot(0, &edit, [&edit] { edit.developExposureAnew(); });
                    model_.part<NoticeModel>().setNotice(QStringLiteral("The cards are back as they were"));
                },
                [&](const UndoStep::CardKept&) { model_.part<EditModel>().takeBackKeptCard(step); },
                [&](const UndoStep::Scale& scale) {
                    restoreScale(catalog, scale.object, scale.before);
                    // The refusal is cleared only when the restored scale belongs to the open
                    // object; undoing another object's scale leaves it standing.
                    if (sort.grid().openObject == scale.object)
                        model_.part<MeasureModel>().clearBoardRefusal();
                    model_.part<MeasureModel>().measureChanged(scale.object);
                },
                [&](const UndoStep::Box& box) { model_.part<MeasureModel>().takeBackBox(box); },
                [&](const UndoStep::Crop& crop) { model_.part<MeasureModel>().takeBackCrop(crop); },
                [&](const UndoStep::Measurement& measurement) {
                    model_.part<MeasureModel>().takeBackMeasurement(measurement);
                },
                [&](const UndoStep::Batch& batch) {
                    // Newest first, since later steps were made on the result of earlier ones. For
                    // a crop, a turn and then a box, the box goes back first, then the turn, then
                    // the crop. A nested takeBack reports its own error and the loop goes on,
                    // while an error from setRotation reaches the outer catch and ends it.
                    for (auto inner = batch.steps.rbegin(); inner != batch.steps.rend(); ++inner) {
                        const auto* turn = std::get_if<UndoStep::RotationKept>(&inner->kind);
                        if (turn) {
                            // The older steps were made on the turned picture: the turn is
                            // written before them, also for the open object, and a turn that
                            // cannot be written stops them.
                            const double applied = setRotation(model_.library(), turn->object, turn->degrees);
                            changes.announce({{turn->object}, Change::pictures | Change::measure});
                            model_.part<MeasureModel>().refreshDisplayPictures({turn->object});
                            // The open object's editor is given the angle setRotation returned,
                            // not the one kept in the step, so that it matches what was applied.
                            if (sort.grid().openObject == turn->object)
                                model_.part<EditModel>().turnTakenBack(turn->object, applied);
                        } else {
                            // Goes through the full visitor again, so a batch may itself contain a
                            // batch.
                            takeBack(*inner);
                        }
                    }
                },
            },
            step.kind);
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure(QStringLiteral("That could not be undone: ") +
                                              QString::fromUtf8(error.what()));
    }
}

} // namespace tessarin
