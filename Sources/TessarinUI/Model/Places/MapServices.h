#pragma once

#include <QString>

namespace tessarin {

class UserDefaults;

// Where the map's tiles and place names come from; user defaults, so that another service (or a
// local one) can stand in.
namespace MapServices {
QString tileAddress(const UserDefaults& defaults);
// Empty when no satellite imagery is set up; the map then offers no Satellite choice.
QString satelliteAddress(const UserDefaults& defaults);
// The place names drawn over the satellite imagery: tiles with a transparent ground.
QString satelliteLabelsAddress(const UserDefaults& defaults);
QString geocoderAddress(const UserDefaults& defaults);
QString tileCacheFolder();
} // namespace MapServices

} // namespace tessarin
