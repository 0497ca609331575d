/*
 * Reads the grid's cards, groups, folders and counts from the catalog and publishes them to the
 * model, either at once or through a background job. Every read takes a new generation number, so
 * a background read that was overtaken, or whose query has changed since, is dropped when it comes
 * back. A read that succeeds goes through apply, and waiting follow-up actions run after success
 * or failure. Between full reads single cards can be patched, and a background availability check
 * may set off another read.
 */
#include "TessarinUI/Model/AppModel.h"

#include "TessarinCatalog/Availability.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/Objects/ObjectCards.h"
#include "TessarinUI/Measure/MeasureStepState.h"
#include "TessarinUI/Model/ModelState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <algorithm>

namespace tessarin {

namespace {

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

const QString unreadCatalog = QStringLiteral("The catalog could not be read: ");

} // namespace

void AppModel::reload(std::function<void()> then) {
    // Queued before the read starts, because readAtOnce runs the queue before it returns.
    if (then)
        reading_->afterGridRead.push_back(std::move(then));
    // The size compared is the library count of the last applied read, set in apply.
    if (reading_->objectsToRead < reading_->backgroundReadsFrom)
        readAtOnce();
    else
        readInBackground();
}

void AppModel::reloadInBackground() {
    readInBackground();
}

void AppModel::readAtOnce() {
    // The new number makes a background read still under way drop its result, so its handle is let
    // go here too.
    ++reading_->reloadGeneration;
    reading_->gridRead.reset();
    checkAvailabilitySoon();
    try {
        apply(readGrid(library_->catalog(), grid_->query, sortView_->cleanView && sortView_->atScale), true);
    } catch (const std::exception& error) {
        setFailure(unreadCatalog + errorText(error));
    }
    reading_->patchedDuringRead.clear();
    runAfterRead();
}

void AppModel::readInBackground() {
    const qint64 generation = ++reading_->reloadGeneration;
    checkAvailabilitySoon();
    const std::shared_ptr<TessarinLibrary> library = library_;
    const CardQuery query = grid_->query;
    const bool scale = sortView_->cleanView && sortView_->atScale;
    // Tells at the end whether the failure on show is still the one from the start. That one is
    // cleared by a good read, while a different one set meanwhile is left standing.
    const std::optional<QString> failureBefore = grid_->failure;
    reading_->gridRead = inBackground([this, library, query, scale, generation, failureBefore] {
        std::optional<GridRead> read;
        std::optional<QString> error;
        try {
            read = readGrid(library->catalog(), query, scale);
        } catch (const std::exception& e) {
            error = errorText(e);
        }
        return std::function<void()>(
            [this, read = std::move(read), error, query, generation, failureBefore]() mutable {
                // An overtaken read is dropped; its handle stays so that `reloaded` can tell.
                if (reading_->reloadGeneration != generation || !(grid_->query == query))
                    return;
                reading_->gridRead.reset();
                if (error)
                    setFailure(unreadCatalog + *error);
                else
                    apply(std::move(*read), grid_->failure == failureBefore);
                std::set<qint64> patched;
                // These cards may have been read before they changed, so they are fetched once
                // more on top of the new grid.
                std::swap(patched, reading_->patchedDuringRead);
                if (!patched.empty())
                    refreshCards(std::vector<qint64>(patched.begin(), patched.end()), {});
                runAfterRead();
            });
    });
}

// Handles events in turns of up to 20 ms until no read is pending. A read that replaces the
// awaited one is waited for in turn, on the same clock, so the timeout covers them all.
bool AppModel::reloaded(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (reading_->gridRead) {
        const std::shared_ptr<ModelTask> awaited = reading_->gridRead;
        while (!awaited->finished) {
            if (clock.elapsed() > timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // Without this return the outer loop would turn forever on a dropped read, which has
        // finished but still holds its handle.
        if (reading_->gridRead == awaited)
            return true;
    }
    return true;
}

void AppModel::runAfterRead() {
    std::vector<std::function<void()>> actions;
    // An action may call reload and queue another one. Swapping first keeps that out of the list
    // being walked and leaves it for its own read.
    std::swap(actions, reading_->afterGridRead);
    for (const auto& action : actions)
        action();
}

void AppModel::publishCards(std::vector<ObjectCard> cards) {
    publish(Field::cards, grid_->cards, std::move(cards));
    grid_->cardIndexKept.reset();
}

void AppModel::apply(GridRead read, bool clearingFailure) {
    std::vector<ObjectCard> cards = std::move(read.cards);
    if (sortView_->similar)
        cards = orderBySimilarity(cards, *sortView_->similar, sortView_->tightness);
    if (sortView_->orderReversed)
        std::reverse(cards.begin(), cards.end());
    publishCards(std::move(cards));

    publish(Field::scaleInfo, sortView_->scaleInfo, std::move(read.scaleInfo));
    ++sortView_->scaleRevision;

    std::map<qint64, FragmentGroup> groups;
    for (FragmentGroup& group : read.groups)
        groups.emplace(group.id, std::move(group));
    publish(Field::groups, grid_->groups, std::move(groups));
    publish(Field::rows, grid_->rows, layout(grid_->cards, grid_->groups));
    if (grid_->openGroupID && !grid_->groups.count(*grid_->openGroupID))
        setOpenGroupID(std::nullopt);

    publish(Field::folders, grid_->folders, std::move(read.folders));
    publish(Field::libraryCount, grid_->libraryCount, read.libraryCount);
    reading_->objectsToRead = read.libraryCount;
    publish(Field::recentCount, grid_->recentCount, read.recentCount);
    publish(Field::referenceCardPhotographCount, grid_->referenceCardPhotographCount,
            read.referenceCardPhotographCount);
    publish(Field::referenceCardSources, grid_->referenceCardSources, std::move(read.referenceCardSources));

    std::set<qint64> kept;
    for (const ObjectCard& card : grid_->cards)
        if (grid_->selection.count(card.id))
            kept.insert(card.id);
    setSelection(std::move(kept));
    if (clearingFailure)
        setFailure(std::nullopt);
}

void AppModel::refreshCards(const std::vector<qint64>& ids, const std::set<CardQuery::Order>& reordering) {
    if (ids.empty())
        return;
    // A patch replaces cards where they stand and cannot move them, so a change that touches the
    // order in use needs a full read.
    if (reordering.count(grid_->query.order)) {
        reload();
        return;
    }
    if (reading_->gridRead)
        reading_->patchedDuringRead.insert(ids.begin(), ids.end());
    std::vector<ObjectCard> fresh;
    try {
        fresh = tessarin::cards(library_->catalog(), grid_->query, ids);
    } catch (const std::exception& error) {
        setFailure(unreadCatalog + errorText(error));
        return;
    }
    // One pass over the grid, so a patch never builds the whole card index.
    const std::set<qint64> patched(ids.begin(), ids.end());
    std::set<qint64> shown;
    for (const ObjectCard& card : grid_->cards)
        if (patched.count(card.id))
            shown.insert(card.id);
    // A card read back but not on the grid has no known place there, so the whole grid is read
    // again.
    for (const ObjectCard& card : fresh)
        if (!shown.count(card.id)) {
            reload();
            return;
        }
    std::map<qint64, const ObjectCard*> byId;
    for (const ObjectCard& card : fresh)
        byId.emplace(card.id, &card);
    // With cards 1, 2 and 3 on the grid, ids 2 and 3 patched and only 2 read back, next holds 1
    // and the new 2; card 3 drops out.
    std::vector<ObjectCard> next;
    next.reserve(grid_->cards.size());
    for (const ObjectCard& card : grid_->cards) {
        if (!patched.count(card.id)) {
            next.push_back(card);
        } else if (const auto found = byId.find(card.id); found != byId.end()) {
            next.push_back(*found->second);
        }
    }
    // Patching only replaces or removes cards, so an equal size means that no id left and the
    // selection still holds.
    const bool countChanged = next.size() != grid_->cards.size();
    publishCards(std::move(next));
    publish(Field::rows, grid_->rows, layout(grid_->cards, grid_->groups));
    if (countChanged) {
        std::set<qint64> kept;
        for (const ObjectCard& card : grid_->cards)
            if (grid_->selection.count(card.id))
                kept.insert(card.id);
        setSelection(std::move(kept));
    }
}

// Built on first use and kept until publishCards resets it, so the reference must not be held
// across a change of cards.
const std::map<qint64, ObjectCard>& AppModel::cardIndex() {
    if (!grid_->cardIndexKept) {
        std::map<qint64, ObjectCard> index;
        for (const ObjectCard& card : grid_->cards)
            index.emplace(card.id, card); // the first card of an id wins
        grid_->cardIndexKept = std::move(index);
    }
    return *grid_->cardIndexKept;
}

void AppModel::checkAvailabilitySoon() {
    if (reading_->availabilityWork)
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Counted from the start of the last check: after exactly 4000 ms it is still too early, after
    // 4001 ms a new one starts.
    if (reading_->availabilityCheckedAt.msecsTo(now) <= 4000)
        return;
    reading_->availabilityCheckedAt = now;
    const std::shared_ptr<TessarinLibrary> library = library_;
    reading_->availabilityWork = inBackground([this, library] {
        qint64 changed = 0;
        try {
            changed = refreshAvailability(library->catalog()).changed;
        } catch (const std::exception&) {
        }
        return std::function<void()>([this, changed] {
            // Runs even when the check threw, with changed still 0: pictures are requeued, but the
            // grid is not read again.
            reading_->availabilityWork.reset();
            requeueDisplayPicturesOnline();
            if (changed > 0)
                readInBackground();
        });
    });
}

void AppModel::requeueDisplayPicturesOnline() {
    std::vector<qint64> online;
    for (qint64 id : measure_->displayPicturesOffline) {
        try {
            const auto path = originalPath(library_->catalog(), id);
            if (path && QFileInfo::exists(*path))
                online.push_back(id);
        } catch (const std::exception&) {
        }
    }
    if (online.empty())
        return;
    // Moved in a second pass, because erasing from the set while walking it would break the loop.
    for (qint64 id : online) {
        measure_->displayPicturesOffline.erase(id);
        measure_->displayPicturesPending.insert(id);
    }
    runDisplayPictures();
}

} // namespace tessarin
