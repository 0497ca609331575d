#pragma once

#include "TessarinCore/Error.h"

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

// An adjustments row whose text does not read as a recipe: it is left as it stands rather than
// replaced by an empty one, which would lose its crop, dust and turn.
class AdjustmentsRecipeError : public Error {
public:
    enum class Case { unreadable };
    explicit AdjustmentsRecipeError(qint64 objectId)
        : Error(QStringLiteral("This object’s stored picture edits cannot be read, so they were left as they "
                               "are.")),
          objectId_(objectId) {}
    Case kind() const noexcept { return Case::unreadable; }
    qint64 objectId() const noexcept { return objectId_; }

private:
    qint64 objectId_;
};

// None without an adjustments row. To read edits: text that does not read as JSON gives an empty
// object or list, so the picture shows without them.
std::optional<AdjustmentsRecipe> adjustmentsRecipe(Connection& db, qint64 of);
// The row to change and write back: none without a row; throws AdjustmentsRecipeError when the
// row's text does not read as a recipe (empty text reads as nothing stored).
std::optional<AdjustmentsRecipe> adjustmentsRecipeToChange(Connection& db, qint64 of);
// The row to change as it stands, or a fresh recipe {"version": 1} with no changes yet; throws
// AdjustmentsRecipeError as adjustmentsRecipeToChange does.
AdjustmentsRecipe adjustmentsRecipeOrNew(Connection& db, qint64 of);
// Appends a change (by default an "adjust") with the detail, stamped now, and writes the row (made
// when missing).
void storeAdjustment(Connection& db, qint64 of, AdjustmentsRecipe stored, const QString& detail,
                     const QString& op = QStringLiteral("adjust"));
// Compact JSON with its keys sorted, as the recipe and provenance are stored.
QString storedJson(const QJsonObject& object);
QString storedJson(const QJsonArray& array);

} // namespace tessarin
