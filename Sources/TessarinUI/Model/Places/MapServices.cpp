/*
 * Looks up each address in the user defaults at every call, so a changed setting holds from the
 * next call on; street tiles and geocoding fall back to the public OpenStreetMap services, both
 * satellite addresses to an empty string.
 */
#include "TessarinUI/Model/Places/MapServices.h"

#include "TessarinCore/Settings/UserDefaults.h"

#include <QStandardPaths>
#include <QVariant>

namespace tessarin {

namespace MapServices {

namespace {
QString stored(const UserDefaults& defaults, const QString& key, const QString& fallback) {
    // A key stored as an empty string is still valid and wins over the fallback, so an address can
    // be blanked on purpose.
    const QVariant value = defaults.value(key);
    return value.isValid() ? value.toString() : fallback;
}
} // namespace

QString tileAddress(const UserDefaults& defaults) {
    return stored(defaults, QStringLiteral("map.tileAddress"),
                  QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png"));
}

QString satelliteAddress(const UserDefaults& defaults) {
    return stored(defaults, QStringLiteral("map.satelliteAddress"), QString());
}

QString satelliteLabelsAddress(const UserDefaults& defaults) {
    return stored(defaults, QStringLiteral("map.satelliteLabelsAddress"), QString());
}

QString geocoderAddress(const UserDefaults& defaults) {
    return stored(defaults, QStringLiteral("map.geocoderAddress"),
                  QStringLiteral("https://nominatim.openstreetmap.org"));
}

QString tileCacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/map-tiles");
}

} // namespace MapServices

} // namespace tessarin
