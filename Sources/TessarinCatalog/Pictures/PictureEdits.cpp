/*
 * Reads and replaces single edits, such as the crop, the dust spots or the brush strokes, inside
 * an object's adjustments recipe, which is one JSON object. The readers all go through recipeValue
 * and decode the value under their key. The setters load the whole recipe, change one key and
 * store it again inside a single write, so the edits under other keys survive.
 */
#include "TessarinCatalog/Pictures/PictureEdits.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Pictures/AdjustmentsRecipe.h"
#include "TessarinCore/Corrections/DustRemoval.h"
#include "TessarinCore/Corrections/MatteEdits.h"
#include "TessarinCore/Picture/CropSquare.h"

namespace tessarin {

namespace {

QJsonValue recipeValue(const Catalog& catalog, qint64 of, const QString& key) {
    return catalog.writer().read([&](Connection& db) -> QJsonValue {
        const auto stored = adjustmentsRecipe(db, of);
        return stored ? stored->recipe.value(key) : QJsonValue();
    });
}

} // namespace

std::optional<CropSquare> crop(const Catalog& catalog, qint64 of) {
    const QJsonObject square = recipeValue(catalog, of, QStringLiteral("crop")).toObject();
    const QJsonValue x = square.value(QStringLiteral("x"));
    const QJsonValue y = square.value(QStringLiteral("y"));
    const QJsonValue size = square.value(QStringLiteral("size"));
    // A missing key fails isDouble too, so {"x": 10, "y": 20} gives no crop rather than a square
    // of size 0.
    if (!x.isDouble() || !y.isDouble() || !size.isDouble())
        return std::nullopt;
    return CropSquare{x.toDouble(), y.toDouble(), size.toDouble()};
}

std::vector<DustSpot> dust(const Catalog& catalog, qint64 of) {
    return DustSpot::listFromJson(recipeValue(catalog, of, QStringLiteral("dust")).toArray());
}

void setDust(const Catalog& catalog, qint64 of, const std::vector<DustSpot>& spots) {
    catalog.writer().write([&](Connection& db) {
        AdjustmentsRecipe stored = adjustmentsRecipeOrNew(db, of);
        const QString key = QStringLiteral("dust");
        if (spots.empty())
            stored.recipe.remove(key);
        else
            stored.recipe.insert(key, DustSpot::listToJson(spots));
        // One spot is noted as "dust 1 spot", three as "dust 3 spots".
        const QString detail =
            spots.empty()
                ? QStringLiteral("dust cleared")
                : QStringLiteral("dust %1 spot%2").arg(spots.size()).arg(spots.size() == 1 ? "" : "s");
        storeAdjustment(db, of, std::move(stored), detail);
    });
}

std::vector<MatteStroke> matteEdits(const Catalog& catalog, qint64 of) {
    return MatteStroke::listFromJson(recipeValue(catalog, of, QStringLiteral("matteEdits")).toArray());
}

void setMatteEdits(const Catalog& catalog, qint64 of, const std::vector<MatteStroke>& strokes) {
    catalog.writer().write([&](Connection& db) {
        AdjustmentsRecipe stored = adjustmentsRecipeOrNew(db, of);
        const QString key = QStringLiteral("matteEdits");
        if (strokes.empty())
            stored.recipe.remove(key);
        else
            stored.recipe.insert(key, MatteStroke::listToJson(strokes));
        const QString detail = strokes.empty()
                                   ? QStringLiteral("mask corrections cleared")
                                   : QStringLiteral("mask corrected (%1 strokes)").arg(strokes.size());
        storeAdjustment(db, of, std::move(stored), detail);
    });
}

double rotation(const Catalog& catalog, qint64 of) {
    return recipeValue(catalog, of, QStringLiteral("rotate")).toDouble(0);
}

double rotationOr0(const Catalog& catalog, qint64 of) {
    try {
        return rotation(catalog, of);
    } catch (const std::exception& error) {
        // Only exceptions derived from std::exception end here as 0; any other still reaches the
        // caller.
        qCDebug(logCatalog) << "The straightening turn could not be read:" << error.what();
        return 0;
    }
}

} // namespace tessarin
