/*
 * Holds pairing keys in a map behind one mutex, and derives the id list of any store from its
 * pairings(). Each in-memory method keeps the lock for its whole body and returns by value, so no
 * caller holds a reference into the map. A refusal flag under the same lock stops writes before
 * the map changes, while reads go on working.
 */
#include "TessarinCore/Capture/CaptureChannel/CaptureKeyStore.h"

namespace tessarin {

CaptureKeyStoreError::CaptureKeyStoreError(qint32 status)
    : Error(QStringLiteral("the keyring refused it (status %1)").arg(status)), status_(status) {}

std::vector<QString> CaptureKeyStore::allIds() {
    std::vector<QString> ids;
    for (const CapturePairing& pairing : pairings())
        ids.push_back(pairing.id);
    return ids;
}

std::optional<QByteArray> MemoryCaptureKeyStore::key(const QString& id) {
    const std::lock_guard guard(lock_);
    const auto found = keys_.find(id);
    if (found == keys_.end())
        return std::nullopt;
    return found->second.key;
}

void MemoryCaptureKeyStore::setKey(const QByteArray& key, const QString& id,
                                   const std::optional<QString>& name) {
    const std::lock_guard guard(lock_);
    if (refusing_)
        throw CaptureKeyStoreError(CaptureKeyStoreError::authorisationFailed);
    keys_[id] = Entry{key, name};
}

void MemoryCaptureKeyStore::removeKey(const QString& id) {
    const std::lock_guard guard(lock_);
    // Tested before the erase, so a refusing store throws even for an id it does not hold.
    if (refusing_)
        throw CaptureKeyStoreError(CaptureKeyStoreError::authorisationFailed);
    keys_.erase(id);
}

std::vector<CapturePairing> MemoryCaptureKeyStore::pairings() {
    const std::lock_guard guard(lock_);
    std::vector<CapturePairing> result;
    // std::map iterates in key order, so the result is already sorted by id.
    for (const auto& [id, entry] : keys_)
        result.push_back({id, entry.name});
    return result;
}

bool MemoryCaptureKeyStore::refusesWrites() const {
    const std::lock_guard guard(lock_);
    return refusing_;
}

void MemoryCaptureKeyStore::setRefusesWrites(bool refuses) {
    const std::lock_guard guard(lock_);
    refusing_ = refuses;
}

} // namespace tessarin
