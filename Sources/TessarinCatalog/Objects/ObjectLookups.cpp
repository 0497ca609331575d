/*
 * Turns stored JSON into maps and reads file names for a set of objects. The two JSON functions
 * work on values the caller has already fetched and report bad input through an absent or empty
 * result; only the file name lookup queries the catalogue.
 */
#include "TessarinCatalog/Objects/ObjectLookups.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/IdList.h"
#include "TessarinCore/Text/Format.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tessarin {

std::optional<QVariantMap> object(const QVariant& stored) {
    if (stored.typeId() == QMetaType::QVariantMap)
        return stored.toMap();
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    const QJsonDocument json = QJsonDocument::fromJson(stored.toString().toUtf8());
    // Malformed text parses to a null document and ends here too, as does an array such as
    // "[1,2]"; "{}" gives an empty map, not an absent one.
    if (!json.isObject())
        return std::nullopt;
    return json.object().toVariantMap();
}

std::map<QString, QString> storedExif(const std::optional<QString>& exifJson) {
    std::map<QString, QString> result;
    if (!exifJson)
        return result;
    // Text that fails to parse, or whose top level is an array, gives an empty object, so the loop
    // adds nothing.
    const QJsonObject json = QJsonDocument::fromJson(exifJson->toUtf8()).object();
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.key().startsWith(u'_'))
            continue;
        const QJsonValue value = it.value();
        QString text;
        if (value.isString())
            text = value.toString();
        else if (value.isDouble())
            text = Format::trim(value.toDouble());
        else if (value.isBool())
            text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        else if (value.isNull() || value.isUndefined())
            continue;
        else
            text = QString::fromUtf8(
                (value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject()))
                    .toJson(QJsonDocument::Compact));
        result[it.key()] = text;
    }
    return result;
}

std::map<qint64, QString> filenames(const Catalog& catalog, const std::vector<qint64>& of) {
    std::map<qint64, QString> names;
    if (of.empty())
        return names;
    // The ids travel as one JSON parameter, so the statement stays the same for any number of
    // them. An id without a row gets no entry.
    catalog.writer().read([&](Connection& db) {
        for (const Row& row : db.fetchAll(QStringLiteral("SELECT id, filename FROM objects "
                                                         "WHERE id IN (SELECT value FROM json_each(?))"),
                                          {idListJson(of)}))
            names[row[0].toInt()] = row[1].toText();
    });
    return names;
}

} // namespace tessarin
