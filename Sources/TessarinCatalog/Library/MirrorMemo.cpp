/*
 * Keeps one entry per object id in an ordered map, and each method takes the same lock. A warm-up
 * asks waiting() for work, makes the pictures without the lock and hands them to fill() under the
 * stamp it was given. Whatever store() or keepOnly() did in between decides whether they are still
 * wanted.
 */
#include "TessarinCatalog/Library/MirrorMemo.h"

namespace tessarin {

std::optional<MirrorMemo::Entry> MirrorMemo::entry(qint64 id, quint64 stamp) const {
    std::lock_guard guard(lock_);
    const auto found = entries_.find(id);
    if (found == entries_.end() || found->second.stamp != stamp)
        return std::nullopt;
    return found->second;
}

void MirrorMemo::store(qint64 id, Entry entry) {
    std::lock_guard guard(lock_);
    entries_[id] = std::move(entry);
}

std::vector<std::pair<qint64, quint64>> MirrorMemo::waiting() const {
    std::lock_guard guard(lock_);
    std::vector<std::pair<qint64, quint64>> list;
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry)
        if (!entry->second.pictures)
            list.emplace_back(entry->first, entry->second.stamp);
    return list;
}

void MirrorMemo::keepOnly(const std::set<qint64>& ids) {
    std::lock_guard guard(lock_);
    std::erase_if(entries_, [&](const auto& entry) { return !ids.count(entry.first); });
}

bool MirrorMemo::fill(qint64 id, quint64 stamp, Pictures pictures) {
    std::lock_guard guard(lock_);
    const auto found = entries_.find(id);
    // An entry stored as stamp 5 and replaced by stamp 6 meanwhile refuses pictures made for 5,
    // and filled pictures are not overwritten.
    if (found == entries_.end() || found->second.stamp != stamp || found->second.pictures)
        return false;
    found->second.pictures = std::move(pictures);
    return true;
}

void MirrorMemo::advance() {
    std::lock_guard guard(lock_);
    ++advanced_;
}

qint64 MirrorMemo::advanced() const {
    std::lock_guard guard(lock_);
    return advanced_;
}

} // namespace tessarin
