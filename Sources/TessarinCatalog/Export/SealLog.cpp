/*
 * Each method holds one mutex while it touches the map, and `all` returns a copy callers can read
 * unlocked.
 */
#include "TessarinCatalog/Export/SealLog.h"

namespace tessarin {

void SealLog::note(const QString& fileName, const QString& outcome) {
    std::lock_guard guard(lock_);
    outcomes_[fileName] = outcome;
}

void SealLog::clear() {
    std::lock_guard guard(lock_);
    outcomes_.clear();
}

std::map<QString, QString> SealLog::all() const {
    std::lock_guard guard(lock_);
    return outcomes_;
}

} // namespace tessarin
