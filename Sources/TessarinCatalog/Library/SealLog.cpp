/*
 * Collects outcomes under a lock and answers questions about them from a copy. unsealed() and
 * sealedCount() go through all(), so they must not hold the lock themselves: a std::mutex cannot
 * be taken twice by one thread.
 */
#include "TessarinCatalog/Library/SealLog.h"

namespace tessarin {

void SealLog::note(const QString& fileName, const SealOutcome& outcome) {
    std::lock_guard guard(lock_);
    outcomes_[fileName] = outcome;
}

void SealLog::clear() {
    std::lock_guard guard(lock_);
    outcomes_.clear();
}

std::map<QString, SealOutcome> SealLog::all() const {
    std::lock_guard guard(lock_);
    return outcomes_;
}

QStringList SealLog::unsealed() const {
    QStringList names;
    for (const auto& [name, outcome] : all())
        if (!outcome.isSealed())
            names << name;
    return names;
}

int SealLog::sealedCount() const {
    int count = 0;
    for (const auto& [name, outcome] : all())
        count += outcome.isSealed() ? 1 : 0;
    return count;
}

} // namespace tessarin
