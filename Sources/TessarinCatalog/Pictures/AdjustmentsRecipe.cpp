#include "TessarinCatalog/Pictures/AdjustmentsRecipe.h"

#include "TessarinCatalog/Database/Connection.h"

#include <QJsonDocument>

namespace tessarin {

std::optional<AdjustmentsRecipe> adjustmentsRecipe(Connection& db, qint64 of) {
    const auto row = db.fetchOne(
        QStringLiteral("SELECT recipe_json, provenance_json FROM adjustments WHERE object_id = ?"), {of});
    if (!row)
        return std::nullopt;
    return AdjustmentsRecipe{QJsonDocument::fromJson((*row)[0].toText().toUtf8()).object(),
                             QJsonDocument::fromJson((*row)[1].toText().toUtf8()).array()};
}

QString storedJson(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString storedJson(const QJsonArray& array) {
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace tessarin
