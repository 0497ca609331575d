/*
 * Looks up the path of an object's preview among its derivatives; when several rows are of that
 * kind the lowest id wins, so repeated calls agree.
 */
#include "TessarinCatalog/Pictures/Previews.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"

namespace tessarin {

std::optional<QString> previewPath(const Catalog& catalog, qint64 objectId) {
    return catalog.writer().read([objectId](Connection& db) {
        return db
            .fetchValue(
                QStringLiteral("SELECT path FROM derivatives WHERE object_id = ? AND kind = 'preview' "
                               "ORDER BY id LIMIT 1"),
                {objectId})
            .optText();
    });
}

} // namespace tessarin
