#include "TessarinUI/Model/Places/MapState.h"

#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/ModelTypes.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

namespace tessarin {

void MapState::subscribe() {
    SortModel& sort = model_.part<SortModel>();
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
    setMapFolder(std::move(folder));
    model_.part<WindowState>().setStep(Step::sort);
    setMapOpen(true);
}

void MapState::showInSort(qint64 objectId) {
    SortModel& sort = model_.part<SortModel>();
    CardQuery query = sort.grid().query;
    query.folderID = mapFolder_ ? std::optional<qint64>(mapFolder_->id) : std::nullopt;
    sort.setQuery(query);
    setMapOpen(false);
    sort.whenRead([&sort, objectId] { sort.setSelection({objectId}); });
}

CardQuery MapState::mapQuery() const {
    CardQuery query = model_.part<SortModel>().grid().query;
    query.folderID = mapFolder_ ? std::optional<qint64>(mapFolder_->id) : std::nullopt;
    return query;
}

} // namespace tessarin
