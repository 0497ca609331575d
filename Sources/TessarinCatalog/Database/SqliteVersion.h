#pragma once

#include <QString>

namespace tessarin {

// The version of the SQLite library the catalogue runs on ("3.40.1").
QString sqliteVersion();

} // namespace tessarin
