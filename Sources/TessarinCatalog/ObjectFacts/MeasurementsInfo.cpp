/*
 * Collects an object's name, pixel size, automatic measurement and drawn measurements into one
 * value. The object's row is looked up first, and without it nothing else is read from the tables.
 */
#include "TessarinCatalog/ObjectFacts/MeasurementsInfo.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Scale/ObjectFactor.h"

namespace tessarin {

std::optional<MeasurementsInfo> measurementsInfo(const Catalog& catalog, qint64 of) {
    const std::optional<AutoDims> dims = autoDims(catalog, of);
    return catalog.writer().read([&](Connection& db) -> std::optional<MeasurementsInfo> {
        const auto object =
            db.fetchOne(QStringLiteral("SELECT filename, width, height FROM objects WHERE id = ?"), {of});
        if (!object)
            return std::nullopt;
        // A null column stays none, so an unknown size is not mistaken for 0.
        const auto size = [](const SqlValue& v) {
            return v.isNull() ? std::nullopt : std::optional<int>(int(v.toInt()));
        };
        MeasurementsInfo info{of, (*object)[0].toText(), size((*object)[1]), size((*object)[2]), dims, {}};
        // Read once on the connection already in use, then applied to every drawn measurement
        // below, so that all of them are carried over by the same factor.
        const double factor = objectFactor(db, of);
        enum Column { id, type, value, unit };
        for (const Row& row : db.fetchAll(
                 QStringLiteral(
                     "SELECT id, type, value, unit FROM measurements WHERE object_id = ? ORDER BY id"),
                 {of}))
            info.measurements.push_back({row[id].toInt(), row[type].toText(),
                                         onObject(row[value].toDouble(), row[unit].toText(), factor),
                                         row[unit].toText()});
        return info;
    });
}

} // namespace tessarin
