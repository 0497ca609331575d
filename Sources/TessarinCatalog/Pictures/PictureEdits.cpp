#include "Pictures/PictureEdits.h"

#include "Catalog.h"
#include "Database/Database.h"
#include "Picture/CropSquare.h"
#include "Pictures/AdjustmentsRecipe.h"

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
    if (!x.isDouble() || !y.isDouble() || !size.isDouble())
        return std::nullopt;
    return CropSquare{x.toDouble(), y.toDouble(), size.toDouble()};
}

QJsonArray dust(const Catalog& catalog, qint64 of) {
    return recipeValue(catalog, of, QStringLiteral("dust")).toArray();
}

double rotation(const Catalog& catalog, qint64 of) {
    return recipeValue(catalog, of, QStringLiteral("rotate")).toDouble(0);
}

} // namespace tessarin
