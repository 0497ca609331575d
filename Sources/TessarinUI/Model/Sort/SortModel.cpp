/*
 * Keeps the sort grid's query, selection and view settings, and decides for each change whether
 * the grid has to be read again. Setters store their value through `set`; where the value shapes
 * the cards or their order, a `reload` follows and `apply` brings the result back into `grid_` and
 * `sortView_`. Catalogue writes come in through the subscription and end in a reload or in a patch
 * of the touched cards. `start` estimates the library's size before its first reload, because that
 * number picks between a read at once and one in the background.
 */
#include "TessarinUI/Model/Sort/SortModel.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/CatalogCounts.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sidebar/PlacesModel.h"

namespace tessarin {

namespace {

bool isSizeOrder(CardQuery::Order order) {
    return order == CardQuery::Order::width || order == CardQuery::Order::height;
}

} // namespace

SortModel::SortModel(AppModel& model) : ModelPart(model) {}

void SortModel::subscribe() {
    connect(&model_.part<CatalogChanges>(), &CatalogChanges::written, this,
            [this](const ChangeSet& changes) { catalogWritten(changes); });
}

void SortModel::start() {
    try {
        // The estimate decides how the first read runs; `apply` then puts the real library count
        // in its place.
        reading_.objectsToRead = objectCountCeiling(model_.library().catalog());
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The catalogue's size could not be read:" << error.what();
        // Zero lies below the background threshold, so the grid is read at once and a failure of
        // that read reaches the notices.
        reading_.objectsToRead = 0;
    }
    reload();
}

NoticeModel& SortModel::notices() const {
    return model_.part<NoticeModel>();
}

// Only the touched cards are read again, unless the change moves cards between places in the
// grid, or out of it.
void SortModel::catalogWritten(const ChangeSet& changes) {
    const Changes what = changes.what;
    if (what & (Change::grouping | Change::membership | Change::presence)) {
        reload();
        return;
    }
    // Scale facts come with a whole read, not with a patch, so a new measurement needs the full
    // reload while the grid is at scale.
    if ((what & Change::measure) && sortView_.cleanView && sortView_.atScale) {
        reload();
        return;
    }
    // The orders whose sort key this write touched. After a rating write, a grid ordered by rating
    // is read again, while one ordered by newest has its cards patched.
    std::set<CardQuery::Order> reordering;
    if (what & Change::name)
        reordering.insert(CardQuery::Order::name);
    if (what & Change::rating)
        reordering.insert(CardQuery::Order::rating);
    if (what & Change::flag)
        reordering.insert(CardQuery::Order::flag);
    if (what & Change::colorLabel)
        reordering.insert(CardQuery::Order::color);
    if (what & Change::measure)
        reordering.insert({CardQuery::Order::width, CardQuery::Order::height});
    refreshCards(changes.ids, reordering);
}

void SortModel::setSelection(std::set<qint64> selection) {
    set(Field::selection, grid_.selection, std::move(selection));
}

void SortModel::setTileSize(double size) {
    set(Field::tileSize, grid_.tileSize, size);
}

void SortModel::setOpenGroupID(std::optional<qint64> id) {
    set(Field::openGroupID, grid_.openGroupID, id);
}

void SortModel::setOpenObject(std::optional<qint64> id) {
    set(Field::openObject, grid_.openObject, id);
}

void SortModel::setQuery(const CardQuery& query) {
    // Copied first, because `set` overwrites the query and the old order is still compared below.
    const CardQuery was = grid_.query;
    if (!set(Field::query, grid_.query, query))
        return;
    // Likeness is dropped before the reload, or `apply` would sort the newly ordered cards by
    // likeness again.
    if (query.order != was.order) {
        setSimilar(std::nullopt);
        sizeOrderShowsScale(query.order, was.order);
    }
    reload();
}

void SortModel::setCleanView(bool on) {
    if (set(Field::cleanView, sortView_.cleanView, on))
        reload();
}

void SortModel::setAtScale(bool on) {
    if (set(Field::atScale, sortView_.atScale, on))
        reload();
}

void SortModel::setPadScale(double pad) {
    set(Field::padScale, sortView_.padScale, pad);
}

void SortModel::setOrderReversed(bool on) {
    if (set(Field::orderReversed, sortView_.orderReversed, on))
        reload();
}

void SortModel::setTightness(Similarity::Tightness tightness) {
    // Tightness matters to a read only while a likeness order is set; otherwise it is just stored
    // for later.
    if (set(Field::tightness, sortView_.tightness, tightness) && sortView_.similar)
        reload();
}

// Does not reload: the cards keep their places until the caller reads the grid again, as
// `clearSimilar` does.
void SortModel::setSimilar(std::optional<SimilarState> similar) {
    set(Field::similar, sortView_.similar, std::move(similar));
}

void SortModel::clearSimilar() {
    setSimilar(std::nullopt);
    reload();
}

// Ordering by width or height turns the at-scale view on, and leaving those orders turns it off
// again if it was turned on here. From newest to width sets the flag and both views; width to
// height returns early with the flag kept; height to newest then clears all three.
void SortModel::sizeOrderShowsScale(CardQuery::Order order, CardQuery::Order was) {
    if (isSizeOrder(order)) {
        // A view that was already at scale leaves the flag unset, so it survives the change back
        // to another order.
        if (sortView_.cleanView && sortView_.atScale)
            return;
        grid_.scaleFromSizeOrder = true;
        setCleanView(true);
        setAtScale(true);
    } else if (isSizeOrder(was) && grid_.scaleFromSizeOrder) {
        grid_.scaleFromSizeOrder = false;
        setAtScale(false);
        setCleanView(false);
    }
}

void SortModel::clearFilters() {
    setQuery(grid_.query.clearingFilters());
}

void SortModel::resetSortView() {
    CardQuery fresh;
    fresh.folderID = grid_.query.folderID;
    fresh.recentHours = grid_.query.recentHours;
    fresh.referenceCards = grid_.query.referenceCards;
    // The query goes first, so the reloads started by the setters below already read the fresh
    // one.
    setQuery(fresh);
    clearSimilar();
    setTightness(Similarity::Tightness::standout);
    setOrderReversed(false);
    setAtScale(false);
    setCleanView(false);
    setPadScale(1.0);
    setTileSize(defaultTileSize);
    grid_.scaleFromSizeOrder = false;
}

bool SortModel::sortViewChanged() const {
    const CardQuery& q = grid_.query;
    const SortViewState& v = sortView_;
    return q.isFiltered() || q.order != CardQuery::Order::newest || q.colorSpan != CardQuery().colorSpan ||
           v.similar.has_value() || v.tightness != Similarity::Tightness::standout || v.orderReversed ||
           v.cleanView || v.atScale || v.padScale != 1 || grid_.tileSize != defaultTileSize;
}

QString SortModel::folderName() const {
    const CardQuery& q = grid_.query;
    if (q.referenceCards)
        return QStringLiteral("Reference cards");
    if (q.placeID) {
        for (const Place& place : model_.part<PlacesModel>().places())
            if (place.id == *q.placeID)
                return place.name;
        // Reached when the id is not among the known places; the collection branch below has the
        // same fallback, for instance before the first read has filled the folders.
        return QStringLiteral("Place");
    }
    if (q.folderID) {
        for (const FolderSummary& folder : grid_.folders)
            if (folder.id == *q.folderID)
                return folder.name;
        return QStringLiteral("Collection");
    }
    return QStringLiteral("All objects");
}

void SortModel::setFiltersOpen(bool open) {
    set(Field::filtersOpen, grid_.filtersOpen, open);
}

// Keeps a selection that already holds the object: with 3 and 5 selected, 5 changes nothing, while
// 7 becomes the whole selection.
void SortModel::target(qint64 objectId) {
    if (!grid_.selection.count(objectId))
        setSelection({objectId});
}

} // namespace tessarin
