/*
 * Turns field maps into stored JSON and back, and keeps a collection's metadata in
 * folders.meta_json. Cleaning happens in both directions: saving cleans the map before it is
 * encoded, and reading cleans whatever the column holds, so callers of folderMeta get a clean map
 * even from untidy stored text.
 */
#include "TessarinCatalog/Collections/FieldMaps.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCore/Json/JsonReader.h"

#include <QJsonDocument>

namespace tessarin {

// Numbers, nested objects and other non-text values are skipped, not converted: {"title":" Map
// ","note":"  ","n":3} gives only title with "Map".
FieldMap FieldMaps::cleanFields(const QJsonObject& map) {
    FieldMap fields;
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.key().isEmpty() || !it.value().isString())
            continue;
        const QString value = it.value().toString().trimmed();
        if (!value.isEmpty())
            fields[it.key()] = value;
    }
    return fields;
}

FieldMap FieldMaps::readFields(const std::optional<QString>& json) {
    if (!json)
        return {};
    try {
        const QJsonValue document = Json::parse(json->toUtf8());
        return document.isObject() ? cleanFields(document.toObject()) : FieldMap{};
    } catch (const Json::DecodeError& error) {
        // Text that does not parse is logged at debug level and read as no fields, so one bad row
        // does not stop its caller.
        qCDebug(logCatalog) << "stored fields do not read:" << error.message();
        return {};
    }
}

// Writes the map as given; dropping blanks is left to the caller, as saveFolderMeta does through
// cleaned().
QString FieldMaps::fieldsJSON(const FieldMap& fields) {
    QJsonObject object;
    for (const auto& [key, value] : fields)
        object.insert(key, value);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

FieldMap FieldMaps::cleaned(const FieldMap& fields) {
    FieldMap clean;
    for (const auto& [key, value] : fields) {
        const QString trimmed = value.trimmed();
        if (!key.isEmpty() && !trimmed.isEmpty())
            clean[key] = trimmed;
    }
    return clean;
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<CollectionMeta::Field>& CollectionMeta::fields() {
    static const std::vector<Field> list = {
        {"title", "Title", false},
        {"description", "Description", true},
        {"holder", "Holding institution", false},
        {"place", "Place", false},
        {"period", "Period", false},
        {"rights", "Rights", false},
        {"note", "Internal note", true},
    };
    return list;
}

FieldMap folderMeta(const Catalog& catalog, qint64 folderId) {
    const std::optional<QString> stored = catalog.writer().read([&](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT meta_json FROM folders WHERE id = ?"), {folderId})
            .optText();
    });
    return FieldMaps::readFields(stored);
}

// Fields absent from the map are lost, because the whole column is replaced; to change one field,
// pass the others along with it.
void saveFolderMeta(const Catalog& catalog, qint64 folderId, const FieldMap& fields) {
    const FieldMap clean = FieldMaps::cleaned(fields);
    catalog.writer().write([&](Connection& db) {
        // An empty map is stored as NULL rather than "{}"; readFields gives an empty map for both.
        db.execute(QStringLiteral("UPDATE folders SET meta_json = ? WHERE id = ?"),
                   {clean.empty() ? SqlValue() : SqlValue(FieldMaps::fieldsJSON(clean)), folderId});
    });
}

} // namespace tessarin
