/*
 * Compares the stored availability flags of local originals with the disk: one read collects the
 * rows, the disk is asked next, and one write stores just the flags that differ.
 */
#include "TessarinCatalog/Availability.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"

#include <QFileInfo>
#include <utility>
#include <vector>

namespace tessarin {

AvailabilityCounts refreshAvailability(const Catalog& catalog) {
    const std::vector<Row> rows = catalog.writer().read([](Connection& db) {
        return db.fetchAll(
            QStringLiteral("SELECT id, locator, is_available FROM storage_refs WHERE kind = 'local'"));
    });

    // The disk is asked outside any transaction, so a slow volume holds up neither readers nor writers.
    AvailabilityCounts counts;
    std::vector<std::pair<qint64, bool>> noted;
    for (const Row& row : rows) {
        const QString locator = row[1].toText();
        // An empty locator counts as missing without asking the disk.
        const bool present = !locator.isEmpty() && QFileInfo::exists(locator);
        if (!present)
            ++counts.missing;
        // A file that was already noted as missing adds to missing but not to changed; one that
        // has come back adds to changed alone.
        if (present != row[2].toBool())
            noted.emplace_back(row[0].toInt(), present);
    }
    counts.changed = qint64(noted.size());
    if (noted.empty())
        return counts;

    catalog.writer().write([&](Connection& db) {
        Statement update =
            db.prepare(QStringLiteral("UPDATE storage_refs SET is_available = ? WHERE id = ?"));
        for (const auto& [id, present] : noted)
            update.execute({present, id});
    });
    return counts;
}

qint64 scanAvailability(const Catalog& catalog) {
    return refreshAvailability(catalog).missing;
}

} // namespace tessarin
