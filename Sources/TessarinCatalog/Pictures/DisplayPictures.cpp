#include "TessarinCatalog/Pictures/DisplayPictures.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Pictures/AdjustmentsRecipe.h"

namespace tessarin {

namespace {
const QString whiteCheckKey = QStringLiteral("whiteCheck");
}

std::vector<qint64> objectsMissingDisplayPictures(const Catalog& catalog) {
    return catalog.writer().read([](Connection& db) {
        std::vector<qint64> ids;
        for (const SqlValue& id : db.fetchColumn(
                 QStringLiteral(
                     "SELECT o.id FROM objects o LEFT JOIN adjustments a ON a.object_id = o.id\n"
                     " WHERE o.deleted_at IS NULL\n"
                     "   AND (o.reference_card_id IS NOT NULL OR json_extract(a.recipe_json, '$.crop') IS "
                     "NOT NULL\n"
                     "        OR json_extract(a.recipe_json, '$.presentation') IS NOT NULL\n"
                     "        OR json_extract(a.recipe_json, '$.dust') IS NOT NULL)\n"
                     "   AND NOT EXISTS (SELECT 1 FROM derivatives d WHERE d.object_id = o.id AND d.kind = "
                     "?)\n"
                     " ORDER BY o.id"),
                 {QStringLiteral("display-thumb")}))
            ids.push_back(id.toInt());
        return ids;
    });
}

std::optional<WhiteCheck> whiteCheck(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([of](Connection& db) -> std::optional<WhiteCheck> {
        const auto stored = adjustmentsRecipe(db, of);
        if (!stored)
            return std::nullopt;
        const QJsonObject check = stored->recipe.value(whiteCheckKey).toObject();
        const QJsonValue clean = check.value(QStringLiteral("clean"));
        if (!clean.isBool() && !clean.isDouble())
            return std::nullopt;
        const QJsonValue share = check.value(QStringLiteral("share"));
        return WhiteCheck{clean.isBool() ? clean.toBool() : clean.toDouble() != 0,
                          share.isDouble() ? share.toDouble() : 0};
    });
}

void setWhiteCheck(const Catalog& catalog, qint64 objectId, const std::optional<WhiteCheck>& check) {
    catalog.writer().write([&](Connection& db) {
        auto stored = adjustmentsRecipe(db, objectId);
        if (!stored)
            return;
        if (check) {
            stored->recipe.insert(whiteCheckKey,
                                  QJsonObject{{"clean", check->clean}, {"share", check->share}});
        } else {
            if (!stored->recipe.contains(whiteCheckKey))
                return;
            stored->recipe.remove(whiteCheckKey);
        }
        db.execute(QStringLiteral("UPDATE adjustments SET recipe_json = ? WHERE object_id = ?"),
                   {storedJson(stored->recipe), objectId});
    });
}

} // namespace tessarin
