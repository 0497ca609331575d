/*
 * Goes once through a library's objects, calls forgetCutouts for those with a silhouette row or a
 * phone mask file, and then stores a key in library_settings that makes later calls return early.
 */
#include "TessarinCatalog/ObjectPictures/SilhouetteRenewal.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Scale/Cutouts.h"

#include <QFileInfo>
#include <set>

namespace tessarin {

namespace {

// Only the presence of this key is tested, not its value; under another name the whole pass would
// run again on libraries already done.
const QString renewedKey = QStringLiteral("silhouettesCutRoundTheObject");

} // namespace

void renewEarlierSilhouettes(const TessarinLibrary& library) {
    try {
        const Catalog& catalog = library.catalog();
        const bool renewed = catalog.writer().read([](Connection& db) {
            return db.fetchValue(QStringLiteral("SELECT COUNT(*) FROM library_settings WHERE key = ?"),
                                 {renewedKey})
                       .toInt() > 0;
        });
        if (renewed)
            return;
        // The two kinds are those kindOf in Silhouette.cpp gives out, so a kind added there must
        // be added here too.
        const auto [withSilhouettes, objects] = catalog.writer().read([](Connection& db) {
            std::set<qint64> cut;
            for (const SqlValue& id : db.fetchColumn(
                     QStringLiteral("SELECT DISTINCT object_id FROM derivatives WHERE kind IN ('silhouette', "
                                    "'silhouette-preview')")))
                cut.insert(id.toInt());
            return std::pair(cut, db.fetchAll(QStringLiteral("SELECT id, uid FROM objects")));
        });
        for (const Row& object : objects) {
            const qint64 id = object[0].toInt();
            const QString uid = object[1].isNull() ? QString() : object[1].toText();
            // The mask is looked for on disk by its name, so an object without a uid counts only
            // through its rows.
            const bool forPhone =
                !uid.isEmpty() && QFileInfo::exists(library.url("derivatives/" + uid + "_ar_mask_v1.png"));
            if (withSilhouettes.count(id) || forPhone)
                forgetCutouts(library, id);
        }
        // Stored last: if an object throws, the key stays unset and the next call starts over from
        // the first object.
        catalog.writer().write([](Connection& db) {
            db.execute(QStringLiteral("INSERT OR REPLACE INTO library_settings (key, value) VALUES (?, '1')"),
                       {renewedKey});
        });
    } catch (const std::exception& error) {
        // A failure ends the pass but does not reach the caller.
        qCWarning(logCatalog) << "Earlier silhouettes could not be let go of:" << error.what();
    }
}

} // namespace tessarin
