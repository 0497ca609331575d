/*
 * Picks one existing file to show for an object, asking for the true-scale file first and turning
 * to the derivatives table only when that gives none. A failed query is logged and ends as no
 * picture.
 */
#include "TessarinCatalog/ObjectPictures/DisplayFile.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Scale/TrueScale.h"

#include <QFileInfo>

namespace tessarin {

std::optional<QString> displayFile(const TessarinLibrary& library, qint64 objectId) {
    if (std::optional<QString> trueScale = trueScaleFile(library, objectId))
        return trueScale;
    std::optional<QString> stored;
    try {
        // In SQLite the comparison in ORDER BY yields 1 or 0, so a calibrated row 3 comes before a
        // preview row 9; within one kind the higher id wins.
        stored = library.catalog().writer().read([objectId](Connection& db) {
            return db
                .fetchValue(
                    QStringLiteral("SELECT d.path FROM derivatives d JOIN objects o ON o.id = d.object_id"
                                   " WHERE d.object_id = ? AND o.deleted_at IS NULL AND d.kind IN "
                                   "('calibrated', 'preview')"
                                   " ORDER BY d.kind = 'calibrated' DESC, d.id DESC LIMIT 1"),
                    {objectId})
                .optText();
        });
    } catch (const std::exception& error) {
        qCWarning(logCatalog) << "The picture that shows an object could not be read:" << error.what();
        return std::nullopt;
    }
    if (!stored)
        return std::nullopt;
    const QString file = library.url(*stored);
    // Only the chosen row is tested: a calibrated row whose file is gone does not fall back to the
    // preview.
    if (!QFileInfo::exists(file))
        return std::nullopt;
    return file;
}

} // namespace tessarin
