/*
 * Turns the version and build number stamped in at compile time into one text; the two-argument
 * label() chooses the wording and the other functions lead to it.
 */
#include "TessarinUI/Settings/AppVersion.h"

namespace tessarin::AppVersion {

QString label() {
    return label(QStringLiteral(TESSARIN_SHORT_VERSION), QStringLiteral(TESSARIN_BUILD_NUMBER));
}

QString applicationVersion() {
    return QStringLiteral(TESSARIN_SHORT_VERSION).isEmpty() ? QString() : label();
}

QString label(const QString& shortVersion, const QString& buildNumber) {
    if (shortVersion.isEmpty())
        return QStringLiteral("Development build");
    if (buildNumber.isEmpty())
        return shortVersion;
    return shortVersion + QStringLiteral(" (") + buildNumber + QStringLiteral(")");
}

} // namespace tessarin::AppVersion
