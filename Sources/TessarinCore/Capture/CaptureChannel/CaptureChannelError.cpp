/*
 * Builds the channel's errors through named factories, each pairing a kind with a detail that code
 * can compare and a message for the base class.
 */
#include "TessarinCore/Capture/CaptureChannel/CaptureChannelError.h"

namespace tessarin {

CaptureChannelError::CaptureChannelError(Kind kind, QString detail, QString message)
    : Error(std::move(message)), kind_(kind), detail_(std::move(detail)) {}

// The reason serves as both detail and message.
CaptureChannelError CaptureChannelError::badHandshake(const QString& reason) {
    return {Kind::badHandshake, reason, reason};
}

CaptureChannelError CaptureChannelError::forgottenByComputer(const QString& hostId) {
    return {Kind::forgottenByComputer, hostId, QStringLiteral("the computer no longer knows this phone")};
}

// The detail is empty, so two of these errors compare equal.
CaptureChannelError CaptureChannelError::notAuthentic() {
    return {Kind::notAuthentic, {}, QStringLiteral("a message from the other end was not authentic")};
}

} // namespace tessarin
