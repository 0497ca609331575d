/*
 * Turns an object's height margin, taken on its outline, into one factor and applies it once to
 * lengths and twice to areas, while other units pass unchanged.
 */
#include "TessarinCatalog/Scale/ObjectFactor.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Scale/HeightMarginCatalog.h"

namespace tessarin {

double objectFactor(Connection& db, qint64 objectId) {
    const std::optional<HeightMargin> margin = heightMargin(db, objectId, true);
    return margin ? margin->factor : 1;
}

double objectFactor(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([&](Connection& db) { return objectFactor(db, of); });
}

double onObject(double value, const QString& unit, double factor) {
    if (unit == QLatin1String("mm"))
        return value * factor;
    // With a factor of 0.9, 100 mm² becomes 81 mm².
    if (unit == QString::fromUtf8("mm²"))
        return value * factor * factor;
    return value;
}

} // namespace tessarin
