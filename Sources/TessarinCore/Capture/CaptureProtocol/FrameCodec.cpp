/*
 * Packs payloads into length-prefixed frames and cuts frames back off a receive buffer. Both
 * directions share one header layout, so encode and length must change together. JSON messages
 * take the same path, as control frames. The caller owns the buffer, and drain leaves an
 * incomplete frame in it for the next call.
 */
#include "TessarinCore/Capture/CaptureProtocol/FrameCodec.h"

#include "TessarinCore/Capture/CaptureProtocol/CaptureJson.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace tessarin {

FrameCodecError::FrameCodecError(std::uint8_t frameKind, qint64 length)
    : Error(QStringLiteral("a frame of kind %1 announced %2 bytes, more than it may carry")
                .arg(frameKind)
                .arg(length)),
      frameKind_(frameKind), length_(length) {}

namespace FrameCodec {

QByteArray encode(FrameKind kind, const QByteArray& payload) {
    const auto size = static_cast<std::uint32_t>(payload.size());
    QByteArray frame;
    frame.reserve(payload.size() + CaptureProtocol::frameHeader);
    frame.append(static_cast<char>(rawValue(kind)));
    frame.append(static_cast<char>((size >> 24) & 0xff));
    frame.append(static_cast<char>((size >> 16) & 0xff));
    frame.append(static_cast<char>((size >> 8) & 0xff));
    frame.append(static_cast<char>(size & 0xff));
    frame.append(payload);
    return frame;
}

QByteArray encodeJSON(const QJsonObject& message) {
    if (!CaptureJson::writable(message))
        throw Json::DecodeError(Json::DecodeError::Kind::wrongKind, {});
    return encode(FrameKind::control, QJsonDocument(message).toJson(QJsonDocument::Compact));
}

// Needs at least five bytes; byte 0 is the kind and is skipped. Going through uint8_t keeps a
// signed char such as 0x80 from sign-extending and spoiling the OR. Length bytes 00 01 00 05 give
// 65541.
qint64 length(const QByteArray& header) {
    const auto byte = [&](int i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(header[i])); };
    return static_cast<qint64>((byte(1) << 24) | (byte(2) << 16) | (byte(3) << 8) | byte(4));
}

std::vector<Frame> drain(QByteArray& buffer, qint64 ceiling) {
    std::vector<Frame> frames;
    qsizetype start = 0;
    // Bytes are removed once, on leaving, so the rest of the buffer is not shifted for each frame.
    const auto keepRest = [&] { buffer.remove(0, start); };
    // Twelve buffered bytes whose first header announces 3 give one frame; start becomes 8, and
    // the 4 bytes left are too few for a header, so they stay.
    while (buffer.size() - start >= CaptureProtocol::frameHeader) {
        const QByteArray header = buffer.mid(start, CaptureProtocol::frameHeader);
        const auto kind = static_cast<std::uint8_t>(header[0]);
        const qint64 announced = length(header);
        if (announced > std::min(ceiling, FrameKinds::maxBytes(kind))) {
            keepRest();
            throw FrameCodecError(kind, announced);
        }
        if (buffer.size() - start < announced + CaptureProtocol::frameHeader)
            break;
        frames.push_back({kind, buffer.mid(start + CaptureProtocol::frameHeader, announced)});
        start += CaptureProtocol::frameHeader + announced;
    }
    keepRest();
    return frames;
}

} // namespace FrameCodec

} // namespace tessarin
