/*
 * Asks the catalogue's database for one stored picture path and turns it into a location in the
 * library; a std::exception on the way becomes a logged warning and an empty answer, so callers
 * see no difference from an object without a picture.
 */
#include "TessarinCatalog/Pictures/StagePicture.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"

#include "TessarinCatalog/Logging/CatalogLogging.h"

namespace tessarin {

std::optional<QString> stagePicturePath(const TessarinLibrary& library, qint64 objectId) {
    try {
        // The comparison in ORDER BY yields 1 or 0, so DESC is what puts a calibrated row ahead of
        // a preview.
        const std::optional<QString> path = library.catalog().writer().read([&](Connection& db) {
            return db
                .fetchValue(QStringLiteral(
                                "SELECT path FROM derivatives WHERE object_id = ? AND kind IN "
                                "('calibrated', 'preview')\nORDER BY kind = 'calibrated' DESC, id LIMIT 1"),
                            {objectId})
                .optText();
        });
        return path ? std::optional(library.url(*path)) : std::nullopt;
    } catch (const std::exception& error) {
        qCWarning(logCatalog) << "The stage picture could not be looked up:" << error.what();
        return std::nullopt;
    }
}

} // namespace tessarin
