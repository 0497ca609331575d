/*
 * Applies changes of step, query and view switches to the shared grid and sort view state. The
 * query and view setters that reload remember the old value, publish the new one and reload only
 * on a real difference, so setting the same value again costs no reload. `setSimilar` publishes
 * without reloading and leaves that to its caller. A change of order also ends a likeness sort and
 * may switch the at-scale view on or off.
 */
#include "TessarinUI/Model/AppModel.h"

#include "TessarinUI/Capture/CaptureStepState.h"
#include "TessarinUI/Export/ExportStepState.h"
#include "TessarinUI/Model/ModelState.h"
#include "TessarinUI/Sidebar/SidebarState.h"

namespace tessarin {

namespace {

bool isSizeOrder(CardQuery::Order order) {
    return order == CardQuery::Order::width || order == CardQuery::Order::height;
}

} // namespace

void AppModel::setStep(Step step) {
    const Step was = grid_->step;
    publish(Field::step, grid_->step, step);
    if (step == was)
        return;
    // The export scope is chosen afresh on each arrival at the step: everything when nothing is
    // selected, otherwise the selection.
    if (step == Step::export_)
        publish(Field::exportScope, export_->exportScope,
                grid_->selection.empty() ? ExportScope::all : ExportScope::selection);
    if (step == Step::capture)
        loadCaptureStrip();
    // Leaving capture drops both images, so neither is left on show or held in memory by this
    // state.
    if (was == Step::capture) {
        publish(Field::capturePreview, capture_->capturePreview, std::optional<QImage>());
        publish(Field::captureAidLayer, capture_->captureAidLayer, std::optional<QImage>());
    }
}

void AppModel::setQuery(const CardQuery& query) {
    const CardQuery was = grid_->query;
    publish(Field::query, grid_->query, query);
    if (query == was)
        return;
    // Both queries are compared with their filters cleared, so a change of filters alone leaves
    // the map open and any other difference closes it.
    if (!(query.clearingFilters() == was.clearingFilters()))
        publish(Field::mapOpen, sidebar_->mapOpen, false);
    // A new order replaces the likeness order. This happens before the reload below, which would
    // otherwise still see the old scores.
    if (query.order != was.order) {
        publish(Field::similar, sortView_->similar, std::optional<SimilarState>());
        sizeOrderShowsScale(query.order, was.order);
    }
    reload();
}

void AppModel::setCleanView(bool on) {
    const bool was = sortView_->cleanView;
    publish(Field::cleanView, sortView_->cleanView, on);
    if (on != was)
        reload();
}

void AppModel::setAtScale(bool on) {
    const bool was = sortView_->atScale;
    publish(Field::atScale, sortView_->atScale, on);
    if (on != was)
        reload();
}

void AppModel::setOrderReversed(bool on) {
    const bool was = sortView_->orderReversed;
    publish(Field::orderReversed, sortView_->orderReversed, on);
    if (on != was)
        reload();
}

void AppModel::setTightness(Similarity::Tightness tightness) {
    const Similarity::Tightness was = sortView_->tightness;
    publish(Field::tightness, sortView_->tightness, tightness);
    // Tightness matters only to a likeness sort; without one the value is stored and the grid left
    // alone.
    if (tightness != was && sortView_->similar)
        reload();
}

void AppModel::setSimilar(std::optional<SimilarState> similar) {
    publish(Field::similar, sortView_->similar, std::move(similar));
}

void AppModel::clearSimilar() {
    setSimilar(std::nullopt);
    reload();
}

// Sorting by width or height turns on clean view and at-scale, and leaving that order turns them
// off again only if they were turned on here. Going from width to height finds both on and returns
// early, with the flag still set. If the user had both on beforehand, the flag stays unset and
// they survive the change.
void AppModel::sizeOrderShowsScale(CardQuery::Order order, CardQuery::Order was) {
    if (isSizeOrder(order)) {
        if (sortView_->cleanView && sortView_->atScale)
            return;
        grid_->scaleFromSizeOrder = true;
        setCleanView(true);
        setAtScale(true);
    } else if (isSizeOrder(was) && grid_->scaleFromSizeOrder) {
        grid_->scaleFromSizeOrder = false;
        setAtScale(false);
        setCleanView(false);
    }
}

void AppModel::clearFilters() {
    setQuery(grid_->query.clearingFilters());
}

// Keeps where the user is (folder, recent hours, reference cards) and returns the rest of the sort
// view to its defaults.
void AppModel::resetSortView() {
    CardQuery fresh;
    fresh.folderID = grid_->query.folderID;
    fresh.recentHours = grid_->query.recentHours;
    fresh.referenceCards = grid_->query.referenceCards;
    setQuery(fresh);
    clearSimilar();
    // Comes after the likeness sort is cleared, so this change does not trigger a reload of its
    // own.
    setTightness(Similarity::Tightness::standout);
    setOrderReversed(false);
    setAtScale(false);
    setCleanView(false);
    publish(Field::padScale, sortView_->padScale, 1.0);
    setTileSize(defaultTileSize);
    grid_->scaleFromSizeOrder = false;
}

// The defaults tested here must agree with those `resetSortView` restores, or the view would still
// count as changed after a reset.
bool AppModel::sortViewChanged() const {
    const CardQuery& q = grid_->query;
    const SortViewState& v = *sortView_;
    return q.isFiltered() || q.order != CardQuery::Order::newest || q.colorSpan != CardQuery().colorSpan ||
           v.similar.has_value() || v.tightness != Similarity::Tightness::standout || v.orderReversed ||
           v.cleanView || v.atScale || v.padScale != 1 || grid_->tileSize != defaultTileSize;
}

// The first match wins: reference cards, then a place, then a folder. A folder id that is not in
// the loaded list falls back to a general name.
QString AppModel::folderName() const {
    const CardQuery& q = grid_->query;
    if (q.referenceCards)
        return QStringLiteral("Reference cards");
    if (q.placeID)
        return QStringLiteral("Place");
    if (q.folderID) {
        for (const FolderSummary& folder : grid_->folders)
            if (folder.id == *q.folderID)
                return folder.name;
        return QStringLiteral("Collection");
    }
    return QStringLiteral("All objects");
}

// An object already in the selection keeps the whole selection, so an action on it can apply to
// all; any other object becomes the only one selected.
void AppModel::target(qint64 objectId) {
    if (!grid_->selection.count(objectId))
        setSelection({objectId});
}

} // namespace tessarin
