/*
 * Reads Booleans from the stored settings, strictly with a fallback or loosely through QVariant.
 */
#include "TessarinUI/Model/StoredPreferences.h"

#include "TessarinCore/Settings/UserDefaults.h"

namespace tessarin {

bool storedBool(const UserDefaults& defaults, const QString& key, bool fallback) {
    const QVariant value = defaults.value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        // The comparison is exact: "True" or "1" gives the fallback, as does a missing key, whose
        // QVariant is invalid.
        if (text == QLatin1String("true") || text == QLatin1String("false"))
            return text == QLatin1String("true");
    }
    return fallback;
}

bool boolRead(const UserDefaults& defaults, const QString& key) {
    const QVariant value = defaults.value(key);
    return value.isValid() && value.toBool();
}

} // namespace tessarin
