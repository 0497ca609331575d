/*
 * Stores and looks up where an object was fetched from, one archive_origin row per object, and
 * works out the scale of a published image from that of its master. The lookups go either way,
 * from object to origin or from archive id to object, and all database access runs through the
 * catalogue's writer.
 */
#include "TessarinCatalog/ObjectFacts/ArchiveOrigin.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"

#include <algorithm>
#include <cmath>

namespace tessarin {

void setArchiveOrigin(const Catalog& catalog, qint64 objectId, const ArchiveOrigin& origin) {
    catalog.writer().write([&](Connection& db) {
        // A second call for the same object replaces every column, so an optional value left empty
        // also clears what was stored before.
        db.execute(
            QStringLiteral("INSERT INTO archive_origin (object_id, archive_id, fetched_at, archive_changed, "
                           "web_url, mm_per_px) VALUES (?, ?, ?, ?, ?, ?) "
                           "ON CONFLICT(object_id) DO UPDATE SET archive_id = excluded.archive_id, "
                           "fetched_at = excluded.fetched_at, archive_changed = excluded.archive_changed, "
                           "web_url = excluded.web_url, mm_per_px = excluded.mm_per_px"),
            {objectId, origin.archiveID, origin.fetchedAt, origin.archiveChanged, origin.webURL,
             origin.mmPerPixel});
    });
}

std::optional<ArchiveOrigin> archiveOrigin(const Catalog& catalog, qint64 of) {
    // Used as indexes into the row, so the order must match the column list of the SELECT.
    enum Column { archiveID, fetchedAt, archiveChanged, webURL, mmPerPixel };
    return catalog.writer().read([&](Connection& db) -> std::optional<ArchiveOrigin> {
        const auto row =
            db.fetchOne(QStringLiteral("SELECT archive_id, fetched_at, archive_changed, web_url, "
                                       "mm_per_px FROM archive_origin WHERE object_id = ?"),
                        {of});
        if (!row)
            return std::nullopt;
        return ArchiveOrigin{(*row)[archiveID].toText(), (*row)[fetchedAt].toText(),
                             (*row)[archiveChanged].optText(), (*row)[webURL].optText(),
                             (*row)[mmPerPixel].optDouble()};
    });
}

bool cameFromTheArchive(const Catalog& catalog, qint64 objectId) {
    return catalog.writer().read([&](Connection& db) {
        return db.fetchOne(QStringLiteral("SELECT 1 FROM archive_origin WHERE object_id = ?"), {objectId})
            .has_value();
    });
}

// Does not look at deleted_at, so it can also return an object that objectsFromTheArchive() leaves
// out.
std::optional<qint64> objectFetched(const Catalog& catalog, const QString& archiveID) {
    return catalog.writer().read([&](Connection& db) {
        return db
            .fetchValue(QStringLiteral("SELECT object_id FROM archive_origin WHERE archive_id = ?"),
                        {archiveID})
            .optInt();
    });
}

// Lists live objects only, the latest fetched_at first.
std::vector<qint64> objectsFromTheArchive(const Catalog& catalog) {
    return catalog.writer().read([&](Connection& db) {
        std::vector<qint64> ids;
        for (const SqlValue& id : db.fetchColumn(QStringLiteral(
                 "SELECT a.object_id FROM archive_origin a JOIN objects o ON o.id = a.object_id "
                 "WHERE o.deleted_at IS NULL ORDER BY a.fetched_at DESC")))
            ids.push_back(id.toInt());
        return ids;
    });
}

// A smaller published image covers more millimetres per pixel. A master of 4000 × 3000 at 0.05 mm,
// published at 1000 × 750, has a ratio of 4 both ways and gives 0.2 mm.
std::optional<double> PublishedScale::mmPerPixel(std::optional<double> masterMmPerPixel, int masterWidth,
                                                 int masterHeight, int publishedWidth, int publishedHeight) {
    if (!masterMmPerPixel || !std::isfinite(*masterMmPerPixel) || !(*masterMmPerPixel > 0))
        return std::nullopt;
    // Rules out division by zero below as well as meaningless negative sizes.
    if (masterWidth < 1 || masterHeight < 1 || publishedWidth < 1 || publishedHeight < 1)
        return std::nullopt;
    const double horizontal = double(masterWidth) / publishedWidth;
    const double vertical = double(masterHeight) / publishedHeight;
    // Unequal ratios mean the image was not scaled evenly, as after cropping, so one scale would
    // mislead. 4000 × 3000 published at 1000 × 1000 gives 4 and 3, a relative difference of 0.25
    // to hold against the tolerance.
    if (std::abs(horizontal - vertical) / std::max(horizontal, vertical) > tolerance)
        return std::nullopt;
    return *masterMmPerPixel * horizontal;
}

} // namespace tessarin
