#pragma once

#include <QString>
#include <mutex>
#include <optional>

namespace tessarin {

// Where this computer's web-archive token is kept between runs. Reads never fail: an unreadable
// store, or a kept token that is not text, answers no token. Keeping throws CaptureKeyStoreError
// with the store's status.
class ArchiveTokenStore {
public:
    virtual ~ArchiveTokenStore() = default;
    virtual std::optional<QString> token() = 0;
    virtual void setToken(const QString& token) = 0;
    // Forgetting when no token is kept is no error; a store that refuses to forget throws
    // CaptureKeyStoreError, since the token it still holds signs the next start in again.
    virtual void forget() = 0;
};

// The token in the user's keyring through the Secret Service, as one item under the service name and
// the account "token". Keeping replaces the item.
class KeychainArchiveTokenStore : public ArchiveTokenStore {
public:
    static const QString desktopService;

    explicit KeychainArchiveTokenStore(QString service = desktopService);
    std::optional<QString> token() override;
    void setToken(const QString& token) override;
    void forget() override;

private:
    QString service_;
};

// The token in memory only, for tests and for a desktop without a keyring.
class MemoryArchiveTokenStore : public ArchiveTokenStore {
public:
    std::optional<QString> token() override;
    void setToken(const QString& token) override;
    void forget() override;

private:
    std::mutex lock_;
    std::optional<QString> token_;
};

} // namespace tessarin
