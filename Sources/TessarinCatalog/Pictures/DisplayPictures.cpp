/*
 * Keeps the result of the white ground check as one key inside the recipe JSON of an object's
 * adjustments row. Reading uses the lenient recipe read, while writing uses the strict one, so
 * that unreadable edits are not overwritten for the sake of a check.
 */
#include "TessarinCatalog/Pictures/DisplayPictures.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Pictures/AdjustmentsRecipe.h"

namespace tessarin {

namespace {
const QString whiteCheckKey = QStringLiteral("whiteCheck");
}

std::optional<WhiteCheck> whiteCheck(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([of](Connection& db) -> std::optional<WhiteCheck> {
        const auto stored = adjustmentsRecipe(db, of);
        if (!stored)
            return std::nullopt;
        const QJsonObject check = stored->recipe.value(whiteCheckKey).toObject();
        const QJsonValue clean = check.value(QStringLiteral("clean"));
        // The flag may be a boolean or a number, where anything but 0 means true. An absent key
        // gives an empty object above, so it ends here as no check.
        if (!clean.isBool() && !clean.isDouble())
            return std::nullopt;
        const QJsonValue share = check.value(QStringLiteral("share"));
        return WhiteCheck{clean.isBool() ? clean.toBool() : clean.toDouble() != 0,
                          share.isDouble() ? share.toDouble() : 0};
    });
}

void setWhiteCheck(const Catalog& catalog, qint64 objectId, const std::optional<WhiteCheck>& check) {
    catalog.writer().write([&](Connection& db) {
        std::optional<AdjustmentsRecipe> stored;
        try {
            stored = adjustmentsRecipeToChange(db, objectId);
        } catch (const AdjustmentsRecipeError& error) {
            // The error stops here: the row stays as it is, and the caller gets a logged warning
            // instead of an exception.
            qCWarning(logCatalog) << "white check not kept for object" << objectId << ":" << error.what();
            return;
        }
        if (!stored)
            return;
        if (check) {
            stored->recipe.insert(whiteCheckKey,
                                  QJsonObject{{"clean", check->clean}, {"share", check->share}});
        } else {
            // With nothing to remove, the row is not rewritten.
            if (!stored->recipe.contains(whiteCheckKey))
                return;
            stored->recipe.remove(whiteCheckKey);
        }
        // Only recipe_json changes. Unlike storeAdjustment, this adds no provenance entry and
        // leaves updated_at alone.
        db.execute(QStringLiteral("UPDATE adjustments SET recipe_json = ? WHERE object_id = ?"),
                   {storedJson(stored->recipe), objectId});
    });
}

} // namespace tessarin
