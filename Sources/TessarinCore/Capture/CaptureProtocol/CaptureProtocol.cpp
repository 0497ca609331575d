/*
 * Maps a frame's kind byte to its FrameKind and payload ceiling, and spaces pairing codes for
 * reading.
 */
#include "TessarinCore/Capture/CaptureProtocol/CaptureProtocol.h"

namespace tessarin {

std::optional<FrameKind> frameKindFromRaw(std::uint8_t raw) {
    // Two comparisons are enough because the kinds run from control (1) to sealed (7) without a
    // gap; a value outside that run would need this test changed.
    if (raw < rawValue(FrameKind::control) || raw > rawValue(FrameKind::sealed))
        return std::nullopt;
    return static_cast<FrameKind>(raw);
}

qint64 FrameKinds::maxBytes(std::uint8_t kind) {
    // Byte 9, for example, names no kind, falls back to control and gets 256 KiB.
    switch (frameKindFromRaw(kind).value_or(FrameKind::control)) {
    case FrameKind::preview:
        return CaptureProtocol::maxPreviewBytes;
    case FrameKind::fileChunk:
        return CaptureProtocol::maxFileBytes;
    case FrameKind::library:
        return CaptureProtocol::maxLibraryBytes;
    case FrameKind::libraryImage:
        return CaptureProtocol::maxLibraryImageBytes;
    case FrameKind::sealed:
        // A sealed frame carries a whole file chunk plus its kind byte and tag.
        return CaptureProtocol::maxFileBytes + 64;
    case FrameKind::control:
    case FrameKind::handshake:
        break;
    }
    return CaptureProtocol::maxControlBytes;
}

QString formatPairingCode(const QString& code) {
    if (code.size() != 6)
        return code;
    return code.left(3) + u' ' + code.right(3);
}

} // namespace tessarin
