/*
 * Lists the objects that have usable find coordinates, with their find spot and dating, for a
 * whole library or one folder. The first overload turns the metadata rows of each object into one
 * row in SQL and drops objects whose coordinates do not read. The second builds on it and narrows
 * the result to the cards a query lets through.
 */
#include "TessarinCatalog/Places/PlacedObjects.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCatalog/Objects/ObjectCards.h"
#include "TessarinCore/Records/RecordText.h"

#include <set>

namespace tessarin {

std::vector<PlacedObject> placedObjects(const Catalog& catalog, std::optional<qint64> inFolder) {
    static const QStringList fields{QStringLiteral("find_lat"),    QStringLiteral("find_lon"),
                                    QStringLiteral("find_place"),  QStringLiteral("period"),
                                    QStringLiteral("period_from"), QStringLiteral("period_to")};
    // The six names are bound twice, first for the CASE columns and then for the IN list, so their
    // order must match the order of the columns in the SELECT.
    SqlArgs args;
    for (int pass = 0; pass < 2; ++pass)
        for (const QString& field : fields)
            args.push_back(field);
    // Metadata holds one row per field. Within an object's group each CASE gives a value only on
    // the row of its own field, and MAX skips the nulls of the others, so a field the object lacks
    // comes out as null.
    QString sql =
        QStringLiteral("SELECT m.object_id, "
                       "MAX(CASE WHEN m.field = ? THEN m.value END) AS lat, MAX(CASE WHEN m.field = ? THEN "
                       "m.value END) AS lon, "
                       "MAX(CASE WHEN m.field = ? THEN m.value END) AS place, MAX(CASE WHEN m.field = ? THEN "
                       "m.value END) AS "
                       "period, MAX(CASE WHEN m.field = ? THEN m.value END) AS period_from, "
                       "MAX(CASE WHEN m.field = ? THEN m.value END) AS period_to "
                       "FROM metadata m JOIN objects o ON o.id = m.object_id "
                       "WHERE m.field IN (?, ?, ?, ?, ?, ?) AND o.deleted_at IS NULL AND o.view_of IS NULL");
    if (inFolder) {
        sql +=
            QStringLiteral(" AND m.object_id IN (SELECT object_id FROM folder_members WHERE folder_id = ?)");
        // The folder's placeholder is the thirteenth, after the twelve field names, so its value
        // has to be added last.
        args.push_back(*inFolder);
    }
    sql += QStringLiteral(" GROUP BY m.object_id");
    const auto rows = catalog.writer().read([&](Connection& db) { return db.fetchAll(sql, args); });
    std::vector<PlacedObject> placed;
    for (const Row& row : rows) {
        const auto latitude = FindCoordinate::latitude(row[1].optText());
        const auto longitude = FindCoordinate::longitude(row[2].optText());
        // One coordinate alone makes no spot, so an object with only a latitude is left out, even
        // when it has a dating.
        if (!latitude || !longitude)
            continue;
        placed.push_back({row[0].toInt(), FindSpot::spot(*latitude, *longitude, row[3].optText()),
                          Epochs::of(row[4].optText(), row[5].optText(), row[6].optText())});
    }
    return placed;
}

std::vector<PlacedObject> placedObjects(const Catalog& catalog, const CardQuery& passing) {
    std::vector<PlacedObject> placed = placedObjects(catalog, passing.folderID);
    // The folder has already been applied by the first read, so without a filter, or with nothing
    // placed, the card query is not needed.
    if (!passing.isFiltered() || placed.empty())
        return placed;
    std::vector<qint64> ids;
    for (const PlacedObject& object : placed)
        ids.push_back(object.id);
    std::set<qint64> shown;
    for (const ObjectCard& card : cards(catalog, passing, ids))
        shown.insert(card.id);
    std::vector<PlacedObject> kept;
    // Walking the placed list, not the cards, keeps the order of the first read; the set serves
    // only for the lookup.
    for (const PlacedObject& object : placed)
        if (shown.count(object.id))
            kept.push_back(object);
    return kept;
}

} // namespace tessarin
