#pragma once

#include "TessarinCore/Capture/CaptureProtocol/CaptureProtocol.h"

#include <QByteArray>
#include <cstdint>

namespace tessarin {

// One opened sealed frame: the inner kind byte, unchecked, and its payload.
struct OpenedFrame {
    std::uint8_t kind = 0;
    QByteArray payload;
    bool operator==(const OpenedFrame&) const = default;
};

// The sealed channel of one link: a key and a message counter per direction. The counter is the
// nonce, so messages are sealed and opened strictly in order; a frame that is lost, repeated or
// out of order no longer opens.
class CaptureSeal {
public:
    CaptureSeal(QByteArray sending, QByteArray receiving);

    // A complete `sealed` frame carrying the kind and payload; throws std::runtime_error when the
    // cipher refuses or the counter is spent, and then nothing changes.
    QByteArray seal(FrameKind kind, const QByteArray& payload);
    // The kind and payload of a sealed frame's body; throws CaptureChannelError::notAuthentic.
    // A body that fails authentication leaves the counter where it was; one whose inner payload
    // is over its kind's ceiling has already counted as received.
    OpenedFrame open(const QByteArray& body);

    std::uint64_t sent() const { return sent_; }
    std::uint64_t received() const { return received_; }
    const QByteArray& sendKey() const { return sendKey_; }
    const QByteArray& receiveKey() const { return receiveKey_; }

    // The 12-byte nonce of a counter: four zero bytes and the counter, big-endian.
    static QByteArray nonce(std::uint64_t counter);

private:
    QByteArray sendKey_;
    QByteArray receiveKey_;
    std::uint64_t sent_ = 0;
    std::uint64_t received_ = 0;
};

} // namespace tessarin
