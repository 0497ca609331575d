/*
 * Counts objects for the catalogue's totals and gathers, for each photograph that reference cards
 * were made from, the card that names it. Each function runs one SQL statement inside a read of
 * the catalogue's writer. The counts of live and recent objects share one condition that leaves
 * out photographs of a chart alone.
 */
#include "TessarinCatalog/Objects/CatalogCounts.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/ChartPhotographs.h"
#include "TessarinCore/Chart/Colors.h"

#include <algorithm>

namespace tessarin {

namespace {

// Starts with AND, so it can only follow a WHERE condition. NOT IN is never true once its list
// holds a NULL, which is why the subquery drops NULL sources.
QString notReferencePhoto() {
    return QStringLiteral(" AND id NOT IN ") + chartOnlyPhotographs();
}

qint64 readCount(const Catalog& catalog, const QString& sql, const SqlArgs& args = {}) {
    return catalog.writer().read([&](Connection& db) { return db.fetchValue(sql, args).toInt(); });
}

} // namespace

qint64 objectCountCeiling(const Catalog& catalog) {
    return catalog.writer().read([](Connection& db) { return objectCountCeiling(db); });
}

qint64 objectCountCeiling(Connection& db) {
    // max over no rows is NULL, which coalesce turns into 0.
    return db.fetchValue(QStringLiteral("SELECT coalesce(max(id), 0) FROM objects")).toInt();
}

// Counted in the narrowest index of exactly the live top-level objects: left to itself, SQLite may take
// one of the wide card indexes of the same objects.
int liveObjectCount(const Catalog& catalog) {
    return int(readCount(
        catalog, QStringLiteral("SELECT count(*) FROM objects INDEXED BY idx_objects_live_created WHERE "
                                "deleted_at IS NULL AND view_of IS NULL") +
                     notReferencePhoto()));
}

// Counts photographs, not cards: two cards from one photograph count once. Photographs kept among
// the finds are included, so this total can overlap liveObjectCount.
int referenceCardPhotographCount(const Catalog& catalog) {
    return int(
        readCount(catalog, QStringLiteral("SELECT count(*) FROM objects WHERE deleted_at IS NULL AND id IN "
                                          "(SELECT source_object_id FROM reference_cards)")));
}

// The modifier for 24 hours is "-24 hours". Without the lower bound, -5 would give "--5 hours",
// which is no valid modifier: datetime would return NULL and no row would match.
int recentObjectCount(const Catalog& catalog, int hours) {
    return int(
        readCount(catalog,
                  QStringLiteral("SELECT count(*) FROM objects WHERE deleted_at IS NULL AND view_of IS NULL "
                                 "AND created_at >= datetime('now', ?)") +
                      notReferencePhoto(),
                  {QStringLiteral("-%1 hours").arg(std::max(hours, 1))}));
}

// A card's own source photograph is among its finds only where source_is_find is 1.
std::map<qint64, ReferenceCardSource> referenceCardSources(const Catalog& catalog) {
    const auto rows = catalog.writer().read([](Connection& db) {
        return db.fetchAll(QStringLiteral(
            "SELECT r.source_object_id, r.name, r.session_date, (SELECT count(*) FROM objects f "
            "WHERE f.reference_card_id = r.id AND f.deleted_at IS NULL AND f.view_of IS NULL "
            "AND (f.id <> r.source_object_id OR r.source_is_find = 1)) FROM reference_cards r WHERE "
            "r.source_object_id IS NOT NULL "
            "ORDER BY r.session_date IS NULL, r.session_date DESC, r.id DESC"));
    });
    std::map<qint64, ReferenceCardSource> sources;
    for (const Row& row : rows) {
        const int finds = int(row[3].toInt());
        auto [entry, made] = sources.try_emplace(row[0].toInt());
        // Rows come latest date first, undated last, so the first row of a photograph fixes name
        // and date. A dated card with 3 finds and an undated one with 2 give the dated card's name
        // and 5 finds.
        if (made)
            entry->second = {row[1].toText(), row[2].optText(), finds};
        else
            entry->second.findCount += finds;
    }
    return sources;
}

} // namespace tessarin
