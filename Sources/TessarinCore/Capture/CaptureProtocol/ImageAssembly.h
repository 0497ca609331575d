#pragma once

#include "TessarinCore/Capture/CaptureProtocol/LibraryRequests.h"

#include <QByteArray>
#include <optional>

namespace tessarin {

// The phone's collector for one library picture that arrives in pieces after its announcement.
class ImageAssembly {
public:
    ImageAssembly(LibraryImageKind kind, qint64 id, qint64 bytes);

    // Adds a piece; gives the picture, the first `bytes` bytes, once that many have arrived.
    std::optional<QByteArray> append(const QByteArray& piece);
    bool isComplete() const;

    LibraryImageKind kind() const { return kind_; }
    qint64 id() const { return id_; }
    qint64 bytes() const { return bytes_; }
    const QByteArray& parts() const { return parts_; }

private:
    LibraryImageKind kind_;
    qint64 id_;
    qint64 bytes_;
    QByteArray parts_;
};

} // namespace tessarin
