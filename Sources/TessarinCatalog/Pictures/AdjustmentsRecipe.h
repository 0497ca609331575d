#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace tessarin {

class Connection;

// An object's picture edits and the list of their changes, as stored in its adjustments row.
struct AdjustmentsRecipe {
    QJsonObject recipe;
    QJsonArray provenance;
};

// None without an adjustments row; text that does not read as JSON gives an empty object or list.
std::optional<AdjustmentsRecipe> adjustmentsRecipe(Connection& db, qint64 of);
// The row as it stands, or a fresh recipe {"version": 1} with no changes yet.
AdjustmentsRecipe adjustmentsRecipeOrNew(Connection& db, qint64 of);
// Appends a change (by default an "adjust") with the detail, stamped now, and writes the row (made
// when missing).
void storeAdjustment(Connection& db, qint64 of, AdjustmentsRecipe stored, const QString& detail,
                     const QString& op = QStringLiteral("adjust"));
// Compact JSON with its keys sorted, as the recipe and provenance are stored.
QString storedJson(const QJsonObject& object);
QString storedJson(const QJsonArray& array);

} // namespace tessarin
