#pragma once

#include "TessarinCore/Scale/HeightMargin.h"

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;
class Connection;

// The record field holding the camera's distance from the surface, millimetres.
inline const char* const cameraDistanceField = "camera_distance_mm";

// The height margin of the object's own size, measured on its outline.
std::optional<HeightMargin> heightMargin(const Catalog& catalog, qint64 of);
// The height margin of lengths drawn anywhere on the object.
std::optional<HeightMargin> measurementMargin(const Catalog& catalog, qint64 of);
// Inside a transaction the caller holds; none without a scale basis.
std::optional<HeightMargin> heightMargin(Connection& db, qint64 objectId, bool onOutline);

// False when a distance was typed in, true when only an estimate from the lens data exists.
std::optional<bool> cameraDistanceIsEstimated(const Catalog& catalog, qint64 objectId);
// Stores the distance in whole millimetres (none, zero or not finite clears it) for the object or
// its whole sitting; returns the number of objects written.
int setCameraDistance(const Catalog& catalog, std::optional<double> distanceMm, qint64 objectId,
                      bool wholeSitting);
// The live pictures that share the object's colour reference, ascending; the object alone without one.
std::vector<qint64> sittingIDs(const Catalog& catalog, qint64 of);
// The main object of a view picture, or the object itself.
qint64 heroID(const Catalog& catalog, qint64 of);

} // namespace tessarin
