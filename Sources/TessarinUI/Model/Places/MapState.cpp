/*
 * Holds whether the map is open and for which collection, and moves between the map and the Sort
 * grid. Opening sets the folder before the flag, so the collection is already right when the map
 * appears. Going back closes the map, points the grid at the collection and, once its rows are
 * read, selects the object. Each query change in the grid is compared with the last unfiltered
 * query, and a difference closes the map.
 */
#include "TessarinUI/Model/Places/MapState.h"

#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/ModelTypes.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <algorithm>

namespace tessarin {

void MapState::subscribe() {
    SortModel& sort = model_.part<SortModel>();
    // Taken at the start so that the first change has something to be compared with; against a
    // default query, a mere search could pass for a new collection.
    unfiltered_ = sort.grid().query.clearingFilters();
    connect(&sort, &SortModel::changed, this, [this](SortModel::Field field) {
        if (field == SortModel::Field::query)
            queryChanged();
    });
}

void MapState::queryChanged() {
    CardQuery unfiltered = model_.part<SortModel>().grid().query.clearingFilters();
    if (unfiltered == unfiltered_)
        return;
    unfiltered_ = std::move(unfiltered);
    setMapOpen(false);
}

void MapState::setMapOpen(bool open) {
    store(&MapState::changed, Field::mapOpen, mapOpen_, open);
}

void MapState::setMapFolder(std::optional<Folder> folder) {
    store(&MapState::changed, Field::mapFolder, mapFolder_, std::move(folder));
}

void MapState::openMap(std::optional<Folder> folder) {
    WindowState& window = model_.part<WindowState>();
    window.setStep(Step::sort);
    window.setGalleryOpen(false);
    setMapFolder(std::move(folder));
    setMapOpen(true);
}

void MapState::showInSort(qint64 objectId) {
    SortModel& sort = model_.part<SortModel>();
    CardQuery target = sort.grid().query;
    target.folderID = mapFolder_ ? std::optional<qint64>(mapFolder_->id) : std::nullopt;
    target.placeID.reset();
    target.recentHours.reset();
    target.referenceCards = false;
    // Closed here because queryChanged does it only when the unfiltered query differs; with the
    // grid already at this collection the map would stay open.
    setMapOpen(false);
    sort.setQuery(target);
    sort.whenRead([this, objectId] { land(objectId, true); });
}

void MapState::land(qint64 objectId, bool mayClearFilters) {
    SortModel& sort = model_.part<SortModel>();
    for (const GridRow& row : sort.grid().rows) {
        const FragmentGroup* group = row.group();
        const bool shows =
            group ? std::any_of(group->members.begin(), group->members.end(),
                                [objectId](const FragmentMember& member) { return member.id == objectId; })
                  : row.card()->id == objectId;
        if (!shows)
            continue;
        SortState& state = model_.part<SortState>();
        state.select(objectId, false, false);
        state.sortReturn = SortState::Return{row.id(), -24};
        state.setScrollTarget(row.id());
        return;
    }
    // Hidden by the grid's filters: show everything in that scope and look once more.
    if (!mayClearFilters || !sort.grid().query.isFiltered())
        return;
    // The second look passes false, so an object that is in neither list ends the search instead
    // of repeating it.
    sort.setQuery(sort.grid().query.clearingFilters());
    sort.whenRead([this, objectId] { land(objectId, false); });
}

CardQuery MapState::mapQuery() const {
    const CardQuery& grid = model_.part<SortModel>().grid().query;
    // Starts from an empty query, so the grid's place, recent hours and order do not reach the
    // map.
    CardQuery query;
    query.folderID = mapFolder_ ? std::optional<qint64>(mapFolder_->id) : std::nullopt;
    query.search = grid.search;
    query.flags = grid.flags;
    query.minRating = grid.minRating;
    query.labelFilter = grid.labelFilter;
    query.colorQuery = grid.colorQuery;
    query.colorSpan = grid.colorSpan;
    return query;
}

} // namespace tessarin
