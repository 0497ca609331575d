/*
 * Reads and changes the name and the original's path that the catalogue keeps for an object. It
 * works on the database rows alone and leaves files on disk as they are.
 */
#include "TessarinCatalog/ObjectIdentity.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Names.h"

namespace tessarin {

void renameObject(const Catalog& catalog, qint64 objectId, const QString& to) {
    // Checked outside the write, so a refused name never opens one; what is stored is the checked
    // result.
    const QString checked = name(to);
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("UPDATE objects SET filename = ? WHERE id = ?"), {checked, objectId});
    });
}

std::optional<QString> originalPath(const Catalog& catalog, qint64 objectId) {
    return catalog.writer().read([&](Connection& db) -> std::optional<QString> {
        const auto row =
            db.fetchOne(QStringLiteral("SELECT original_path FROM objects WHERE id = ?"), {objectId});
        if (!row)
            return std::nullopt;
        return (*row)[0].optText();
    });
}

void relocateOriginal(const Catalog& catalog, qint64 objectId, const QString& from, const QString& to,
                      const QString& filename) {
    catalog.writer().write([&](Connection& db) {
        // Only the given object takes the new name; others that share the original keep theirs.
        db.execute(QStringLiteral("UPDATE objects SET filename = ? WHERE id = ?"), {filename, objectId});
        // Must run before the paths below are changed: it finds the sharing objects by the old
        // path, and afterwards none would match, leaving their local rows pointing at the old
        // place.
        db.execute(QStringLiteral("UPDATE storage_refs SET locator = ? WHERE kind = 'local' AND locator = ? "
                                  "AND object_id IN (SELECT id FROM objects WHERE original_path = ?)"),
                   {to, from, from});
        db.execute(QStringLiteral("UPDATE objects SET original_path = ? WHERE original_path = ?"),
                   {to, from});
    });
}

} // namespace tessarin
