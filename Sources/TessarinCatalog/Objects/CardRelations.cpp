#include "TessarinCatalog/Objects/CardRelations.h"

#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Database/StatementCache.h"
#include "TessarinCatalog/Objects/IdList.h"

#include <algorithm>
#include <unordered_set>

namespace tessarin {

namespace {

// The keys a pass keeps, tested for each row of a whole-table pass before anything is copied.
class KeySet {
public:
    explicit KeySet(const std::vector<qint64>& keys) {
        const qint64 largest = keys.empty() ? 0 : *std::max_element(keys.begin(), keys.end());
        const qint64 smallest = keys.empty() ? 0 : *std::min_element(keys.begin(), keys.end());
        // A bitmap up to the largest key: a test costs a bit read instead of a hash look-up, which
        // counts for a search that keeps a tenth of 100,000 objects. Up to 2 MB for any key count
        // (ids are dense in practice, so this covers any real catalogue), beyond that only while it
        // stays small beside the keys.
        constexpr qint64 anyCountUpTo = qint64(1) << 24;
        if (smallest >= 0 && largest <= std::max(anyCountUpTo, qint64(keys.size()) * 8 + 4096)) {
            dense_.assign(size_t(largest) + 1, false);
            for (qint64 key : keys)
                dense_[size_t(key)] = true;
        } else {
            sparse_.insert(keys.begin(), keys.end());
        }
    }
    bool contains(qint64 key) const {
        if (!dense_.empty() || sparse_.empty())
            return key >= 0 && size_t(key) < dense_.size() && dense_[size_t(key)];
        return sparse_.contains(key);
    }

private:
    std::vector<bool> dense_;
    std::unordered_set<qint64> sparse_;
};

// Runs one pass over the rows whose first column is a key; all keys when `keys` is null. A few keys
// are looked up through the index; past about this many, one pass over the whole table that skips
// the other rows costs less than an index search per key (measured on 100,000 objects).
constexpr size_t keyedUpTo = 5000;

// The keys of the passes over one kind of key, made once for all of them.
struct PassKeys {
    explicit PassKeys(const std::vector<qint64>* keys) : list(keys) {
        if (keys && keys->size() > keyedUpTo)
            kept.emplace(*keys);
        else if (keys)
            json = idListJson(*keys);
    }
    const std::vector<qint64>* list;
    // The keys as a JSON list for the index look-ups, or as a set for a whole-table pass.
    QString json;
    std::optional<KeySet> kept;
};

template <typename Each>
void pass(Connection& db, const char* sql, const char* keyColumn, const PassKeys& keys, Each&& each) {
    SqlArgs args;
    QString restriction;
    if (keys.list && !keys.kept) {
        restriction =
            QStringLiteral(" AND %1 IN (SELECT value FROM json_each(?))").arg(QLatin1String(keyColumn));
        args.push_back(keys.json);
    }
    const std::optional<KeySet>& kept = keys.kept;
    CachedStatement statement = db.prepareCached(QString::fromLatin1(sql).arg(restriction));
    statement->bind(args);
    while (statement->step())
        if (!kept || kept->contains(statement->integer(0)))
            each(*statement);
}

} // namespace

CardRelations readCardRelations(Connection& db, const std::optional<CardKeys>& keys) {
    const PassKeys objects(keys ? &keys->objects : nullptr);
    CardRelations r;

    if (!keys || !keys->fragmentGroups.empty())
        pass(db,
             "SELECT fragment_group, count(*) FROM objects WHERE fragment_group IS NOT NULL AND "
             "deleted_at IS NULL%1 GROUP BY fragment_group",
             "fragment_group", PassKeys(keys ? &keys->fragmentGroups : nullptr), [&](const Statement& row) {
                 r.fragmentCounts[row.value(0).toInt()] = int(row.value(1).toInt());
             });
    pass(db,
         "SELECT view_of, count(*) FROM objects WHERE view_of IS NOT NULL AND deleted_at IS NULL%1 "
         "GROUP BY view_of",
         "view_of", objects,
         [&](const Statement& row) { r.viewCounts[row.value(0).toInt()] = int(row.value(1).toInt()); });
    pass(db, "SELECT object_id, count(*) FROM object_notes WHERE 1%1 GROUP BY object_id", "object_id",
         objects,
         [&](const Statement& row) { r.noteCounts[row.value(0).toInt()] = int(row.value(1).toInt()); });

    // Each object's calibrations come newest first, so the first of each object is its latest.
    qint64 previous = 0;
    bool any = false;
    pass(db,
         "SELECT object_id, is_metric_valid, px_per_mm FROM calibrations WHERE 1%1 "
         "ORDER BY object_id, created_at DESC, id DESC",
         "object_id", objects, [&](const Statement& row) {
             const qint64 object = row.integer(0);
             if (any && object == previous)
                 return;
             any = true;
             previous = object;
             if (row.integer(1) != 0 && row.real(2) > 0)
                 r.pxPerMm.emplace(object, row.real(2));
         });

    pass(db,
         "SELECT object_id, CASE WHEN json_valid(recipe_json) THEN json_extract(recipe_json, '$.rotate') END "
         "FROM adjustments WHERE 1%1",
         "object_id", objects, [&](const Statement& row) {
             if (const auto turn = row.value(1).optDouble())
                 r.turns.emplace(row.value(0).toInt(), *turn);
         });

    // The largest is_available among the local references; an object without one is available.
    pass(db,
         "SELECT object_id, max(is_available) FROM storage_refs WHERE kind = 'local'%1 GROUP BY object_id",
         "object_id", objects, [&](const Statement& row) {
             if (!row.value(1).isNull())
                 r.available.emplace(row.value(0).toInt(), row.value(1).toInt() != 0);
         });

    // Display thumbnails win over plain ones; within a kind, rows come in id order, so the newest
    // (highest id) is the last one written.
    std::unordered_set<qint64> withDisplayThumb;
    for (const bool display : {true, false})
        pass(db,
             display
                 ? "SELECT object_id, path FROM derivatives WHERE kind = 'display-thumb'%1 ORDER BY "
                   "object_id, id"
                 : "SELECT object_id, path FROM derivatives WHERE kind = 'thumb'%1 ORDER BY object_id, id",
             "object_id", objects, [&](const Statement& row) {
                 const qint64 object = row.integer(0);
                 if (display)
                     withDisplayThumb.insert(object);
                 else if (!withDisplayThumb.empty() && withDisplayThumb.contains(object))
                     return;
                 r.thumbPaths.insert_or_assign(object, QString::fromUtf8(row.text(1)));
             });
    return r;
}

} // namespace tessarin
