#pragma once

#include <QString>

namespace tessarin {

class UserDefaults;

// A stored Boolean only when it is one (or the text "true" or "false", as QSettings hands back
// booleans written to an ini file); any other kind gives the fallback.
bool storedBool(const UserDefaults& defaults, const QString& key, bool fallback);
// Whatever is stored, read as a Boolean; false when nothing is.
bool boolRead(const UserDefaults& defaults, const QString& key);

} // namespace tessarin
