#pragma once

#include "TessarinCore/Error.h"

namespace tessarin {

// A failure of the pairing handshake, the sealed channel or the phone end.
class CaptureChannelError : public Error {
public:
    enum class Kind {
        badHandshake,        // `detail` is the reason
        forgottenByComputer, // `detail` is the host id of the computer that no longer knows the phone
        notAuthentic,        // a sealed frame failed to open
    };

    static CaptureChannelError badHandshake(const QString& reason);
    static CaptureChannelError forgottenByComputer(const QString& hostId);
    static CaptureChannelError notAuthentic();

    Kind kind() const noexcept { return kind_; }
    const QString& detail() const noexcept { return detail_; }
    bool operator==(const CaptureChannelError& other) const {
        return kind_ == other.kind_ && detail_ == other.detail_;
    }

private:
    CaptureChannelError(Kind kind, QString detail, QString message);

    Kind kind_;
    QString detail_;
};

} // namespace tessarin
