/*
 * Reads a single text column of the objects table by object id; both lookups hand their own SQL to
 * one helper.
 */
#include "TessarinCatalog/Objects/ObjectIdentityLookups.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"

namespace tessarin {

namespace {

// `sql` must select one text column and contain a single placeholder, which receives the id.
std::optional<QString> objectColumn(const Catalog& catalog, const QString& sql, qint64 objectId) {
    return catalog.writer().read([&](Connection& db) { return db.fetchValue(sql, {objectId}).optText(); });
}

} // namespace

std::optional<QString> objectUID(const Catalog& catalog, qint64 objectId) {
    return objectColumn(catalog, QStringLiteral("SELECT uid FROM objects WHERE id = ?"), objectId);
}

std::optional<QString> originalSHA256(const Catalog& catalog, qint64 of) {
    return objectColumn(catalog, QStringLiteral("SELECT sha256 FROM objects WHERE id = ?"), of);
}

} // namespace tessarin
