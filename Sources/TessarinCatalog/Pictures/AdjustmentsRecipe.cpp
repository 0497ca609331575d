/*
 * Loads an object's picture edits from its adjustments row and writes them back, turning two JSON
 * columns into one AdjustmentsRecipe and the reverse. A lenient read serves display, a strict one
 * serves changes. To change edits, a caller takes the strict result, alters it in memory and hands
 * it to storeAdjustment, which replaces both columns together. None of these functions opens a
 * write of its own, so the read and the store belong inside one write on the same connection.
 */
#include "TessarinCatalog/Pictures/AdjustmentsRecipe.h"

#include "TessarinCatalog/Database/Connection.h"

#include <QDateTime>
#include <QJsonDocument>

namespace tessarin {

std::optional<AdjustmentsRecipe> adjustmentsRecipe(Connection& db, qint64 of) {
    const auto row = db.fetchOne(
        QStringLiteral("SELECT recipe_json, provenance_json FROM adjustments WHERE object_id = ?"), {of});
    if (!row)
        return std::nullopt;
    // A failed parse gives a null document, whose object() and array() are empty, so damaged text
    // never throws here.
    return AdjustmentsRecipe{QJsonDocument::fromJson((*row)[0].toText().toUtf8()).object(),
                             QJsonDocument::fromJson((*row)[1].toText().toUtf8()).array()};
}

std::optional<AdjustmentsRecipe> adjustmentsRecipeToChange(Connection& db, qint64 of) {
    const auto row = db.fetchOne(
        QStringLiteral("SELECT recipe_json, provenance_json FROM adjustments WHERE object_id = ?"), {of});
    if (!row)
        return std::nullopt;
    // Trimming makes blank text count as empty: "  " gives an empty recipe, while "[]" in
    // recipe_json is refused because it is not an object.
    const QByteArray recipeText = (*row)[0].toText().trimmed().toUtf8();
    const QByteArray provenanceText = (*row)[1].toText().trimmed().toUtf8();
    const QJsonDocument recipe = QJsonDocument::fromJson(recipeText);
    const QJsonDocument provenance = QJsonDocument::fromJson(provenanceText);
    // isObject() and isArray() are also false for a null document, so one test catches both broken
    // JSON and the wrong kind of JSON.
    if ((!recipeText.isEmpty() && !recipe.isObject()) || (!provenanceText.isEmpty() && !provenance.isArray()))
        throw AdjustmentsRecipeError(of);
    return AdjustmentsRecipe{recipe.object(), provenance.array()};
}

AdjustmentsRecipe adjustmentsRecipeOrNew(Connection& db, qint64 of) {
    return adjustmentsRecipeToChange(db, of).value_or(
        AdjustmentsRecipe{QJsonObject{{"version", 1}}, QJsonArray{}});
}

void storeAdjustment(Connection& db, qint64 of, AdjustmentsRecipe stored, const QString& detail,
                     const QString& op) {
    stored.provenance.append(QJsonObject{
        {"at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {"op", op},
        {"detail", detail},
    });
    // The row is replaced, not merged: recipe keys or earlier provenance entries missing from the
    // passed value are gone afterwards.
    db.execute(
        QStringLiteral("INSERT INTO adjustments (object_id, recipe_json, provenance_json, updated_at)\n"
                       "VALUES (?, ?, ?, datetime('now'))\n"
                       "ON CONFLICT(object_id) DO UPDATE SET\n"
                       "  recipe_json = excluded.recipe_json, provenance_json = "
                       "excluded.provenance_json, updated_at = excluded.updated_at"),
        {of, storedJson(stored.recipe), storedJson(stored.provenance)});
}

QString storedJson(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString storedJson(const QJsonArray& array) {
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace tessarin
