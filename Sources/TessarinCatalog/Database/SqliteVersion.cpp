/*
 * Reports the version of the SQLite library in use at run time.
 */
#include "TessarinCatalog/Database/SqliteVersion.h"

#include <sqlite3.h>

namespace tessarin {

QString sqliteVersion() {
    return QString::fromLatin1(sqlite3_libversion());
}

} // namespace tessarin
