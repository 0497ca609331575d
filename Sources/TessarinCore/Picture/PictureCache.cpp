/*
 * Serves pictures by path and size bucket from a map in memory, decoding those it lacks. load()
 * registers a waiter and the first one for a key queues run(), which decodes, stores the picture
 * and then answers the waiters; loadNow() decodes on the caller's thread instead. A counter
 * stamped on entries at each use orders them for eviction. One mutex guards the shared state, and
 * it is released before the decoder or a completion is called.
 */
#include "TessarinCore/Picture/PictureCache.h"

#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Picture/PictureImage.h"

#include <QHash>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace tessarin {

namespace {

constexpr std::array<int, 10> buckets{64, 128, 192, 256, 384, 512, 768, 1024, 1536, 2048};

// Full size ranks above every bucket.
int rankOf(int maxPixel) {
    // As a plain number the key 0 would sort below every bucket, so full size becomes 2049 for
    // comparisons.
    return maxPixel == 0 ? buckets.back() + 1 : maxPixel;
}

struct KeyHash {
    size_t operator()(const PictureCache::Key& key) const noexcept {
        return qHash(key.path) ^ (size_t(key.maxPixel) << 1);
    }
};

} // namespace

struct PictureCache::State {
    struct Entry {
        QImage image;
        qint64 cost = 1;
        // The clock's value at the last use; the smallest is evicted first.
        quint64 used = 0;
    };

    explicit State(Decoder decode) : decoder(std::move(decode)) {}

    // The caller must hold `lock`. A null image means a miss, which is unambiguous because null
    // pictures are not stored.
    QImage lookupLocked(const Key& key);
    void keep(const QImage& image, const Key& key, qint64 budget);

    const Decoder decoder;
    std::mutex lock; // guards everything below; never held while decoding or calling a completion
    std::unordered_map<Key, Entry, KeyHash> entries;
    // The sum of `cost` over `entries`: whatever adds, replaces or erases an entry must adjust it
    // under the same lock.
    qint64 total = 0;
    quint64 clock = 0;
    quint64 nextWaiter = 0;
    // Loads still to be answered, by key and then ticket id, so they are answered in the order
    // they came. A key is erased with its last waiter, and the next load then counts as the first
    // and queues a decode.
    std::unordered_map<Key, std::map<quint64, Completion>, KeyHash> waiting;
    int decodeCount = 0;
    QThreadPool queue;
};

PictureCache::PictureCache(qint64 budget, int concurrent, Decoder decoder)
    : budget_(budget), d_(std::make_unique<State>(std::move(decoder))) {
    d_->queue.setObjectName(QStringLiteral("tessarin.pictures"));
    d_->queue.setMaxThreadCount(std::max(1, concurrent));
}

PictureCache::~PictureCache() {
    // Queued runs are dropped and running ones awaited before anything else, since they use this
    // object and its state. What is left in `waiting` belongs to the dropped runs and is answered
    // with a null image, outside the lock.
    d_->queue.clear();
    d_->queue.waitForDone();
    std::vector<Completion> left;
    {
        std::lock_guard guard(d_->lock);
        for (auto& [key, waiters] : d_->waiting)
            for (auto& [id, done] : waiters)
                left.push_back(std::move(done));
        d_->waiting.clear();
    }
    for (const Completion& done : left)
        done(QImage());
}

qint64 PictureCache::budgetForMachine() {
    constexpr qint64 mib = 1024 * 1024;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 128 * mib;
    // 8 GiB of memory gives 128 MiB; 4 GiB or less gives 64 MiB, 12 GiB or more 192 MiB.
    return std::clamp(qint64(pages) * pageSize / 64, 64 * mib, 192 * mib);
}

int PictureCache::bucket(int maxPixel) {
    if (maxPixel <= 0)
        return 0;
    // Relies on the ascending order of `buckets`: 200 gives 256, 2048 gives itself, and 2049 falls
    // through to full size.
    for (int size : buckets)
        if (size >= maxPixel)
            return size;
    return 0;
}

QImage PictureCache::decodeFile(const QString& path, int bucket) {
    const ImageSource source(path);
    if (!source.isValid())
        return {};
    return toImage(bucket == 0 ? source.decode() : source.thumbnail(bucket));
}

QImage PictureCache::State::lookupLocked(const Key& key) {
    const auto found = entries.find(key);
    if (found == entries.end())
        return {};
    found->second.used = ++clock;
    return found->second.image;
}

QImage PictureCache::cached(const QString& path, int maxPixel) {
    std::lock_guard guard(d_->lock);
    return d_->lookupLocked({path, bucket(maxPixel)});
}

// With 256 and 1024 held, a request for 400 looks for 512 and gets 1024; with only 128 and 256
// held it gets 256. Only the entry answered counts as used.
QImage PictureCache::cachedNearest(const QString& path, int maxPixel) {
    const int requested = rankOf(bucket(maxPixel));
    std::lock_guard guard(d_->lock);
    State::Entry* above = nullptr;
    int aboveRank = 0;
    State::Entry* below = nullptr;
    int belowRank = 0;
    for (auto& [key, entry] : d_->entries) {
        if (key.path != path)
            continue;
        const int rank = rankOf(key.maxPixel);
        if (rank >= requested && (!above || rank < aboveRank)) {
            above = &entry;
            aboveRank = rank;
        } else if (rank < requested && (!below || rank > belowRank)) {
            below = &entry;
            belowRank = rank;
        }
    }
    State::Entry* chosen = above ? above : below;
    if (!chosen)
        return {};
    chosen->used = ++d_->clock;
    return chosen->image;
}

// Takes the lock itself, so callers must not hold it. Going over the budget evicts the oldest
// entries down to three quarters of it, which leaves room for further pictures before the next
// sort: a budget of 128 MiB is cut back to 96 MiB.
void PictureCache::State::keep(const QImage& image, const Key& key, qint64 budget) {
    const qint64 cost = std::max<qint64>(1, image.sizeInBytes());
    std::lock_guard guard(lock);
    ++clock;
    // Two threads may have decoded the same key at once; the old cost goes out before the new
    // entry replaces it.
    if (const auto existing = entries.find(key); existing != entries.end())
        total -= existing->second.cost;
    entries[key] = Entry{image, cost, clock};
    total += cost;
    if (total <= budget)
        return;
    std::vector<std::pair<quint64, Key>> byAge;
    byAge.reserve(entries.size());
    for (const auto& [entryKey, entry] : entries)
        byAge.emplace_back(entry.used, entryKey);
    std::stable_sort(byAge.begin(), byAge.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const qint64 target = budget * 3 / 4;
    for (const auto& [used, oldKey] : byAge) {
        // The picture just stored is spared, even when it alone exceeds the budget.
        if (oldKey == key)
            continue;
        if (total <= target)
            break;
        const auto old = entries.find(oldKey);
        total -= old->second.cost;
        entries.erase(old);
    }
}

// Does not look at `waiting`, so it may decode a picture that a queued run decodes too; the later
// result replaces the earlier.
QImage PictureCache::loadNow(const QString& path, int maxPixel) {
    const Key key{path, bucket(maxPixel)};
    {
        std::lock_guard guard(d_->lock);
        if (QImage image = d_->lookupLocked(key); !image.isNull())
            return image;
        ++d_->decodeCount;
    }
    const QImage image = d_->decoder(key.path, key.maxPixel);
    if (!image.isNull())
        d_->keep(image, key, budget_);
    return image;
}

PictureCache::Ticket PictureCache::load(const QString& path, int maxPixel, Completion done) {
    const Key key{path, bucket(maxPixel)};
    bool first = false;
    Ticket ticket{key, 0};
    QImage hit;
    {
        // Lookup and registration share one lock. run() stores its picture before it collects the
        // waiters, so a load arriving meanwhile either finds the picture or is still collected.
        std::lock_guard guard(d_->lock);
        hit = d_->lookupLocked(key);
        if (hit.isNull()) {
            ticket.id = ++d_->nextWaiter;
            auto& waiters = d_->waiting[key];
            first = waiters.empty();
            waiters.emplace(ticket.id, std::move(done));
        }
    }
    if (!hit.isNull()) {
        // `done` was moved from only on a miss, so it is intact here. It runs on the calling
        // thread, without the lock, and may call the cache again.
        done(hit);
        return ticket;
    }
    if (first)
        d_->queue.start([this, key] { run(key); });
    return ticket;
}

// Whoever moves the completion out under the lock, this or run(), is the one to call it, which
// keeps it to one call. A finished ticket is no longer found, and id 0 never matches because ids
// start at 1.
void PictureCache::cancel(const Ticket& ticket) {
    Completion removed;
    {
        std::lock_guard guard(d_->lock);
        const auto found = d_->waiting.find(ticket.key);
        if (found == d_->waiting.end())
            return;
        const auto waiter = found->second.find(ticket.id);
        if (waiter == found->second.end())
            return;
        removed = std::move(waiter->second);
        found->second.erase(waiter);
        if (found->second.empty())
            d_->waiting.erase(found);
    }
    removed(QImage());
}

void PictureCache::run(const Key& key) {
    {
        std::lock_guard guard(d_->lock);
        const auto found = d_->waiting.find(key);
        // All waiters were cancelled, or an earlier run for the key has answered them.
        if (found == d_->waiting.end() || found->second.empty())
            return;
        ++d_->decodeCount;
    }
    const QImage image = d_->decoder(key.path, key.maxPixel);
    if (!image.isNull())
        d_->keep(image, key, budget_);
    std::map<quint64, Completion> waiters;
    {
        std::lock_guard guard(d_->lock);
        const auto found = d_->waiting.find(key);
        if (found != d_->waiting.end()) {
            waiters = std::move(found->second);
            d_->waiting.erase(found);
        }
    }
    // Called without the lock. The picture was stored above even if all its waiters were cancelled
    // during the decode.
    for (auto& [id, done] : waiters)
        done(image);
}

void PictureCache::forget(const QString& path) {
    std::lock_guard guard(d_->lock);
    for (auto entry = d_->entries.begin(); entry != d_->entries.end();) {
        if (entry->first.path == path) {
            d_->total -= entry->second.cost;
            entry = d_->entries.erase(entry);
        } else {
            ++entry;
        }
    }
}

// A request of 500 keeps 512 and smaller, and drops 768 upwards. A request of 0 ranks highest and
// drops nothing.
qint64 PictureCache::forgetLarger(int maxPixel) {
    const int largest = rankOf(bucket(maxPixel));
    std::lock_guard guard(d_->lock);
    qint64 dropped = 0;
    for (auto entry = d_->entries.begin(); entry != d_->entries.end();) {
        if (rankOf(entry->first.maxPixel) > largest) {
            dropped += entry->second.cost;
            entry = d_->entries.erase(entry);
        } else {
            ++entry;
        }
    }
    d_->total -= dropped;
    return dropped;
}

void PictureCache::removeAll() {
    std::lock_guard guard(d_->lock);
    d_->entries.clear();
    d_->total = 0;
}

int PictureCache::decodes() const {
    std::lock_guard guard(d_->lock);
    return d_->decodeCount;
}

qint64 PictureCache::bytesHeld() const {
    std::lock_guard guard(d_->lock);
    return d_->total;
}

int PictureCache::count() const {
    std::lock_guard guard(d_->lock);
    return int(d_->entries.size());
}

} // namespace tessarin
