#pragma once

#include <QString>

namespace tessarin::AppVersion {

// The version of the running program, as the build was stamped: "1.2 (57)" with a build number,
// "1.2" without one, "Development build" for a build stamped with no version.
QString label();
QString label(const QString& shortVersion, const QString& buildNumber);
// The version the program gives itself at start-up, which the launch card, exported records and
// problem reports carry: the label, or empty for a build stamped with no version.
QString applicationVersion();

} // namespace tessarin::AppVersion
