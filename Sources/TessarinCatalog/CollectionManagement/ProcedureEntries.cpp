#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCore/CollectionManagement/Procedures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tessarin {

EntryFields decodeFields(const std::optional<QString>& json) {
    EntryFields fields;
    if (!json)
        return fields;
    const QJsonObject root = QJsonDocument::fromJson(json->toUtf8()).object();
    const QJsonObject values = root.value(QStringLiteral("values")).toObject();
    for (auto it = values.begin(); it != values.end(); ++it)
        if (it.value().isString())
            fields.values[it.key()] = it.value().toString();
    const QJsonObject places = root.value(QStringLiteral("places")).toObject();
    for (auto it = places.begin(); it != places.end(); ++it) {
        std::vector<QString> names;
        for (const QJsonValue& name : it.value().toArray())
            names.push_back(name.toString());
        fields.places[it.key()] = std::move(names);
    }
    return fields;
}

std::vector<ProcedureEntry> procedureEntries(const Catalog& catalog, qint64 of,
                                             const std::optional<QString>& procedure) {
    return catalog.writer().read([&](Connection& db) {
        std::vector<ProcedureEntry> entries;
        const auto rows = db.fetchAll(
            QStringLiteral("SELECT e.id, e.procedure, e.happened_on, e.fields_json, "
                           "(SELECT COUNT(*) FROM procedure_entry_objects c WHERE c.entry_id = e.id) "
                           "FROM procedure_entries e JOIN procedure_entry_objects o ON o.entry_id = e.id "
                           "WHERE o.object_id = ? AND (? IS NULL OR e.procedure = ?) "
                           "ORDER BY e.happened_on, e.id"),
            {of, procedure, procedure});
        for (const Row& row : rows) {
            EntryFields fields = decodeFields(row[3].optText());
            entries.push_back({row[0].toInt(), row[1].toText(), row[2].toText(), std::move(fields.values),
                               std::move(fields.places), int(row[4].toInt())});
        }
        return entries;
    });
}

std::optional<QString> embargo(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([&](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT embargo_until FROM objects WHERE id = ?"), {of})
            .optText();
    });
}

} // namespace tessarin
