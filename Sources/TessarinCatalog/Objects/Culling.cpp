/*
 * Writes ratings, flags and colour labels to selected objects, and can put back the values that a
 * list of cards carries. The three setters go through one update helper that gives all ids the
 * same value, while restoreCulling writes row by row because each card has its own. Flags and
 * labels are stored as the texts of CardQuery, with NULL for none.
 */
#include "TessarinCatalog/Objects/Culling.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCatalog/Objects/IdList.h"

#include <set>

namespace tessarin {

namespace {

// The ids travel as one JSON list, so a selection of any size fits in one statement.
void update(const Catalog& catalog, const QString& column, const SqlValue& value,
            const std::vector<qint64>& ids) {
    if (ids.empty())
        return;
    catalog.writer().write([&](Connection& db) {
        // The column name becomes part of the SQL text, since a parameter cannot stand for a
        // column; it must remain a literal from the setters below.
        db.execute(QStringLiteral("UPDATE objects SET %1 = ? WHERE id IN (SELECT value FROM json_each(?))")
                       .arg(column),
                   {value, idListJson(ids)});
    });
}

// An absent value becomes SQL NULL, which is how a flag or label is cleared.
SqlValue text(const std::optional<QString>& value) {
    return value ? SqlValue(*value) : SqlValue();
}

} // namespace

void setRating(const Catalog& catalog, int rating, const std::vector<qint64>& ids) {
    // Checked ahead of the empty-list test in update, so a rating of 6 throws even when nothing is
    // selected.
    if (rating < 0 || rating > 5)
        throw CullingError::ratingOutOfRange(rating);
    update(catalog, QStringLiteral("rating"), rating, ids);
}

void setFlag(const Catalog& catalog, std::optional<Flag> flag, const std::vector<qint64>& ids) {
    update(catalog, QStringLiteral("flag"), text(flag ? std::optional(toString(*flag)) : std::nullopt), ids);
}

void setColorLabel(const Catalog& catalog, std::optional<ColorLabel> label, const std::vector<qint64>& ids) {
    update(catalog, QStringLiteral("color_label"),
           text(label ? std::optional(toString(*label)) : std::nullopt), ids);
}

std::vector<qint64> notMembers(const Catalog& catalog, qint64 folder, const std::vector<qint64>& ids) {
    const std::vector<SqlValue> members = catalog.writer().read([&](Connection& db) {
        return db.fetchColumn(QStringLiteral("SELECT object_id FROM folder_members WHERE folder_id = ?"),
                              {folder});
    });
    // One read of the whole folder replaces a query per id. Repeated ids stay repeated: with 7 a
    // member, 4, 7, 4 gives 4, 4.
    std::set<qint64> present;
    for (const SqlValue& id : members)
        present.insert(id.toInt());
    std::vector<qint64> fresh;
    for (qint64 id : ids)
        if (!present.count(id))
            fresh.push_back(id);
    return fresh;
}

void restoreCulling(const Catalog& catalog, const std::vector<ObjectCard>& cards) {
    if (cards.empty())
        return;
    catalog.writer().write([&](Connection& db) {
        // Prepared once and run for each card; an absent flag or label overwrites a later one with
        // NULL.
        Statement restore = db.prepare(
            QStringLiteral("UPDATE objects SET rating = ?, flag = ?, color_label = ? WHERE id = ?"));
        for (const ObjectCard& card : cards)
            restore.execute(
                {card.rating, text(card.flag ? std::optional(toString(*card.flag)) : std::nullopt),
                 text(card.colorLabel ? std::optional(toString(*card.colorLabel)) : std::nullopt), card.id});
    });
}

} // namespace tessarin
