#pragma once

#include <QtGlobal>
#include <optional>

namespace tessarin {

class Catalog;
struct CropSquare;

// Stores the object's square crop under "crop" in its adjustments recipe (none removes it), notes
// the change in the recipe's provenance and marks its developed picture for remaking.
void setCrop(const Catalog& catalog, qint64 objectId, const std::optional<CropSquare>& square);

} // namespace tessarin
