#include "TessarinCatalog/Pictures/PresentationStore.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Pictures/AdjustmentsRecipe.h"
#include "TessarinCore/Picture/Presentation.h"

#include <QDateTime>

namespace tessarin {

namespace {
const QString presentationKey = QStringLiteral("presentation");
}

Presentation presentation(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([of](Connection& db) {
        const auto stored = adjustmentsRecipe(db, of);
        if (!stored || !stored->recipe.value(presentationKey).isObject())
            return Presentation::chartTrue();
        return Presentation::fromStored(stored->recipe.value(presentationKey).toObject());
    });
}

void setPresentation(const Catalog& catalog, qint64 objectId, const Presentation& presentation,
                     bool automatic) {
    const Presentation tidy = presentation.tidied();
    catalog.writer().write([&](Connection& db) {
        AdjustmentsRecipe stored =
            adjustmentsRecipe(db, objectId)
                .value_or(AdjustmentsRecipe{QJsonObject{{"version", 1}}, QJsonArray{}});
        QString detail;
        if (tidy.isChartTrue()) {
            stored.recipe.remove(presentationKey);
            detail = QStringLiteral("presentation chart-true");
        } else {
            stored.recipe.insert(presentationKey, tidy.toJson());
            detail = automatic ? QStringLiteral("presentation auto") : QStringLiteral("presentation");
        }
        stored.provenance.append(QJsonObject{
            {"at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
            {"op", "adjust"},
            {"detail", detail},
        });
        db.execute(QStringLiteral(
                       "INSERT INTO adjustments (object_id, recipe_json, provenance_json, updated_at)\n"
                       "VALUES (?, ?, ?, datetime('now'))\n"
                       "ON CONFLICT(object_id) DO UPDATE SET\n"
                       "  recipe_json = excluded.recipe_json, provenance_json = excluded.provenance_json, "
                       "updated_at = excluded.updated_at"),
                   {objectId, storedJson(stored.recipe), storedJson(stored.provenance)});
    });
}

} // namespace tessarin
