#pragma once

#include <QtGlobal>
#include <vector>

struct sqlite3;

namespace tessarin {

// Ids a statement tests its rows against in its WHERE, as `id_among(o.id, ?)` with the set bound to the
// placeholder (Statement::bindSortedIds). SQLite tests such a term before it computes the row's other
// columns, so a walk of an index skips the rows outside the set for the price of one comparison each.
class SortedIds {
public:
    explicit SortedIds(std::vector<qint64> ids);

    bool contains(qint64 id) const;
    size_t size() const { return ids_.size(); }

private:
    std::vector<qint64> ids_;
    // Where the last probe ended: rows mostly arrive in id order, so the next probe looks on from there.
    mutable size_t next_ = 0;
};

// The type name an SortedIds is bound under, so that id_among accepts no other pointer.
inline constexpr const char* sortedIdsPointerType = "tessarin.SortedIds";

// Makes id_among(id, set) known on a connection.
void registerIdAmong(sqlite3* db);

} // namespace tessarin
