/*
 * Guards the list with one mutex, so a line noted during a drain waits for the next one.
 */
#include "TessarinCatalog/Library/ArchiveLeftBehind.h"

namespace tessarin {

void ArchiveLeftBehind::note(const QString& line) {
    std::lock_guard guard(lock_);
    lines_.append(line);
}

QStringList ArchiveLeftBehind::drain() {
    std::lock_guard guard(lock_);
    return std::exchange(lines_, {});
}

} // namespace tessarin
