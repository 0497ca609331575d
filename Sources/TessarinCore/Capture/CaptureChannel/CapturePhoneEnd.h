#pragma once

#include "TessarinCore/Capture/CaptureChannel/CaptureHandshake.h"
#include "TessarinCore/Capture/CaptureChannel/CaptureSeal.h"

#include <memory>
#include <optional>

namespace tessarin {

class CaptureKeyStore;

// The phone's side of the pairing handshake and of the sealed channel: the reference peer of the
// desktop end. One value serves one connection; a failed step changes nothing.
class CapturePhoneEnd {
public:
    CapturePhoneEnd(QString deviceId, std::shared_ptr<CaptureKeyStore> keys);

    // The begin message as a complete `handshake` frame; the same every time.
    QByteArray beginFrame() const;
    // Takes the offer's payload and gives the reveal as a complete frame. Throws
    // CaptureChannelError: badHandshake, or forgottenByComputer when the computer no longer knows
    // this phone but the phone still holds a key for it.
    QByteArray accept(const QByteArray& offer);
    // Takes the confirm's payload and agrees the keys; throws CaptureChannelError::badHandshake.
    void confirm(const QByteArray& payload);

    // A complete `sealed` frame; throws badHandshake before the keys are agreed.
    QByteArray sealed(FrameKind kind, const QByteArray& payload);
    // Opens a sealed frame's body; throws notAuthentic. A body that fails leaves the counter as it was.
    OpenedFrame open(const QByteArray& body);

    // Whether the typed digits are the code of a fresh pairing; spaces and hyphens do not count.
    bool matches(const QString& typed) const;
    // Keeps the pairing key of a fresh pairing under the host id; throws CaptureKeyStoreError.
    void remember(const std::optional<QString>& name);
    // Removes the host's key; throws CaptureKeyStoreError.
    void forget();

    const QString& deviceId() const { return deviceId_; }
    const std::optional<QString>& hostId() const { return hostId_; }
    bool resumed() const { return resumed_; }
    const std::optional<QString>& code() const { return code_; }
    bool isAgreed() const { return seal_.has_value(); }

private:
    struct Offer {
        QByteArray pk;
        QString commit;
        bool known = false;
        std::optional<QByteArray> stored;
    };

    QString deviceId_;
    std::shared_ptr<CaptureKeyStore> keys_;
    CaptureHandshakeKey mine_;
    std::optional<CaptureSeal> seal_;
    std::optional<QByteArray> pairingKey_;
    std::optional<Offer> offer_;
    std::optional<QString> hostId_;
    bool resumed_ = false;
    std::optional<QString> code_;
};

} // namespace tessarin
