#include "TessarinCore/Capture/CaptureProtocol/ImageAssembly.h"

#include "TessarinCore/Capture/CaptureProtocol/CaptureProtocol.h"

#include <algorithm>

namespace tessarin {

ImageAssembly::ImageAssembly(LibraryImageKind kind, qint64 id, qint64 bytes)
    : kind_(kind), id_(id), bytes_(std::max<qint64>(bytes, 0)) {
    // Only a hint: an announcement cannot make the phone reserve more than one picture's ceiling.
    parts_.reserve(std::min(bytes_, CaptureProtocol::maxLibraryImageBytes));
}

std::optional<QByteArray> ImageAssembly::append(const QByteArray& piece) {
    parts_.append(piece);
    if (!isComplete())
        return std::nullopt;
    return parts_.left(bytes_);
}

bool ImageAssembly::isComplete() const {
    return parts_.size() >= bytes_;
}

} // namespace tessarin
