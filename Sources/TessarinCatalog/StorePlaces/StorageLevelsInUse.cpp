/*
 * Settings rows that hold JSON arrays of texts are read here, and the storage levels come from the
 * first of two such rows that has entries. A missing, malformed or empty row is passed over, so
 * the lookup ends at the standard levels instead of failing.
 */
#include "TessarinCatalog/StorePlaces/StorageLevelsInUse.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCore/CollectionManagement/StorageLevels.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tessarin {

std::optional<std::vector<QString>> settingList(const Catalog& catalog, const QString& key) {
    const SqlValue value = catalog.writer().read([&](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT value FROM library_settings WHERE key = ?"), {key});
    });
    if (value.isNull())
        return std::nullopt;
    const QJsonDocument json = QJsonDocument::fromJson(value.toText().toUtf8());
    if (!json.isArray())
        return std::nullopt;
    std::vector<QString> list;
    for (const QJsonValue& item : json.array()) {
        // One entry that isn't a text rejects the whole list: ["Room", 3] gives none, not Room
        // alone.
        if (!item.isString())
            return std::nullopt;
        list.push_back(item.toString());
    }
    return list;
}

StorageLevels storageLevels(const Catalog& catalog) {
    for (const char* key : {"cm.org_storage_levels", "cm.storage_levels"}) {
        const auto list = settingList(catalog, QLatin1String(key));
        if (list && !list->empty())
            return StorageLevels(*list);
    }
    return StorageLevels::standard();
}

} // namespace tessarin
