/*
 * Keeps ids sorted and lets SQL test a row's id against them: id_among fetches the set from a
 * bound pointer and probes it by binary search.
 */
#include "TessarinCatalog/Database/SortedIds.h"

#include <algorithm>
#include <sqlite3.h>

namespace tessarin {

SortedIds::SortedIds(std::vector<qint64> ids) : ids_(std::move(ids)) {
    std::sort(ids_.begin(), ids_.end());
}

bool SortedIds::contains(qint64 id) const {
    // Starting at next_ is right only while the id before it is smaller than the one sought. With
    // 2, 5, 9: finding 5 leaves next_ at 1, so 9 is sought from there, but a later 2 starts over.
    const auto from = next_ > 0 && ids_[next_ - 1] < id ? ids_.begin() + qsizetype(next_) : ids_.begin();
    const auto found = std::lower_bound(from, ids_.end(), id);
    next_ = size_t(found - ids_.begin());
    return found != ids_.end() && *found == id;
}

namespace {

void idAmong(sqlite3_context* context, int, sqlite3_value** argv) {
    // SQLite gives null here unless the argument was bound as a pointer under this very type name.
    const auto* set = static_cast<const SortedIds*>(sqlite3_value_pointer(argv[1], sortedIdsPointerType));
    if (!set) {
        sqlite3_result_error(context, "id_among needs an id set bound to its second argument", -1);
        return;
    }
    // A NULL id gives NULL, which a WHERE treats as no match.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_int(context, set->contains(sqlite3_value_int64(argv[0])) ? 1 : 0);
}

} // namespace

void registerIdAmong(sqlite3* db) {
    sqlite3_create_function_v2(db, "id_among", 2, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, idAmong, nullptr,
                               nullptr, nullptr);
}

} // namespace tessarin
