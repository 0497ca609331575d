#pragma once

#include "TessarinCatalog/Scale/Dimensions.h"

#include <optional>
#include <vector>

namespace tessarin {

class Connection;

// The object's stored box ("bbox" of its measurement), none when absent or unreadable.
std::optional<PixelBox> storedBox(Connection& db, qint64 objectId);
// Its outline or turned box when that holds 3 to 8 points, else the box's four corners; none
// without a box.
std::optional<std::vector<Point>> storedCorners(Connection& db, qint64 objectId);

} // namespace tessarin
