/*
 * Keeps the library's own record fields: their definitions in custom_fields, their values in
 * metadata, joined by the field's key. Adding a field derives that key from the label once;
 * renaming touches only the label, so stored values stay attached. Choices are written as a JSON
 * array and read back leniently, so a damaged entry costs a field its choices but not its place in
 * the list.
 */
#include "TessarinCatalog/CustomFields/CustomFields.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/CustomFields/CustomFieldError.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCore/Json/JsonReader.h"
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinCore/Text/DiacriticFolding.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tessarin {

namespace {

// Gives no list for NULL, for text that does not parse, for JSON other than an array, and for an
// array with even one element that is not a string. An empty array gives an empty list, which is
// not the same as none.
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

// Lower case without diacritics, each run of characters other than letters and numbers one "_",
// none at either end; may be empty.
QString keyName(const QString& label) {
    QString name;
    DiacriticFolding::forEachCodePoint(label, [&](char32_t codePoint) {
        if (DiacriticFolding::isLetterOrNumber(codePoint))
            name.append(QString::fromUcs4(&codePoint, 1));
        else
            name.append(u'_');
    });
    // Splitting and joining again merges runs of "_" and drops those at the ends: "Länge (cm)"
    // becomes "lange__cm_" and then "lange_cm".
    return name.split(u'_', Qt::SkipEmptyParts).join(u'_');
}

} // namespace

std::vector<MetadataField> customFields(const Catalog& catalog) {
    // The enumerators index the row, so their order must match the column order of the SELECT
    // below.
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

const std::vector<FieldType>& customTypes() {
    static const std::vector<FieldType> types = {FieldType::text, FieldType::number, FieldType::date,
                                                 FieldType::select};
    return types;
}

// The label check, the search for a free key and the insert must see the same state, which is why
// they all run on the one connection inside the caller's write transaction.
QString addCustomField(Connection& db, const QString& label, FieldType type,
                       const std::vector<QString>& options) {
    const QString trimmed = label.trimmed();
    if (trimmed.isEmpty())
        throw CustomFieldError::noName();
    const QString name = keyName(trimmed);
    const QString base = Metadata::customPrefix() + (name.isEmpty() ? QStringLiteral("field") : name);
    // Stays NULL for types other than select. A select field without usable options stores "[]"
    // instead; blank options are dropped and the rest trimmed.
    std::optional<QString> choices;
    if (type == FieldType::select) {
        QJsonArray list;
        for (const QString& option : options)
            if (!option.trimmed().isEmpty())
                list.append(option.trimmed());
        choices = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
    }
    // SQLite's built-in lower() changes only ASCII letters, so "Size" and "size" collide here
    // while "Ä" and "ä" count as different labels.
    if (db.fetchValue(QStringLiteral("SELECT COUNT(*) FROM custom_fields WHERE lower(label) = lower(?)"),
                      {trimmed})
            .toInt() > 0)
        throw CustomFieldError::exists(trimmed);
    // A free label can still lead to a taken key: "Size cm" and "Size (cm)" both give "size_cm",
    // so the second field gets the suffix "_2". A renamed field also goes on holding the key made
    // from its first label.
    QString key = base;
    for (int counter = 2;
         db.fetchValue(QStringLiteral("SELECT COUNT(*) FROM custom_fields WHERE key = ?"), {key}).toInt() > 0;
         ++counter)
        key = base + u'_' + QString::number(counter);
    // COALESCE covers the empty table, where MAX is NULL, so the first field gets ord 1.
    db.execute(QStringLiteral("INSERT INTO custom_fields (key, label, type, options_json, ord) "
                              "VALUES (?, ?, ?, ?, (SELECT COALESCE(MAX(ord), 0) + 1 FROM custom_fields))"),
               {key, trimmed, toString(type), choices});
    return key;
}

QString addCustomField(const Catalog& catalog, const QString& label, FieldType type,
                       const std::vector<QString>& options) {
    // Refuses a blank label before a write is begun; the overload called below checks again for
    // callers that come to it directly.
    if (label.trimmed().isEmpty())
        throw CustomFieldError::noName();
    return catalog.writer().write([&](Connection& db) { return addCustomField(db, label, type, options); });
}

void renameCustomField(const Catalog& catalog, const QString& key, const QString& to) {
    const QString trimmed = to.trimmed();
    if (trimmed.isEmpty())
        throw CustomFieldError::noName();
    // An unknown key matches no row and changes nothing.
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("UPDATE custom_fields SET label = ? WHERE key = ?"), {trimmed, key});
    });
}

int removeCustomField(const Catalog& catalog, const QString& key) {
    return catalog.writer().write([&](Connection& db) {
        // Counted before the delete, and with empty values included, so the result can be higher
        // than what customFieldUse reports for the same key.
        const int count = int(
            db.fetchValue(QStringLiteral("SELECT COUNT(*) FROM metadata WHERE field = ?"), {key}).toInt());
        db.execute(QStringLiteral("DELETE FROM metadata WHERE field = ?"), {key});
        db.execute(QStringLiteral("DELETE FROM custom_fields WHERE key = ?"), {key});
        return count;
    });
}

int customFieldUse(const Catalog& catalog, const QString& key) {
    return catalog.writer().read([&](Connection& db) {
        // The comparison leaves out NULL as well as empty text, since NULL <> '' is not true in
        // SQL.
        return int(
            db.fetchValue(QStringLiteral("SELECT COUNT(*) FROM metadata WHERE field = ? AND value <> ''"),
                          {key})
                .toInt());
    });
}

} // namespace tessarin
