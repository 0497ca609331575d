#pragma once

#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;

// Where the object of these procedure entries stands now, as names from the top level down: the
// path its place has in the store today, which follows the place when it is renamed or moved; the
// path its newest location entry wrote when that entry names no place of this library. None
// without a location.
std::optional<std::vector<QString>> currentLocation(const Catalog& catalog,
                                                    const std::vector<ProcedureEntry>& entries);

} // namespace tessarin
