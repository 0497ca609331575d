/*
 * Stores the choices of storage levels and procedures as JSON lists in library_settings, with
 * separate keys for the library and its organisation. An absent key and an empty list mean
 * different things: for procedures, no organisation list sets no limit, while an empty one allows
 * nothing. Both writers of levels run inside changingLevels, which compares the levels in use
 * before and after and has the objects' location values rewritten on a difference. The writers of
 * procedures touch no object.
 */
#include "TessarinCatalog/CollectionManagement/CollectionSettings.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/CollectionManagement/LocationMetadata.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/StorePlaces/StorageLevelsInUse.h"
#include "TessarinCore/CollectionManagement/Procedures.h"
#include "TessarinCore/CollectionManagement/StorageLevels.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace tessarin {

namespace {

const QString ownLevelsKey = QStringLiteral("cm.storage_levels");
const QString orgLevelsKey = QStringLiteral("cm.org_storage_levels");
const QString ownProceduresKey = QStringLiteral("cm.procedures");
const QString orgProceduresKey = QStringLiteral("cm.org_procedures");

// Rewrites the placed objects' location values when a change of settings changed the levels in use.
template <typename Change> void changingLevels(const Catalog& catalog, Change change) {
    // The levels have to be read before the change runs, as nothing keeps the old ones. A list
    // stored again unchanged compares equal and costs no rewrite.
    const StorageLevels before = storageLevels(catalog);
    change();
    if (storageLevels(catalog) != before)
        refreshLocationMetadata(catalog);
}

} // namespace

void setSettingList(const Catalog& catalog, const QString& key,
                    const std::optional<std::vector<QString>>& list) {
    catalog.writer().write([&](Connection& db) {
        // The row is deleted rather than emptied, because a stored "[]" is a choice of its own.
        if (!list) {
            db.execute(QStringLiteral("DELETE FROM library_settings WHERE key = ?"), {key});
            return;
        }
        QJsonArray array;
        for (const QString& text : *list)
            array.append(text);
        db.execute(QStringLiteral("INSERT INTO library_settings (key, value) VALUES (?, ?) "
                                  "ON CONFLICT(key) DO UPDATE SET value = excluded.value"),
                   {key, QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact))});
    });
}

bool storageLevelsAreOrganisations(const Catalog& catalog) {
    const auto list = settingList(catalog, orgLevelsKey);
    // An empty organisation list counts as none here, unlike in allowedProcedureIDs.
    return list && !list->empty();
}

void setStorageLevels(const Catalog& catalog, const StorageLevels& levels) {
    changingLevels(catalog, [&] { setSettingList(catalog, ownLevelsKey, levels.levels); });
}

std::set<QString> allowedProcedureIDs(const Catalog& catalog) {
    if (const auto organisation = settingList(catalog, orgProceduresKey))
        return {organisation->begin(), organisation->end()};
    std::set<QString> all;
    for (const Procedure& procedure : Procedures::all())
        all.insert(procedure.id);
    return all;
}

std::vector<Procedure> enabledProcedures(const Catalog& catalog) {
    const std::set<QString> allowed = allowedProcedureIDs(catalog);
    const auto chosen = settingList(catalog, ownProceduresKey);
    std::vector<Procedure> enabled;
    // Walking the standard list fixes the order and drops unknown and repeated ids: with a and b
    // allowed and c, b, b chosen, the result is b, once.
    for (const Procedure& procedure : Procedures::all())
        if (allowed.count(procedure.id) &&
            (!chosen || std::find(chosen->begin(), chosen->end(), procedure.id) != chosen->end()))
            enabled.push_back(procedure);
    return enabled;
}

void setEnabledProcedures(const Catalog& catalog, const std::vector<QString>& ids) {
    setSettingList(catalog, ownProceduresKey, ids);
}

void setOrganisationCollectionManagement(const Catalog& catalog,
                                         const std::optional<std::vector<QString>>& procedures,
                                         const std::optional<std::vector<QString>>& storageLevels) {
    // One comparison spans both writes, so the location values are rewritten at most once.
    changingLevels(catalog, [&] {
        setSettingList(catalog, orgProceduresKey, procedures);
        setSettingList(catalog, orgLevelsKey, storageLevels);
    });
}

} // namespace tessarin
