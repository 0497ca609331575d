/*
 * Runs the sheet that shows the views of one object, and the actions started from it.
 * `openAnglesID` says whose sheet is open and `openAngles` holds what was read for it;
 * `showAngles` sets the first and `refreshAngles` derives the second. Actions write to the
 * catalogue first and then announce the change, which makes the grid read itself again.
 */
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"

namespace tessarin {

// Stores the id without comparing it with the old one, so showing the same object again still
// signals and reads its views afresh. `chooseHero` relies on this when the new hero is already the
// open id.
void SortModel::showAngles(std::optional<qint64> objectId) {
    sortView_.openAnglesID = objectId;
    emit changed(Field::openAnglesID);
    touch();
    refreshAngles();
}

void SortModel::refreshAngles() {
    if (!sortView_.openAnglesID) {
        set(Field::openAngles, sortView_.openAngles, std::optional<ObjectAngles>());
        return;
    }
    try {
        ObjectAngles read = angles(model_.library().catalog(), *sortView_.openAnglesID);
        if (read.views.size() > 1) {
            set(Field::openAngles, sortView_.openAngles, std::optional(std::move(read)));
            return;
        }
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The views of the object were not read:" << error.what();
    }
    set(Field::openAngles, sortView_.openAngles, std::optional<ObjectAngles>());
    // Calls back into this method once, now without an id, so the branch at the top ends it. Both
    // a failed read and an object with a single view come here.
    showAngles(std::nullopt);
}

void SortModel::chooseHero(qint64 viewId) {
    try {
        setHero(model_.library().catalog(), viewId);
    } catch (const std::exception& error) {
        notices().setFailure("The picture was not changed: " + QString::fromUtf8(error.what()));
        return;
    }
    model_.part<CatalogChanges>().announce({{viewId}, Change::grouping});
    if (sortView_.openAnglesID)
        showAngles(viewId);
}

void SortModel::detachView(qint64 viewId) {
    try {
        detachAngle(model_.library().catalog(), viewId);
        model_.part<CatalogChanges>().announce({{viewId}, Change::grouping});
    } catch (const std::exception& error) {
        notices().setFailure("The view was not taken out: " + QString::fromUtf8(error.what()));
    }
    // Runs after a failure too, so the sheet shows what the catalogue holds. Taking one of two
    // views out leaves one, which closes the sheet.
    refreshAngles();
}

void SortModel::collectionFromAngles() {
    if (!sortView_.openAngles || sortView_.openAngles->views.empty())
        return;
    const ObjectAngles group = *sortView_.openAngles;
    std::vector<qint64> ids;
    for (const AngleView& view : group.views)
        ids.push_back(view.id);
    qint64 folder = 0;
    try {
        folder = createFolder(model_.library().catalog(), group.views.front().filename, std::nullopt);
        addToFolder(model_.library().catalog(), folder, ids);
    } catch (const std::exception& error) {
        notices().setFailure("No collection was made: " + QString::fromUtf8(error.what()));
        return;
    }
    showAngles(std::nullopt);
    model_.part<CatalogChanges>().announce({ids, Change::membership});
    // Only the folder differs from the current query, so `setQuery` sees the same order and leaves
    // a likeness order in place.
    CardQuery query = grid_.query;
    query.folderID = folder;
    setQuery(query);
    reload();
}

void SortModel::openView(qint64 objectId) {
    showAngles(std::nullopt);
    model_.part<SortState>().open(objectId);
}

} // namespace tessarin
