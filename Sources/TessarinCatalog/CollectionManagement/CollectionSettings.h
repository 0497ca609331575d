#pragma once

#include <QString>
#include <optional>
#include <set>
#include <vector>

namespace tessarin {

class Catalog;
struct Procedure;
struct StorageLevels;

// Stores the list as a compact JSON array under the settings key; none removes the key.
void setSettingList(const Catalog& catalog, const QString& key,
                    const std::optional<std::vector<QString>>& list);

// Whether the organisation's storage levels are in use (a stored list with at least one entry).
bool storageLevelsAreOrganisations(const Catalog& catalog);
// Stores the library's own levels; when the levels in use change, the placed objects' location
// values are written anew.
void setStorageLevels(const Catalog& catalog, const StorageLevels& levels);

// The organisation's allowed procedures when it names any list (even an empty one), else all.
std::set<QString> allowedProcedureIDs(const Catalog& catalog);
// The allowed procedures the library chose (all allowed ones until it chooses), in standard order.
std::vector<Procedure> enabledProcedures(const Catalog& catalog);
// The library's own choice, stored as given.
void setEnabledProcedures(const Catalog& catalog, const std::vector<QString>& ids);
// Takes over what the organisation prescribes; none removes its choice. The two lists are separate
// writes; the location values are written anew when the levels in use change.
void setOrganisationCollectionManagement(const Catalog& catalog,
                                         const std::optional<std::vector<QString>>& procedures,
                                         const std::optional<std::vector<QString>>& storageLevels);

} // namespace tessarin
