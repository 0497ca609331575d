/*
 * Seals and opens channel messages with ChaCha20-Poly1305, putting the kind byte inside the
 * encrypted text. Each direction has its own key and counter, and the counter supplies the nonce,
 * so both ends must process frames in the same order.
 */
#include "TessarinCore/Capture/CaptureChannel/CaptureSeal.h"

#include "TessarinCore/Capture/CaptureChannel/CaptureChannelError.h"
#include "TessarinCore/Capture/CaptureChannel/CaptureCrypto.h"
#include "TessarinCore/Capture/CaptureProtocol/FrameCodec.h"

#include <limits>
#include <stdexcept>

namespace tessarin {

namespace {
constexpr qsizetype tagBytes = 16;
}

CaptureSeal::CaptureSeal(QByteArray sending, QByteArray receiving)
    : sendKey_(std::move(sending)), receiveKey_(std::move(receiving)) {}

QByteArray CaptureSeal::nonce(std::uint64_t counter) {
    QByteArray result(12, '\0');
    // Fills from the last byte backwards: counter 258 (0x0102) puts 02 in byte 11 and 01 in byte
    // 10, leaving the rest zero.
    for (int i = 0; i < 8; ++i)
        result[11 - i] = static_cast<char>((counter >> (8 * i)) & 0xff);
    return result;
}

QByteArray CaptureSeal::seal(FrameKind kind, const QByteArray& payload) {
    // The counter never wraps: a nonce is never used twice under one key.
    if (sent_ == std::numeric_limits<std::uint64_t>::max())
        throw std::runtime_error("the sealed channel has sent all the messages it may");
    QByteArray plaintext;
    plaintext.reserve(payload.size() + 1);
    plaintext.append(static_cast<char>(rawValue(kind)));
    plaintext.append(payload);
    const auto body = CaptureCrypto::chachaPolySeal(sendKey_, nonce(sent_), plaintext);
    if (!body)
        throw std::runtime_error("the cipher refused to seal a message");
    // Counts only after the cipher succeeded, so a refused message does not use up a nonce the
    // receiver expects next.
    ++sent_;
    return FrameCodec::encode(FrameKind::sealed, *body);
}

OpenedFrame CaptureSeal::open(const QByteArray& body) {
    // The shortest body is 17 bytes: the kind byte of an empty payload plus the 16-byte tag.
    if (body.size() < 1 + tagBytes || received_ == std::numeric_limits<std::uint64_t>::max())
        throw CaptureChannelError::notAuthentic();
    const auto plaintext = CaptureCrypto::chachaPolyOpen(receiveKey_, nonce(received_), body);
    if (!plaintext || plaintext->isEmpty())
        throw CaptureChannelError::notAuthentic();
    ++received_;
    const auto kind = static_cast<std::uint8_t>(plaintext->at(0));
    // The kind byte is left out of the size, so a payload of exactly the ceiling passes.
    if (plaintext->size() - 1 > FrameKinds::maxBytes(kind))
        throw CaptureChannelError::notAuthentic();
    return {kind, plaintext->mid(1)};
}

} // namespace tessarin
