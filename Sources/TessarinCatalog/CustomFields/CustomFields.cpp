#include "TessarinCatalog/CustomFields/CustomFields.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCore/Json/JsonReader.h"
#include "TessarinCore/Metadata/Metadata.h"

#include <QJsonArray>

namespace tessarin {

namespace {

std::optional<std::vector<QString>> choices(const std::optional<QString>& json) {
    if (!json)
        return std::nullopt;
    try {
        const QJsonValue value = Json::parse(json->toUtf8());
        if (!value.isArray())
            return std::nullopt;
        std::vector<QString> list;
        for (const QJsonValue& element : value.toArray()) {
            if (!element.isString())
                return std::nullopt;
            list.push_back(element.toString());
        }
        return list;
    } catch (const Json::DecodeError& error) {
        qCDebug(logCatalog) << "stored choices do not read:" << error.message();
        return std::nullopt;
    }
}

} // namespace

std::vector<MetadataField> customFields(const Catalog& catalog) {
    enum Column { key, label, type, options };
    return catalog.writer().read([&](Connection& db) {
        std::vector<MetadataField> fields;
        for (const Row& row : db.fetchAll(QStringLiteral(
                 "SELECT key, label, type, options_json FROM custom_fields ORDER BY ord, created_at"))) {
            MetadataField field;
            field.key = row[key].toText();
            field.label = row[label].toText();
            field.type = fieldTypeFromString(row[type].toText()).value_or(FieldType::text);
            field.options = choices(row[options].optText());
            fields.push_back(std::move(field));
        }
        return fields;
    });
}

} // namespace tessarin
