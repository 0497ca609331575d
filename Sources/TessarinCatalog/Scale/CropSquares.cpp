/*
 * Edits one key of an object's adjustments recipe and writes the whole recipe back. Reading,
 * changing, storing and marking the developed picture as stale share one write, so no other write
 * through the same writer can slip a recipe change in between and be overwritten.
 */
#include "TessarinCatalog/Scale/CropSquares.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Pictures/AdjustmentsRecipe.h"
#include "TessarinCore/Picture/CropSquare.h"

#include <QDateTime>

namespace tessarin {

void setCrop(const Catalog& catalog, qint64 objectId, const std::optional<CropSquare>& square) {
    catalog.writer().write([&](Connection& db) {
        AdjustmentsRecipe stored = adjustmentsRecipeOrNew(db, objectId);
        QString detail;
        if (square) {
            // Replaces an earlier square under the same key and leaves the recipe's other keys
            // alone.
            stored.recipe.insert("crop",
                                 QJsonObject{{"x", square->x}, {"y", square->y}, {"size", square->size}});
            detail = QStringLiteral("crop 1:1");
        } else {
            stored.recipe.remove("crop");
            detail = QStringLiteral("crop cleared");
        }
        // Added on each call, even when there was no crop to clear.
        stored.provenance.append(
            QJsonObject{{"at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                        {"op", "adjust"},
                        {"detail", detail}});
        // Relies on object_id being unique in adjustments: a first edit inserts the row, later
        // ones overwrite its recipe, provenance and time.
        db.execute(
            QStringLiteral("INSERT INTO adjustments (object_id, recipe_json, provenance_json, updated_at)\n"
                           "VALUES (?, ?, ?, datetime('now'))\nON CONFLICT(object_id) DO UPDATE SET\n"
                           "  recipe_json = excluded.recipe_json,\n  provenance_json = "
                           "excluded.provenance_json,\n  updated_at = excluded.updated_at"),
            {objectId, storedJson(stored.recipe), storedJson(stored.provenance)});
        // The row is kept and just its kind changes, so queries for 'adjusted' no longer find it.
        db.execute(
            QStringLiteral("UPDATE derivatives SET kind = 'adjusted-stale' WHERE object_id = ? AND kind = "
                           "'adjusted'"),
            {objectId});
    });
}

} // namespace tessarin
