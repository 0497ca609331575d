#pragma once

#include "TessarinCore/Capture/CaptureChannel/CaptureHandshake.h"
#include "TessarinCore/Capture/CaptureChannel/CaptureSeal.h"
#include "TessarinCore/Error.h"

#include <functional>
#include <memory>
#include <optional>

namespace tessarin {

class CaptureKeyStore;

// The desktop ends a link: the sentence it notes, and the reason word it sends the phone in a
// "rejected" message, when it names one.
class CaptureLinkRefusal : public Error {
public:
    explicit CaptureLinkRefusal(QString sentence, std::optional<QString> reason = std::nullopt);
    const std::optional<QString>& reason() const noexcept { return reason_; }

private:
    std::optional<QString> reason_;
};

// The desktop's side of one link's pairing handshake and sealed channel. The capture service
// decides which links may pair at all; this value checks the phone's messages and agrees the keys.
class CaptureDesktopEnd {
public:
    CaptureDesktopEnd(QString hostId, std::shared_ptr<CaptureKeyStore> keys);

    // Whether the link may go on with the reveal just checked, given whether it resumes a pairing;
    // throws CaptureLinkRefusal to end it.
    using RevealGate = std::function<void(bool resume)>;

    // Takes one handshake payload from the phone (begin, then reveal) and gives the answer as a
    // complete `handshake` frame. A reveal passes `admit` only once it decoded and matched its
    // commitment, so a malformed one never reaches the service's rules. Throws CaptureLinkRefusal;
    // the link then ends.
    QByteArray handshake(const QByteArray& payload, const RevealGate& admit = {});

    // A complete `sealed` frame; throws std::logic_error before the keys are agreed.
    QByteArray sealed(FrameKind kind, const QByteArray& payload);
    // Opens a sealed frame's body in place; throws CaptureChannelError::notAuthentic, after which
    // the link must end: the counters can never agree again.
    OpenedFrame open(const QByteArray& body);

    // Keeps the pairing key of a fresh pairing under the phone's device id; throws CaptureKeyStoreError.
    void keep(const QString& phoneName);

    // The phone's device id, once its begin was taken.
    std::optional<QString> deviceId() const;
    bool known() const { return known_; }
    bool resumed() const { return resumed_; }
    // The code to show for a fresh pairing; none before agreement and after a resumed one.
    const std::optional<QString>& code() const { return code_; }
    bool isAgreed() const { return seal_.has_value(); }

private:
    QByteArray offer(const QByteArray& payload);
    QByteArray confirm(const QByteArray& payload, const RevealGate& admit);

    QString hostId_;
    std::shared_ptr<CaptureKeyStore> keys_;
    CaptureHandshakeKey mine_;
    std::optional<BeginMessage> begin_;
    bool known_ = false;
    std::optional<CaptureSeal> seal_;
    std::optional<QByteArray> pairingKey_;
    bool resumed_ = false;
    std::optional<QString> code_;
};

} // namespace tessarin
