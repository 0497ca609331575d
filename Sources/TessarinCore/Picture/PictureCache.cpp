#include "Picture/PictureCache.h"

#include "Picture/ImageSource.h"
#include "Picture/PictureImage.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tessarin {

namespace {

constexpr std::array<int, 10> buckets{64, 128, 192, 256, 384, 512, 768, 1024, 1536, 2048};

// Full size ranks above every bucket.
int rankOf(int maxPixel) { return maxPixel == 0 ? buckets.back() + 1 : maxPixel; }

} // namespace

PictureCache::PictureCache(qint64 budget, int concurrent, Decoder decoder)
    : budget_(budget), decoder_(std::move(decoder)) {
    queue_.setObjectName(QStringLiteral("tessarin.pictures"));
    queue_.setMaxThreadCount(std::max(1, concurrent));
}

PictureCache::~PictureCache() {
    queue_.clear();
    queue_.waitForDone();
    std::vector<Completion> left;
    {
        std::lock_guard guard(lock_);
        for (auto& [key, waiters] : waiting_)
            for (auto& [id, done] : waiters)
                left.push_back(std::move(done));
        waiting_.clear();
    }
    for (const Completion& done : left)
        done(QImage());
}

int PictureCache::bucket(int maxPixel) {
    if (maxPixel <= 0)
        return 0;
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

QImage PictureCache::lookupLocked(const Key& key) {
    const auto found = entries_.find(key);
    if (found == entries_.end())
        return {};
    found->second.used = ++clock_;
    return found->second.image;
}

QImage PictureCache::cached(const QString& path, int maxPixel) {
    std::lock_guard guard(lock_);
    return lookupLocked({path, bucket(maxPixel)});
}

QImage PictureCache::cachedNearest(const QString& path, int maxPixel) {
    const int requested = rankOf(bucket(maxPixel));
    std::lock_guard guard(lock_);
    Entry* above = nullptr;
    int aboveRank = 0;
    Entry* below = nullptr;
    int belowRank = 0;
    for (auto& [key, entry] : entries_) {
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
    Entry* chosen = above ? above : below;
    if (!chosen)
        return {};
    chosen->used = ++clock_;
    return chosen->image;
}

void PictureCache::keep(const QImage& image, const Key& key) {
    const qint64 cost = std::max<qint64>(1, image.sizeInBytes());
    std::lock_guard guard(lock_);
    ++clock_;
    if (const auto existing = entries_.find(key); existing != entries_.end())
        total_ -= existing->second.cost;
    entries_[key] = Entry{image, cost, clock_};
    total_ += cost;
    if (total_ <= budget_)
        return;
    std::vector<std::pair<quint64, Key>> byAge;
    byAge.reserve(entries_.size());
    for (const auto& [entryKey, entry] : entries_)
        byAge.emplace_back(entry.used, entryKey);
    std::stable_sort(byAge.begin(), byAge.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const qint64 target = budget_ * 3 / 4;
    for (const auto& [used, oldKey] : byAge) {
        if (oldKey == key)
            continue;
        if (total_ <= target)
            break;
        const auto old = entries_.find(oldKey);
        total_ -= old->second.cost;
        entries_.erase(old);
    }
}

QImage PictureCache::loadNow(const QString& path, int maxPixel) {
    const Key key{path, bucket(maxPixel)};
    {
        std::lock_guard guard(lock_);
        if (QImage image = lookupLocked(key); !image.isNull())
            return image;
        ++decodeCount_;
    }
    const QImage image = decoder_(key.path, key.maxPixel);
    if (!image.isNull())
        keep(image, key);
    return image;
}

PictureCache::Ticket PictureCache::load(const QString& path, int maxPixel, Completion done) {
    const Key key{path, bucket(maxPixel)};
    bool first = false;
    Ticket ticket{key, 0};
    QImage hit;
    {
        std::lock_guard guard(lock_);
        hit = lookupLocked(key);
        if (hit.isNull()) {
            ticket.id = ++nextWaiter_;
            auto& waiters = waiting_[key];
            first = waiters.empty();
            waiters.emplace(ticket.id, std::move(done));
        }
    }
    if (!hit.isNull()) {
        done(hit);
        return ticket;
    }
    if (first)
        queue_.start([this, key] { run(key); });
    return ticket;
}

void PictureCache::cancel(const Ticket& ticket) {
    Completion removed;
    {
        std::lock_guard guard(lock_);
        const auto found = waiting_.find(ticket.key);
        if (found == waiting_.end())
            return;
        const auto waiter = found->second.find(ticket.id);
        if (waiter == found->second.end())
            return;
        removed = std::move(waiter->second);
        found->second.erase(waiter);
        if (found->second.empty())
            waiting_.erase(found);
    }
    removed(QImage());
}

void PictureCache::run(const Key& key) {
    {
        std::lock_guard guard(lock_);
        const auto found = waiting_.find(key);
        if (found == waiting_.end() || found->second.empty())
            return;
        ++decodeCount_;
    }
    const QImage image = decoder_(key.path, key.maxPixel);
    if (!image.isNull())
        keep(image, key);
    std::map<quint64, Completion> waiters;
    {
        std::lock_guard guard(lock_);
        const auto found = waiting_.find(key);
        if (found != waiting_.end()) {
            waiters = std::move(found->second);
            waiting_.erase(found);
        }
    }
    for (auto& [id, done] : waiters)
        done(image);
}

void PictureCache::forget(const QString& path) {
    std::lock_guard guard(lock_);
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        if (entry->first.path == path) {
            total_ -= entry->second.cost;
            entry = entries_.erase(entry);
        } else {
            ++entry;
        }
    }
}

void PictureCache::removeAll() {
    std::lock_guard guard(lock_);
    entries_.clear();
    total_ = 0;
}

int PictureCache::decodes() const {
    std::lock_guard guard(lock_);
    return decodeCount_;
}

qint64 PictureCache::bytesHeld() const {
    std::lock_guard guard(lock_);
    return total_;
}

int PictureCache::count() const {
    std::lock_guard guard(lock_);
    return int(entries_.size());
}

} // namespace tessarin
