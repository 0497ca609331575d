#include "TessarinCatalog/Objects/CardRelations.h"

#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Database/StatementCache.h"

#include <algorithm>
#include <iterator>

namespace tessarin {

namespace {

// One table's rows in ascending order of their first column, from a statement whose one parameter
// is the least key it returns. Asked for keys in ascending order, it steps forward while the next key
// is near and seeks through the index when it is far: a grid of every card walks each table once,
// a few cards cost an index search each.
class RelationCursor {
public:
    RelationCursor(Connection& db, const char* sql)
        : statement_(db.prepareCached(QString::fromLatin1(sql))) {}

    // Moves to the first row of `key`, or to the first row past it; true when on a row of `key`.
    bool at(qint64 key) {
        if (started_ && !more_)
            return false;
        for (int i = 0; started_ && more_ && key_ < key && i < stepsBeforeSeek; ++i)
            advance();
        if (!started_ || (more_ && key_ < key)) {
            statement_->bind({key});
            started_ = true;
            advance();
        }
        return more_ && key_ == key;
    }

    const Statement& row() const { return *statement_; }

    // The number of rows of `key`, leaving the cursor past them. Counting the rows here costs less
    // than a GROUP BY, whose aggregate costs several times a plain row's step.
    int count(qint64 key) {
        if (!at(key))
            return 0;
        int rows = 0;
        do {
            ++rows;
            advance();
        } while (more_ && key_ == key);
        return rows;
    }

private:
    // Past this many rows between two keys, one index search costs less than stepping over them.
    static constexpr int stepsBeforeSeek = 16;

    void advance() {
        more_ = statement_->step();
        if (more_)
            key_ = statement_->integer(0);
    }

    CachedStatement statement_;
    bool started_ = false;
    bool more_ = false;
    qint64 key_ = 0;
};

enum class Relation { views, notes, turns, storage };

// Each relation's rows, in the order of the enumeration above.
const char* const relationSql[] = {
    // One row per live view and per note, counted by the cursor.
    "SELECT view_of FROM objects WHERE view_of IS NOT NULL AND view_of >= ? AND deleted_at IS NULL ORDER BY "
    "view_of",
    "SELECT object_id FROM object_notes WHERE object_id >= ? ORDER BY object_id",
    "SELECT object_id, CASE WHEN json_valid(recipe_json) THEN json_extract(recipe_json, '$.rotate') END "
    "FROM adjustments WHERE object_id >= ? ORDER BY object_id",
    // The largest is_available among the local references; an object without one is available.
    "SELECT object_id, max(is_available) FROM storage_refs WHERE kind = 'local' AND object_id >= ? GROUP "
    "BY object_id ORDER BY object_id",
};

} // namespace

struct CardRelations::Cursors {
    explicit Cursors(Connection& db) {
        each.reserve(std::size(relationSql));
        for (const char* sql : relationSql)
            each.emplace_back(db, sql);
    }
    RelationCursor& operator[](Relation relation) { return each[size_t(relation)]; }
    std::vector<RelationCursor> each;
};

CardRelations::CardRelations(Connection& db) : cursors_(std::make_unique<Cursors>(db)) {}

CardRelations::~CardRelations() = default;

CardRelationValues CardRelations::of(qint64 object) {
    Cursors& c = *cursors_;
    using R = Relation;
    CardRelationValues values;
    values.viewCount = c[R::views].count(object);
    values.noteCount = c[R::notes].count(object);
    if (c[R::turns].at(object))
        values.turn = c[R::turns].row().value(1).optDouble();
    if (RelationCursor& local = c[R::storage]; local.at(object) && !local.row().isNull(1))
        values.available = local.row().integer(1) != 0;
    return values;
}

std::vector<std::pair<qint64, int>> fragmentCounts(Connection& db, std::vector<qint64> groups) {
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    std::vector<std::pair<qint64, int>> counts;
    if (groups.empty())
        return counts;
    RelationCursor members(db, "SELECT fragment_group FROM objects WHERE fragment_group IS NOT NULL AND "
                               "fragment_group >= ? AND deleted_at IS NULL ORDER BY fragment_group");
    for (qint64 group : groups)
        if (const int live = members.count(group))
            counts.emplace_back(group, live);
    return counts;
}

} // namespace tessarin
