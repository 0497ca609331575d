/*
 * Finds where an object is now from its procedure entries, preferring the live path of the place
 * that the newest location entry refers to over the names recorded in the entries.
 */
#include "TessarinCatalog/CollectionManagement/CurrentLocation.h"

#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinCore/CollectionManagement/CollectionStatus.h"

namespace tessarin {

std::optional<std::vector<QString>> currentLocation(const Catalog& catalog,
                                                    const std::vector<ProcedureEntry>& entries) {
    const CollectionStatus status = CollectionStatus::from(entries);
    if (!status.location)
        return std::nullopt;
    const ProcedureEntry* newest = nullptr;
    // Days in yyyy-MM-dd form sort as text, and the id decides within a day: of entries 7 and 9 on
    // 2024-05-01, 9 wins.
    for (const ProcedureEntry& entry : entries)
        if (entry.procedure == QLatin1String("location") &&
            (!newest || std::pair(entry.date, entry.id) >= std::pair(newest->date, newest->id)))
            newest = &entry;
    if (newest)
        if (const auto uid = newest->values.find(QStringLiteral("place")); uid != newest->values.end())
            if (const std::optional<Place> found = place(catalog, uid->second))
                return found->path;
    return status.location;
}

} // namespace tessarin
