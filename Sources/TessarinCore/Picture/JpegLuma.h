#pragma once

#include "TessarinCore/Geometry/GrayImage.h"

#include <QString>
#include <optional>

namespace tessarin {

// The brightness of a JPEG file as stored (no turn from its orientation tag), read straight from
// its luma plane: several times quicker than decoding the colours and weighing them, and the same
// 0.299/0.587/0.114 weights. None for a file that is not a JPEG the decoder can turn into grey
// (CMYK ones included) or that cannot be read to its end.
std::optional<GrayImage> jpegLuma(const QString& path);

} // namespace tessarin
