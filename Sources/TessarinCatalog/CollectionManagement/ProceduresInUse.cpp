/*
 * Works out which procedures are on offer by narrowing the standard list twice, first by the
 * organisation's stored setting and then by the library's. In both settings an absent list means
 * no restriction, while a stored empty list lets nothing through.
 */
#include "TessarinCatalog/CollectionManagement/ProceduresInUse.h"

#include "TessarinCatalog/CollectionManagement/StorageLevelsInUse.h"
#include "TessarinCore/CollectionManagement/Procedures.h"

#include <QDate>

namespace tessarin {

std::set<QString> allowedProcedureIDs(const Catalog& catalog) {
    if (const auto stored = settingList(catalog, QStringLiteral("cm.org_procedures")))
        return {stored->begin(), stored->end()};
    std::set<QString> all;
    for (const Procedure& procedure : Procedures::all())
        all.insert(procedure.id);
    return all;
}

std::vector<Procedure> enabledProcedures(const Catalog& catalog) {
    const std::set<QString> allowed = allowedProcedureIDs(catalog);
    const auto chosen = settingList(catalog, QStringLiteral("cm.procedures"));
    const std::set<QString> inUse = chosen ? std::set<QString>(chosen->begin(), chosen->end()) : allowed;
    std::vector<Procedure> enabled;
    // Looping over the standard list sets the order and ignores stored ids that match no
    // procedure. With a, b, c standard, a and b allowed, and c and b chosen, only b is enabled.
    for (const Procedure& procedure : Procedures::all())
        if (allowed.count(procedure.id) && inUse.count(procedure.id))
            enabled.push_back(procedure);
    return enabled;
}

QString today() {
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace tessarin
