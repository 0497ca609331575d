/*
 * Reads the grid from the catalogue, on the spot or in the background, and publishes the result to
 * `grid_`. Each read takes a new `reloadGeneration`, and a background result is applied only if
 * its generation and query are still current. `apply` publishes cards, then groups, then the rows
 * laid out from both, then trims the selection. Single edits go through `refreshCards`, which
 * tries a patch in place, then a rebuilt card list, then a whole reload. Background work gets
 * copies of its inputs, and its results are applied by the second callback.
 */
#include "TessarinUI/Model/Sort/SortModel.h"

#include "TessarinCatalog/Availability.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/Objects/ObjectCards.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <algorithm>

namespace tessarin {

namespace {

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

const QString unreadCatalog = QStringLiteral("The catalog could not be read: ");

// The cards of a large library's first screen, with room to spare for a tall window.
constexpr int firstPageCards = 200;

} // namespace

void SortModel::reload(std::function<void()> then) {
    // Queued before the path is chosen, as both kinds of read end by running the queue. An action
    // waiting for an overtaken read runs after the one that replaced it.
    if (then)
        reading_.afterGridRead.push_back(std::move(then));
    // With the default threshold, 4999 objects are read at once and 5000 in the background.
    if (reading_.objectsToRead < reading_.backgroundReadsFrom)
        readAtOnce();
    else
        readInBackground();
}

void SortModel::reloadInBackground() {
    readInBackground();
}

void SortModel::readAtOnce() {
    // The new number makes a background read still under way drop its result, and letting go of
    // its handle stops `reloaded` from waiting for it.
    ++reading_.reloadGeneration;
    reading_.gridRead.reset();
    checkAvailabilitySoon();
    try {
        apply(readGrid(model_.library().catalog(), grid_.query, sortView_.cleanView && sortView_.atScale),
              true);
    } catch (const std::exception& error) {
        notices().setFailure(unreadCatalog + errorText(error));
    }
    // These ids were kept for a background read that has just been abandoned, so nobody will ask
    // for them again.
    reading_.patchedDuringRead.clear();
    // Runs after a failed read too, so waiting actions cannot count on new cards.
    runAfterRead();
}

void SortModel::readInBackground() {
    const qint64 generation = ++reading_.reloadGeneration;
    checkAvailabilitySoon();
    if (grid_.cards.empty())
        showFirstPage(generation);
    // The worker shares ownership of the library, which therefore outlives the read, and works on
    // copies of the query and scale, since the members may change meanwhile.
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    const CardQuery query = grid_.query;
    const bool scale = sortView_.cleanView && sortView_.atScale;
    // Compared again when the read lands: a success clears the notice only if it is still the
    // same, so a failure reported during the read stays visible.
    const std::optional<QString> failureBefore = notices().failure();
    struct Outcome {
        std::optional<GridRead> read;
        std::optional<QString> error;
    };
    reading_.gridRead = runInBackground(
        this,
        [library, query, scale] {
            Outcome outcome;
            try {
                outcome.read = readGrid(library->catalog(), query, scale);
            } catch (const std::exception& e) {
                outcome.error = errorText(e);
            }
            return outcome;
        },
        [this, query, generation, failureBefore](Outcome outcome) {
            // An overtaken read is dropped; its handle stays so that `reloaded` can tell.
            if (reading_.reloadGeneration != generation || !(grid_.query == query))
                return;
            // Let go before applying, so that code reacting to `gridApplied` finds no read under
            // way and its `whenRead` runs at once.
            reading_.gridRead.reset();
            if (outcome.error)
                notices().setFailure(unreadCatalog + *outcome.error);
            else
                apply(std::move(*outcome.read), notices().failure() == failureBefore);
            // Cards written while the worker was reading may have come back in their old state, so
            // they are read once more. The set is emptied first because `refreshCards` can start
            // another read that fills it anew.
            std::set<qint64> patched;
            std::swap(patched, reading_.patchedDuringRead);
            if (!patched.empty())
                refreshCards(std::vector<qint64>(patched.begin(), patched.end()), {});
            runAfterRead();
        });
}

// An empty grid shows the first cards in its order, read through the order's index, until the whole
// read replaces them; the selection, counts and groups wait for the whole read.
void SortModel::showFirstPage(qint64 generation) {
    // The first cards by the query's order are the wrong ones here: a reversed grid of 6000 begins
    // with the 6000th card, and likeness needs all the cards to rank them.
    if (sortView_.similar || sortView_.orderReversed)
        return;
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    const CardQuery query = grid_.query;
    runInBackground(
        this,
        [library, query] {
            std::optional<std::vector<ObjectCard>> page;
            try {
                page = cards(library->catalog(), query, std::nullopt, firstPageCards);
            } catch (const std::exception&) {
                // The whole read meets the same failure and reports it.
            }
            return page;
        },
        [this, generation](std::optional<std::vector<ObjectCard>> page) {
            // The page is shown only while the whole read is still out and the grid still empty;
            // otherwise it would replace a complete grid with 200 cards.
            if (!page || reading_.reloadGeneration != generation || !reading_.gridRead ||
                !grid_.cards.empty())
                return;
            publishCards(std::move(*page));
            publishRows(layout(grid_.cards, grid_.groups));
        });
}

// Unlike `reload`, starts no read of its own.
void SortModel::whenRead(std::function<void()> then) {
    if (reading_.gridRead)
        reading_.afterGridRead.push_back(std::move(then));
    else
        then();
}

bool SortModel::reloaded(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (reading_.gridRead) {
        // Holds on to the handle, because the callbacks run by `processEvents` may reset the
        // member or put a newer read there.
        const BackgroundJob awaited = reading_.gridRead;
        while (!awaited->finished) {
            if (clock.elapsed() > timeoutMs)
                return false;
            // Other slots run inside this call, so the model may have changed by the time it
            // returns. The timeout is checked between these slices of up to 20 ms.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // A finished read that still sits in the member was overtaken and dropped with no later
        // one in its place, so nothing is left to wait for. Otherwise the loop goes on with the
        // newer read, or ends.
        if (reading_.gridRead == awaited)
            return true;
    }
    return true;
}

void SortModel::runAfterRead() {
    std::vector<std::function<void()>> actions;
    // Swapped out first, so an action that queues another one adds to the next read's list and not
    // to the vector being walked.
    std::swap(actions, reading_.afterGridRead);
    for (const auto& action : actions)
        action();
}

void SortModel::publishCards(std::vector<ObjectCard> cards) {
    // The index by id and the kept places describe the old vector, so both go with it.
    if (set(Field::cards, grid_.cards, std::move(cards))) {
        grid_.cardIndexKept.reset();
        placesKept_.reset();
    }
}

void SortModel::publishRows(std::vector<GridRow> rows) {
    if (set(Field::rows, grid_.rows, std::move(rows)))
        placesKept_.reset();
}

// Replaces the cards of `ids`, and their cells, where they stand, without copying or laying out the
// grid: one card's edit then costs the same in any library. Answers false, changing nothing, when the
// edit may move a cell: a card that is not shown, one that left the grid, one whose fragment group
// changed or that a group tile stands for.
bool SortModel::patchInPlace(const std::vector<qint64>& ids, const std::vector<ObjectCard>& fresh) {
    if (!placesKept_) {
        // Built on the first patch and kept for the later ones. A group tile takes a cell but no
        // card, so the two positions can differ: with the rows tile, 10, 20 and the cards 10, 20,
        // card 20 has place 1 among the cards and 2 among the rows.
        CardPlaces places;
        places.card.reserve(grid_.cards.size());
        for (size_t i = 0; i < grid_.cards.size(); ++i)
            if (!places.card.emplace(grid_.cards[i].id, i).second)
                return false; // a card shown twice: patched the long way
        places.row.reserve(grid_.rows.size());
        for (size_t i = 0; i < grid_.rows.size(); ++i)
            if (!grid_.rows[i].isGroup())
                places.row.emplace(grid_.rows[i].id(), i);
        placesKept_ = std::move(places);
    }
    const CardPlaces& places = *placesKept_;
    // True when the card has a cell of its own to replace: it has no group, its group is not known
    // here, or the group is shown as pieces.
    const auto inPieces = [&](const ObjectCard& card) {
        if (!card.fragmentGroup)
            return true;
        const auto group = grid_.groups.find(*card.fragmentGroup);
        return group == grid_.groups.end() || group->second.display == GroupDisplay::pieces;
    };
    std::unordered_map<qint64, const ObjectCard*> byId;
    for (const ObjectCard& card : fresh)
        byId.emplace(card.id, &card);
    std::vector<std::tuple<size_t, size_t, const ObjectCard*>> replaced;
    // The set removes repeated ids, so each card is replaced at most once.
    for (const qint64 id : std::set<qint64>(ids.begin(), ids.end())) {
        const auto read = byId.find(id);
        const auto card = places.card.find(id);
        // A card that is not shown but was read now belongs in the grid at a place unknown here.
        // One that is neither shown nor read needs nothing.
        if (card == places.card.end()) {
            if (read != byId.end())
                return false;
            continue;
        }
        const auto row = places.row.find(id);
        if (read == byId.end() || row == places.row.end())
            return false;
        const ObjectCard& was = grid_.cards[card->second];
        if (was.fragmentGroup != read->second->fragmentGroup || !inPieces(was))
            return false;
        // Unchanged cards are left out, so a write that alters nothing visible sends no `changed`
        // signal.
        if (!(was == *read->second))
            replaced.emplace_back(card->second, row->second, read->second);
    }
    if (replaced.empty())
        return true;
    // Writing starts once every id has passed the checks, so an early false never leaves the grid
    // half patched. Ids and positions stay the same, which keeps `placesKept_` valid.
    for (const auto& [cardAt, rowAt, card] : replaced) {
        grid_.cards[cardAt] = *card;
        grid_.rows[rowAt].payload = *card;
        if (grid_.cardIndexKept)
            (*grid_.cardIndexKept)[card->id] = *card;
    }
    // Sent by hand, because the elements were written directly and `set` never saw a new value.
    emit changed(Field::cards);
    emit changed(Field::rows);
    touch();
    return true;
}

void SortModel::keepShownSelection() {
    std::set<qint64> kept;
    for (const ObjectCard& card : grid_.cards)
        if (grid_.selection.count(card.id))
            kept.insert(card.id);
    setSelection(std::move(kept));
}

void SortModel::apply(GridRead read, bool clearingFailure) {
    std::vector<ObjectCard> cards = std::move(read.cards);
    // Likeness comes before reversing, so in a reversed grid the reference object stands last.
    if (sortView_.similar)
        cards = orderBySimilarity(cards, *sortView_.similar, sortView_.tightness);
    if (sortView_.orderReversed)
        std::reverse(cards.begin(), cards.end());
    publishCards(std::move(cards));

    set(Field::scaleInfo, sortView_.scaleInfo, std::move(read.scaleInfo));
    // Counts applied reads, even when the scale facts came back the same.
    ++sortView_.scaleRevision;

    std::map<qint64, FragmentGroup> groups;
    for (FragmentGroup& group : read.groups)
        groups.emplace(group.id, std::move(group));
    set(Field::groups, grid_.groups, std::move(groups));
    // Needs the new cards and the new groups both in place, as the rows are built from the two.
    publishRows(layout(grid_.cards, grid_.groups));
    if (grid_.openGroupID && !grid_.groups.count(*grid_.openGroupID))
        setOpenGroupID(std::nullopt);

    set(Field::folders, grid_.folders, std::move(read.folders));
    set(Field::libraryCount, grid_.libraryCount, read.libraryCount);
    // Picks the path of the next reload: a library that grew from 4990 to 5010 objects is read in
    // the background from then on.
    reading_.objectsToRead = read.libraryCount;
    set(Field::recentCount, grid_.recentCount, read.recentCount);
    set(Field::referenceCardPhotographCount, grid_.referenceCardPhotographCount,
        read.referenceCardPhotographCount);
    set(Field::referenceCardSources, grid_.referenceCardSources, std::move(read.referenceCardSources));

    // Follows the new cards, so objects that left the grid are no longer selected and a later cull
    // does not reach them.
    keepShownSelection();
    if (clearingFailure)
        notices().setFailure(std::nullopt);
    emit gridApplied();
}

void SortModel::refreshCards(const std::vector<qint64>& ids, const std::set<CardQuery::Order>& reordering) {
    if (ids.empty())
        return;
    if (reordering.count(grid_.query.order)) {
        reload();
        return;
    }
    // Noted before the cards are read, so the ids are tried again after the background read even
    // if the read below fails. The shown grid is still patched now and does not wait.
    if (reading_.gridRead)
        reading_.patchedDuringRead.insert(ids.begin(), ids.end());
    std::vector<ObjectCard> fresh;
    try {
        // Reads under the current query, so a card that no longer fits it is missing from the
        // result. That absence is how the steps below notice that it left the grid.
        fresh = tessarin::cards(model_.library().catalog(), grid_.query, ids);
    } catch (const std::exception& error) {
        notices().setFailure(unreadCatalog + errorText(error));
        return;
    }
    if (patchInPlace(ids, fresh)) {
        emit cardsPatched(ids);
        return;
    }
    // One pass over the grid, so a patch never builds the whole card index.
    const std::set<qint64> patched(ids.begin(), ids.end());
    std::set<qint64> shown;
    for (const ObjectCard& card : grid_.cards)
        if (patched.count(card.id))
            shown.insert(card.id);
    // A card read but not shown has come into the grid, and only a whole read knows its place.
    for (const ObjectCard& card : fresh)
        if (!shown.count(card.id)) {
            reload();
            return;
        }
    std::map<qint64, const ObjectCard*> byId;
    for (const ObjectCard& card : fresh)
        byId.emplace(card.id, &card);
    std::vector<ObjectCard> next;
    next.reserve(grid_.cards.size());
    // Rebuilds the list in its old order. With 10, 20 and 30 shown, 20 and 30 patched and only 30
    // read back, the next list is 10 and the new 30.
    for (const ObjectCard& card : grid_.cards) {
        if (!patched.count(card.id)) {
            next.push_back(card);
        } else if (const auto found = byId.find(card.id); found != byId.end()) {
            next.push_back(*found->second);
        }
    }
    const bool countChanged = next.size() != grid_.cards.size();
    publishCards(std::move(next));
    publishRows(layout(grid_.cards, grid_.groups));
    // The list can only shrink here, and only then can a selected card have gone.
    if (countChanged)
        keepShownSelection();
    emit cardsPatched(ids);
}

// Built on the first call and kept until new cards are published; patches in place update it. Do
// not hold the reference across a reload, which may drop the map.
const std::map<qint64, ObjectCard>& SortModel::cardIndex() {
    if (!grid_.cardIndexKept) {
        std::map<qint64, ObjectCard> index;
        for (const ObjectCard& card : grid_.cards)
            index.emplace(card.id, card); // the first card of an id wins
        grid_.cardIndexKept = std::move(index);
    }
    return *grid_.cardIndexKept;
}

void SortModel::checkAvailabilitySoon() {
    // One check at a time, and none within four seconds of the last one's start. The stored time
    // begins at the epoch, which lets the first call through.
    if (reading_.availabilityWork)
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (reading_.availabilityCheckedAt.msecsTo(now) <= 4000)
        return;
    // Stored at the start, so a failed check also waits before it is tried again.
    reading_.availabilityCheckedAt = now;
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    reading_.availabilityWork = runInBackground(
        this,
        [library] {
            try {
                return refreshAvailability(library->catalog()).changed;
            } catch (const std::exception& error) {
                qCWarning(uiLog) << "The originals' availability could not be checked:" << error.what();
                // Counts as no change, so a failed check does not lead to another read.
                return qint64(0);
            }
        },
        [this](qint64 changed) {
            reading_.availabilityWork.reset();
            // Carries no ids, so `refreshCards` has nothing to patch; the read below brings the
            // new state into the grid.
            model_.part<CatalogChanges>().announce({{}, Change::availability});
            // This read asks for a check as well, but the four-second limit holds it back unless
            // the finished check took longer than that.
            if (changed > 0)
                readInBackground();
        });
}

} // namespace tessarin
