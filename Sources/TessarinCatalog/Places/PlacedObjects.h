#pragma once

#include "TessarinCore/Places/FindPlace.h"

#include <optional>
#include <vector>

namespace tessarin {

class Catalog;
struct CardQuery;

// The live objects (no views of another object) of a collection, or of the whole library, that have
// a find spot, each with the eras of its dating; one grouped read of the six fields concerned.
std::vector<PlacedObject> placedObjects(const Catalog& catalog, std::optional<qint64> inFolder);
// Those of the query's collection that the query shows; all of them when it filters nothing.
std::vector<PlacedObject> placedObjects(const Catalog& catalog, const CardQuery& passing);

} // namespace tessarin
