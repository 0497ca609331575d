/*
 * Keeps an embargo as a single day in the object's row and tells whether it still holds on a given
 * day. The day's form is checked before it is written, which lets the readers compare it with
 * `today` as plain text; callers therefore have to pass `today` as yyyy-MM-dd too.
 */
#include "TessarinCatalog/CollectionManagement/Embargoes.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/CollectionManagement/DayDates.h"
#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"
#include "TessarinCatalog/CollectionManagement/ProcedureError.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/IdList.h"
#include "TessarinCore/Text/TextTrim.h"

namespace tessarin {

void setEmbargo(const Catalog& catalog, qint64 of, const std::optional<QString>& until) {
    std::optional<QString> day;
    if (until) {
        const QString trimmed = TextTrim::trimSpacesAndTabs(*until);
        if (!trimmed.isEmpty() && !DayDates::isDay(trimmed))
            throw ProcedureError::notADate(QStringLiteral("The embargo's end"));
        // Blank text leaves `day` unset, which clears the column just as passing no date does.
        if (!trimmed.isEmpty())
            day = trimmed;
    }
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("UPDATE objects SET embargo_until = ? WHERE id = ?"), {day, of});
    });
}

bool isEmbargoed(const Catalog& catalog, qint64 of, const QString& today) {
    const std::optional<QString> until = embargo(catalog, of);
    // With 2024-06-30 stored, that day is still embargoed and 2024-07-01 is not.
    return until && *until >= today;
}

std::map<qint64, QString> embargoes(const Catalog& catalog, const std::vector<qint64>& of,
                                    const QString& today) {
    enum Column { id, until };
    std::map<qint64, QString> found;
    if (of.empty())
        return found;
    // The ids go in as one JSON array in one parameter, so their number does not run into SQLite's
    // limit on bound variables.
    const QString ids = idListJson(distinctInOrder(of));
    catalog.writer().read([&](Connection& db) {
        const auto rows =
            db.fetchAll(QStringLiteral("SELECT id, embargo_until FROM objects WHERE id IN "
                                       "(SELECT value FROM json_each(?)) AND embargo_until IS NOT NULL "
                                       "AND embargo_until >= ?"),
                        {ids, today});
        for (const Row& row : rows)
            found.emplace(row[id].toInt(), row[until].toText());
    });
    return found;
}

} // namespace tessarin
