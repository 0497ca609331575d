#pragma once

#include "TessarinCore/Capture/CaptureChannel/CaptureKeyStore.h"

namespace tessarin {

// Pairing keys in the user's keyring through the Secret Service: one item per peer, under one
// service name, the peer id as its account, the key as its secret and the peer's name as its label.
class KeychainCaptureKeyStore : public CaptureKeyStore {
public:
    // The one service name every store of the desktop uses.
    static const QString desktopService;

    explicit KeychainCaptureKeyStore(QString service);

    std::optional<QByteArray> key(const QString& id) override;
    void setKey(const QByteArray& key, const QString& id, const std::optional<QString>& name) override;
    using CaptureKeyStore::setKey;
    void removeKey(const QString& id) override;
    std::vector<CapturePairing> pairings() override;

    const QString& service() const { return service_; }

private:
    QString service_;
};

} // namespace tessarin
