#pragma once

#include <QString>

namespace tessarin::AppVersion {

// The version of the running program, as the build was stamped: "1.2 (57)" with a build number,
// "1.2" without one, "Development build" for a build stamped with no version.
QString label();
QString label(const QString& shortVersion, const QString& buildNumber);

} // namespace tessarin::AppVersion
