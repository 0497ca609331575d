#include "TessarinCatalog/Objects/CardRelations.h"

#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/IdList.h"

namespace tessarin {

namespace {

// Runs one pass; `%1` in the SQL is replaced by a restriction of `keyColumn` to the keys, or by
// nothing for a pass over the whole table.
template <typename Each>
void pass(Connection& db, const char* sql, const char* keyColumn, const std::vector<qint64>* keys,
          Each&& each) {
    SqlArgs args;
    QString restriction;
    if (keys) {
        restriction =
            QStringLiteral(" AND %1 IN (SELECT value FROM json_each(?))").arg(QLatin1String(keyColumn));
        args.push_back(idListJson(*keys));
    }
    Statement statement = db.prepare(QString::fromLatin1(sql).arg(restriction));
    statement.bind(args);
    while (statement.step())
        each(statement);
}

struct Latest {
    QString createdAt;
    qint64 id = 0;
    std::optional<double> pxPerMm;
};

// Display thumbnails win over plain ones; within a kind the newest (highest id) wins.
struct Thumb {
    bool display = false;
    qint64 id = 0;
    QString path;
};

} // namespace

CardRelations readCardRelations(Connection& db, const std::optional<CardKeys>& keys) {
    const std::vector<qint64>* objects = keys ? &keys->objects : nullptr;
    CardRelations r;

    if (!keys || !keys->fragmentGroups.empty())
        pass(db,
             "SELECT fragment_group, count(*) FROM objects WHERE fragment_group IS NOT NULL AND "
             "deleted_at IS NULL%1 GROUP BY fragment_group",
             "fragment_group", keys ? &keys->fragmentGroups : nullptr, [&](const Statement& row) {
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

    std::unordered_map<qint64, Latest> latest;
    pass(db, "SELECT object_id, created_at, id, is_metric_valid, px_per_mm FROM calibrations WHERE 1%1",
         "object_id", objects, [&](const Statement& row) {
             Latest candidate{row.value(1).toText(), row.value(2).toInt(), std::nullopt};
             if (row.value(3).toBool() && row.value(4).toDouble() > 0)
                 candidate.pxPerMm = row.value(4).toDouble();
             auto [at, fresh] = latest.try_emplace(row.value(0).toInt(), candidate);
             if (!fresh &&
                 std::tie(candidate.createdAt, candidate.id) > std::tie(at->second.createdAt, at->second.id))
                 at->second = std::move(candidate);
         });
    for (const auto& [object, calibration] : latest)
        if (calibration.pxPerMm)
            r.pxPerMm.emplace(object, *calibration.pxPerMm);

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

    std::unordered_map<qint64, Thumb> thumbs;
    pass(db,
         "SELECT object_id, id, kind = 'display-thumb', path FROM derivatives "
         "WHERE kind IN ('display-thumb', 'thumb')%1",
         "object_id", objects, [&](const Statement& row) {
             Thumb candidate{row.value(2).toBool(), row.value(1).toInt(), row.value(3).toText()};
             auto [at, fresh] = thumbs.try_emplace(row.value(0).toInt(), candidate);
             if (!fresh &&
                 std::tie(candidate.display, candidate.id) > std::tie(at->second.display, at->second.id))
                 at->second = std::move(candidate);
         });
    for (auto& [object, thumb] : thumbs)
        r.thumbPaths.emplace(object, std::move(thumb.path));
    return r;
}

} // namespace tessarin
