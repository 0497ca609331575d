#pragma once

#include "TessarinCore/Capture/CaptureProtocol/CaptureProtocol.h"
#include "TessarinCore/Error.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

class QJsonObject;

namespace tessarin {

// A frame header announced more bytes than its kind, or the link, allows.
class FrameCodecError : public Error {
public:
    enum class Kind { oversized };

    FrameCodecError(std::uint8_t frameKind, qint64 length);

    Kind kind() const noexcept { return Kind::oversized; }
    std::uint8_t frameKind() const noexcept { return frameKind_; }
    qint64 length() const noexcept { return length_; }
    bool operator==(const FrameCodecError& other) const {
        return frameKind_ == other.frameKind_ && length_ == other.length_;
    }

private:
    std::uint8_t frameKind_;
    qint64 length_;
};

// One frame cut off a receive buffer; the kind is the raw byte, mapped by the caller.
struct Frame {
    std::uint8_t kind = 0;
    QByteArray payload;
    bool operator==(const Frame&) const = default;
};

// Builds frames (kind byte, 4-byte big-endian length, payload) and cuts them off a byte stream.
namespace FrameCodec {

// The ceiling of a link that has not agreed keys: a control frame and a little room.
inline constexpr qint64 unpairedCeiling = 256 * 1024 + 64;

QByteArray encode(FrameKind kind, const QByteArray& payload);
// The object as compact JSON in a control frame.
QByteArray encodeJSON(const QJsonObject& message);
// The payload length a 5-byte header announces.
qint64 length(const QByteArray& header);
// Cuts every complete frame off the front of `buffer`. A header that announces more than the
// smaller of `ceiling` and its kind's ceiling throws FrameCodecError at once, before its payload
// is waited for or kept; that header and what follows stay in the buffer.
std::vector<Frame> drain(QByteArray& buffer, qint64 ceiling);

} // namespace FrameCodec

} // namespace tessarin
