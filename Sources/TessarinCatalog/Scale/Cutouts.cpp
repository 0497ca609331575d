/*
 * Removes cut-outs in two stages: one write collects the file names and deletes the rows, then the
 * files go through the library. The order matters, because the names come from the rows being
 * deleted, and files are touched only after the write has succeeded.
 */
#include "TessarinCatalog/Scale/Cutouts.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"

#include <QStringList>

namespace tessarin {

void forgetCutouts(const TessarinLibrary& library, qint64 objectId) {
    QStringList files;
    try {
        files = library.catalog().writer().write([objectId](Connection& db) {
            const std::optional<QString> uid =
                db.fetchValue(QStringLiteral("SELECT uid FROM objects WHERE id = ?"), {objectId}).optText();
            QStringList paths;
            // Paths that start with '/' are left off the list: their rows are deleted below but
            // their files stay.
            for (const SqlValue& path :
                 db.fetchColumn(QStringLiteral("SELECT path FROM derivatives WHERE object_id = ? AND kind IN "
                                               "('silhouette', 'silhouette-preview')"),
                                {objectId}))
                if (!path.toText().startsWith(u'/'))
                    paths << path.toText();
            db.execute(
                QStringLiteral("DELETE FROM derivatives WHERE object_id = ? AND kind IN ('silhouette', "
                               "'silhouette-preview')"),
                {objectId});
            // These two names are built from the uid rather than read from derivatives, so they
            // are listed whether or not the files exist. An object without a uid skips them.
            if (uid) {
                paths << QStringLiteral("derivatives/") + *uid + QStringLiteral("_ar_v1.jpg");
                paths << QStringLiteral("derivatives/") + *uid + QStringLiteral("_ar_mask_v1.png");
            }
            return paths;
        });
    } catch (const std::exception& error) {
        // A failed write ends here with a warning, before a single file is removed.
        qCWarning(logCatalog) << "The object's cut-outs could not be forgotten:" << error.what();
        return;
    }
    for (const QString& file : files)
        library.removeOwnedFile(file);
}

} // namespace tessarin
