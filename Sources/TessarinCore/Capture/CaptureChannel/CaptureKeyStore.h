#pragma once

#include "TessarinCore/Error.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace tessarin {

// One peer that a pairing key is kept for.
struct CapturePairing {
    QString id;
    std::optional<QString> name;
    bool operator==(const CapturePairing&) const = default;
};

// The key store refused a write; `status` is the store's status code.
class CaptureKeyStoreError : public Error {
public:
    // The status of a store that refuses writes, as the keychain reports an authorisation failure.
    static constexpr qint32 authorisationFailed = -25293;
    // The status when no keyring could be reached.
    static constexpr qint32 notAvailable = -25291;

    explicit CaptureKeyStoreError(qint32 status);
    qint32 status() const noexcept { return status_; }
    bool operator==(const CaptureKeyStoreError& other) const { return status_ == other.status_; }

private:
    qint32 status_;
};

// The pairing keys of one side, one per peer id. Every holder of a store shares its contents.
// Reads never fail: an unreadable store answers no key and no pairings.
class CaptureKeyStore {
public:
    virtual ~CaptureKeyStore() = default;

    virtual std::optional<QByteArray> key(const QString& id) = 0;
    // Stores or replaces the peer's key; without a name an existing name is kept.
    virtual void setKey(const QByteArray& key, const QString& id, const std::optional<QString>& name) = 0;
    // Removing an id that has no key is no error.
    virtual void removeKey(const QString& id) = 0;
    // Ordered by id.
    virtual std::vector<CapturePairing> pairings() = 0;

    void setKey(const QByteArray& key, const QString& id) { setKey(key, id, std::nullopt); }
    std::vector<QString> allIds();
};

// Keys in memory, guarded by one lock; can be told to refuse writes.
class MemoryCaptureKeyStore : public CaptureKeyStore {
public:
    std::optional<QByteArray> key(const QString& id) override;
    void setKey(const QByteArray& key, const QString& id, const std::optional<QString>& name) override;
    using CaptureKeyStore::setKey;
    void removeKey(const QString& id) override;
    std::vector<CapturePairing> pairings() override;

    bool refusesWrites() const;
    void setRefusesWrites(bool refuses);

private:
    struct Entry {
        QByteArray key;
        std::optional<QString> name;
    };

    mutable std::mutex lock_;
    std::map<QString, Entry> keys_;
    bool refusing_ = false;
};

} // namespace tessarin
