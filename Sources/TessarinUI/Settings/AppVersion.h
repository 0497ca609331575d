#pragma once

#include <QString>

namespace tessarin::AppVersion {

// The version of the running program, as the build was stamped.
QString label();

} // namespace tessarin::AppVersion
