/*
 * Turns clicks, arrow keys and drags in the Sort grid into selections on the model, and holds the
 * view state that goes with them. The selection itself stays in the model; kept here are a cursor,
 * which is a row index, and an anchor, which is an id looked up again at each use. Setters store
 * their value at once and announce it later, so several changes in one turn reach listeners as a
 * single signal.
 */
#include "TessarinUI/Sort/SortState.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Collections/CollectionActions.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/ModelState.h"
#include "TessarinUI/Window/WindowState.h"

#include <QStringList>
#include <QTimer>
#include <algorithm>

namespace tessarin {

SortState::SortState(AppModel& model) : QObject(&model), model_(model) {
    connect(&model, &AppModel::changed, this, [this](AppModel::Field field) {
        // A new query reorders the rows, so the old index would point at some other one. The
        // anchor is an id and can stay.
        if (field == AppModel::Field::query)
            cursor_.reset();
    });
}

// Creates the state on first use. The model is its QObject parent, so later calls find it among
// the direct children and it is deleted with the model.
SortState& SortState::of(AppModel& model) {
    if (auto* found = model.findChild<SortState*>(QString(), Qt::FindDirectChildrenOnly))
        return *found;
    return *new SortState(model);
}

void SortState::announce() {
    if (announceScheduled_)
        return;
    announceScheduled_ = true;
    QTimer::singleShot(0, this, [this]() {
        // Cleared before the signal, so that a listener calling a setter gets a further
        // announcement in a later turn.
        announceScheduled_ = false;
        emit changed();
    });
}

void SortState::setGridColumns(int columns) {
    if (columns == gridColumns_)
        return;
    gridColumns_ = columns;
    announce();
}

void SortState::setScrollTarget(std::optional<qint64> id) {
    // Not compared with the old value: asking for the same row again must scroll to it again.
    scrollTarget_ = id;
    announce();
}

void SortState::setHoveredGroup(std::optional<qint64> group) {
    if (group == hoveredGroup_)
        return;
    hoveredGroup_ = group;
    announce();
}

bool SortState::sortAsList() const {
    // The choice made in this session comes first, then the stored one; with neither, the grid
    // form is used.
    if (sortAsList_)
        return *sortAsList_;
    const QVariant stored = model_.defaults().value(QStringLiteral("sortAsList"));
    return stored.isValid() && stored.toBool();
}

void SortState::setSortAsList(bool on) {
    sortAsList_ = on;
    model_.defaults().setValue(QStringLiteral("sortAsList"), on);
    announce();
}

std::optional<int> SortState::rowIndex(qint64 id) const {
    const auto& rows = model_.grid().rows;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id() == id)
            return int(i);
    return std::nullopt;
}

std::set<qint64> SortState::objectIDs(int first, int last) const {
    const auto& rows = model_.grid().rows;
    std::set<qint64> ids;
    // Out-of-range ends are trimmed, and group rows contribute no id.
    for (int i = std::max(0, first); i <= last && i < int(rows.size()); ++i)
        if (const ObjectCard* card = rows[size_t(i)].card())
            ids.insert(card->id);
    return ids;
}

void SortState::select(qint64 id, bool extending, bool range) {
    cursor_ = rowIndex(id);
    // A range replaces the selection and leaves the anchor alone: anchored at row 3, a click on
    // row 7 selects 3 to 7, and one on row 1 then selects 1 to 3. If the anchor has left the grid,
    // the click counts as an ordinary one.
    if (range && anchor_ && cursor_) {
        if (const auto anchorRow = rowIndex(*anchor_)) {
            model_.setSelection(objectIDs(std::min(*anchorRow, *cursor_), std::max(*anchorRow, *cursor_)));
            return;
        }
    }
    std::set<qint64> selection = model_.grid().selection;
    if (extending) {
        if (!selection.erase(id))
            selection.insert(id);
    } else {
        selection = {id};
    }
    anchor_ = id;
    model_.setSelection(std::move(selection));
}

void SortState::moveSelection(Move move, bool extending) {
    const auto& rows = model_.grid().rows;
    if (rows.empty())
        return;
    int from = 0;
    // The cursor may be unset or past the end after the rows changed; the first selected card then
    // takes its place, or else row 0.
    if (cursor_ && *cursor_ < int(rows.size())) {
        from = *cursor_;
    } else {
        const auto& selection = model_.grid().selection;
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const GridRow& row) {
            return row.card() && selection.count(row.card()->id);
        });
        from = found == rows.end() ? 0 : int(found - rows.begin());
    }
    const int columns = std::max(1, gridColumns_);
    const int step = move == Move::left    ? -1
                     : move == Move::right ? 1
                     : move == Move::up    ? -columns
                                           : columns;
    // Steps past an end stop at the last or first row: with 10 rows in 4 columns, down from row 8
    // gives 12 and lands on 9.
    const int to = std::clamp(from + step, 0, int(rows.size()) - 1);
    const GridRow& row = rows[size_t(to)];
    std::optional<int> anchorRow = anchor_ ? rowIndex(*anchor_) : std::nullopt;
    if (extending && anchorRow) {
        model_.setSelection(objectIDs(std::min(*anchorRow, to), std::max(*anchorRow, to)));
    } else {
        anchor_ = row.id();
        // A group row empties the selection but still becomes anchor and cursor, so the next key
        // moves on from it.
        model_.setSelection(row.card() ? std::set<qint64>{row.card()->id} : std::set<qint64>{});
    }
    cursor_ = to;
    setScrollTarget(row.id());
}

QString SortState::dragPayload(qint64 id) const {
    QStringList ids;
    // Dragging an unselected card takes that card alone and leaves the selection as it is.
    if (model_.grid().selection.count(id)) {
        for (qint64 selected : selectionInGridOrder(model_))
            ids << QString::number(selected);
    } else {
        ids << QString::number(id);
    }
    return QStringLiteral("tessarin-objects:") + ids.join(',');
}

void SortState::open(qint64 id) {
    model_.setSelection({id});
    model_.setOpenObject(id);
    model_.setStep(Step::edit);
}

void SortState::groupSelectionAsAngles(std::optional<qint64> hero) {
    const std::vector<qint64> ids = selectionInGridOrder(model_);
    if (ids.size() < 2)
        return;
    try {
        const qint64 chosen = groupAsAngles(model_.library().catalog(), ids, hero);
        // The rows have to be read again after the grouping before the chosen card is selected. An
        // exception from any of these steps ends up as the model's failure message.
        model_.reload();
        model_.setSelection({chosen});
    } catch (const std::exception& error) {
        model_.setFailure(QStringLiteral("Not treated as angles: ") + QString::fromUtf8(error.what()));
    }
}

void SortState::promptCullingNote() {
    const std::vector<qint64> ids = selectionInGridOrder(model_);
    if (ids.empty())
        return;
    WindowState::of(model_).setNamePrompt(NamePrompt(NamePrompts::CullingNote{ids, QString()}));
}

} // namespace tessarin
