#include "TessarinCatalog/Pictures/PictureEdits.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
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
    if (!x.isDouble() || !y.isDouble() || !size.isDouble())
        return std::nullopt;
    return CropSquare{x.toDouble(), y.toDouble(), size.toDouble()};
}

std::vector<DustSpot> dust(const Catalog& catalog, qint64 of) {
    return DustSpot::listFromJson(recipeValue(catalog, of, QStringLiteral("dust")).toArray());
}

std::vector<MatteStroke> matteEdits(const Catalog& catalog, qint64 of) {
    return MatteStroke::listFromJson(recipeValue(catalog, of, QStringLiteral("matteEdits")).toArray());
}

double rotation(const Catalog& catalog, qint64 of) {
    return recipeValue(catalog, of, QStringLiteral("rotate")).toDouble(0);
}

} // namespace tessarin
