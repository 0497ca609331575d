/*
 * Moves the selection, the keyboard cursor and the open object through the rows of the sort grid.
 * The cursor is a row index and the click anchor an id, so the anchor can be found again after
 * rows shift while the cursor has to be clamped or reset. Clicks and arrow keys set both and pass
 * the resulting selection to `SortModel`, which holds it. Opening an object goes through `openOn`,
 * which sets selection, open object, step and tab in that order. Grouping and the culling note act
 * on the selection in grid order.
 */
#include "TessarinUI/Model/Sort/SortState.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectParts/CullingNote.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QStringList>
#include <algorithm>

namespace tessarin {

void SortState::subscribe() {
    // The cursor indexes the rows of the old query, so it means nothing once the query changes.
    // The anchor is an id and is kept.
    connect(&model_.part<SortModel>(), &SortModel::changed, this, [this](SortModel::Field field) {
        if (field == SortModel::Field::query)
            cursor_.reset();
    });
}

void SortState::setGridColumns(int columns) {
    set(Field::gridColumns, gridColumns_, columns);
}

void SortState::setScrollTarget(std::optional<qint64> id) {
    set(Field::scrollTarget, scrollTarget_, id);
}

void SortState::setHoveredGroup(std::optional<qint64> group) {
    set(Field::hoveredGroup, hoveredGroup_, group);
}

void SortState::setColorBrightness(double brightness) {
    set(Field::colorBrightness, colorBrightness_, brightness);
}

void SortState::setColorPanelOpen(bool open) {
    set(Field::colorPanelOpen, colorPanelOpen_, open);
}

SortModel& SortState::sort() const {
    return model_.part<SortModel>();
}

// Empty for an id that is not in the grid at present, which is how callers notice a stale anchor.
std::optional<int> SortState::rowIndex(qint64 id) const {
    const auto& rows = sort().grid().rows;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id() == id)
            return int(i);
    return std::nullopt;
}

// Bounds outside the grid are tolerated: `first` is raised to 0 and the loop stops at the last
// row. Group rows are passed over, so card 5, a group and card 9 at rows 0 to 2 give 5 and 9.
std::set<qint64> SortState::objectIDs(int first, int last) const {
    const auto& rows = sort().grid().rows;
    std::set<qint64> ids;
    for (int i = std::max(0, first); i <= last && i < int(rows.size()); ++i)
        if (const ObjectCard* card = rows[size_t(i)].card())
            ids.insert(card->id);
    return ids;
}

void SortState::select(qint64 id, bool extending, bool range) {
    cursor_ = rowIndex(id);
    // A range click replaces the selection and leaves the anchor alone, so the next range click
    // spans from the same place. Without an anchor in the grid it falls through and acts as an
    // ordinary click.
    if (range && anchor_ && cursor_) {
        if (const auto anchorRow = rowIndex(*anchor_)) {
            sort().setSelection(objectIDs(std::min(*anchorRow, *cursor_), std::max(*anchorRow, *cursor_)));
            return;
        }
    }
    std::set<qint64> selection = sort().grid().selection;
    if (extending) {
        // `erase` returns 0 when the id was not selected, which makes this a toggle.
        if (!selection.erase(id))
            selection.insert(id);
    } else {
        selection = {id};
    }
    anchor_ = id;
    sort().setSelection(std::move(selection));
}

bool SortState::selectsOnRelease(qint64 id, bool extending, bool range) const {
    const std::set<qint64>& selection = sort().grid().selection;
    return !extending && !range && selection.size() > 1 && selection.count(id);
}

void SortState::moveSelection(Move move, bool extending) {
    const auto& rows = sort().grid().rows;
    if (rows.empty())
        return;
    const int last = int(rows.size()) - 1;
    int from = 0;
    if (cursor_) {
        // Rows may have gone since the cursor was set: a trash of the last cards leaves it past
        // the end, and the move then starts from the last row.
        from = std::clamp(*cursor_, 0, last);
    } else {
        // Without a cursor, the move starts from the first selected row, or from row 0 when none
        // is selected.
        const auto& selection = sort().grid().selection;
        const auto found = std::find_if(rows.begin(), rows.end(),
                                        [&](const GridRow& row) { return selection.count(row.id()); });
        from = found == rows.end() ? 0 : int(found - rows.begin());
    }
    // At least one column, since a step of 0 would leave up and down without effect.
    const int columns = std::max(1, gridColumns_);
    const int step = move == Move::left    ? -1
                     : move == Move::right ? 1
                     : move == Move::up    ? -columns
                                           : columns;
    // In a grid of 10 rows with 4 columns, down from index 7 aims at 11 and is held at 9.
    const int to = std::clamp(from + step, 0, last);
    const GridRow& row = rows[size_t(to)];
    std::optional<int> anchorRow = anchor_ ? rowIndex(*anchor_) : std::nullopt;
    // The anchor stays put while extending, so the selection grows and shrinks as the cursor moves
    // away from it and back.
    if (extending && anchorRow) {
        sort().setSelection(objectIDs(std::min(*anchorRow, to), std::max(*anchorRow, to)));
    } else {
        // A group row can hold the anchor and the cursor, but it selects nothing: landing on one
        // empties the selection.
        anchor_ = row.id();
        sort().setSelection(row.card() ? std::set<qint64>{row.card()->id} : std::set<qint64>{});
    }
    cursor_ = to;
    setScrollTarget(row.id());
}

// With 4 and 9 selected in that order, dragging either gives "tessarin-objects:4,9". Dragging an
// unselected card carries that card alone and leaves the selection unchanged.
QString SortState::dragPayload(qint64 id) const {
    QStringList ids;
    if (sort().grid().selection.count(id)) {
        for (qint64 selected : selectionInGridOrder(model_))
            ids << QString::number(selected);
    } else {
        ids << QString::number(id);
    }
    return QStringLiteral("tessarin-objects:") + ids.join(',');
}

void SortState::open(qint64 id) {
    // A reference-card photograph opens where its card is read; every other one where it is measured.
    openOn(id, sort().grid().referenceCardSources.count(id) ? EditTab::exposure : EditTab::measure);
}

void SortState::openOn(qint64 id, EditTab tab) {
    MeasureModel& measure = model_.part<MeasureModel>();
    EditModel& edit = model_.part<EditModel>();
    // This and the current tab are read before anything is set; after `setOpenObject` the
    // comparison would hold for every object.
    const bool again = sort().grid().openObject == id;
    const EditTab before = edit.edit().editTab;
    sort().setSelection({id});
    sort().setOpenObject(id);
    model_.part<WindowState>().setStep(Step::edit);
    // Opening the open object again prepares it as a first opening does: its tools put away, its
    // stored corrections read again, its whole picture fitted and the measuring tools set up afresh.
    if (again) {
        edit.photographOpened(id);
        measure.objectReopened();
    }
    edit.setEditTab(tab);
    // When Measure was already showing there is no change of tab, so the measuring tools are
    // entered explicitly.
    if (again && tab == EditTab::measure && before == EditTab::measure)
        measure.enterMeasure(id);
}

void SortState::openStraightOn(qint64 id, EditTab tab) {
    if (tab != EditTab::measure)
        model_.part<EditModel>().setEditTab(tab);
    openOn(id, tab);
}

void SortState::stepTo(qint64 id) {
    if (model_.part<SortModel>().grid().openObject == id)
        return;
    MeasureModel& measure = model_.part<MeasureModel>();
    // The zoom is copied before the object opens and put back afterwards, because opening may set
    // up the measure stage afresh.
    const MeasureZoom zoom = measure.measure().measureZoom;
    openOn(id, model_.part<EditModel>().edit().editTab);
    measure.setMeasureZoom(zoom);
}

// Fewer than two selected cards make no group, and the call does nothing.
void SortState::groupSelectionAsAngles(std::optional<qint64> hero) {
    const std::vector<qint64> ids = selectionInGridOrder(model_);
    if (ids.size() < 2)
        return;
    try {
        // Throws before anything is announced or selected, so a refused grouping leaves the
        // selection as it was and shows only the notice. On success the change is announced first,
        // then the returned object is selected and its sheet opened.
        const qint64 chosen = groupAsAngles(model_.library().catalog(), ids, hero);
        model_.part<CatalogChanges>().announce({ids, Change::grouping});
        sort().setSelection({chosen});
        // The sheet opens on the new group.
        sort().showAngles(chosen);
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure(QStringLiteral("Not treated as angles: ") +
                                              QString::fromUtf8(error.what()));
    }
}

void SortState::promptCullingNote() {
    const std::vector<qint64> ids = selectionInGridOrder(model_);
    if (ids.empty())
        return;
    QString current;
    try {
        // The prompt covers every selected object but starts from the note of the first in grid
        // order. With no note, or after a failed read, it opens with empty text.
        current = cullingNote(model_.library().catalog(), ids.front()).value_or(QString());
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The private note was not read:" << error.what();
    }
    model_.part<WindowState>().setNamePrompt(NamePrompt(NamePrompts::CullingNote{ids, current}));
}

} // namespace tessarin
