#pragma once

#include "TessarinCatalog/Scale/Dimensions.h"

#include <QRectF>
#include <optional>

namespace tessarin {

struct CropSquare;

// The object's measured box in the pixels of the picture it is drawn from: the developed picture
// (`developed`: in the preview's pixels, cut to the crop) or the preview, `pictureWidth` pixels
// wide. None without a box.
std::optional<QRectF> measuredBoxInPicture(const std::optional<AutoDims>& dims, bool developed,
                                           double pictureWidth, const std::optional<CropSquare>& crop);

} // namespace tessarin
