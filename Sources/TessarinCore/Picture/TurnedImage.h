#pragma once

#include "TessarinCore/Picture/LinearImage.h"

#include <QSize>
#include <functional>
#include <span>

namespace tessarin {

namespace Straighten {

// The picture turned about its centre by `degrees` (positive clockwise on screen) onto its turned
// bounding box, sampled bilinearly; corners the turn uncovers are white, as pictures are flattened
// over white. Unchanged for a magnitude of 0.0005 degrees or less.
LinearImage turned(LinearImage picture, double degrees);
// The rows of the picture as turned() turns it, each handed to `each` with its row number, so that a
// reading of them never holds the whole turned picture; the rows come on several threads at once.
void turnedRows(const LinearImage& picture, double degrees,
                const std::function<void(int y, std::span<const float> row)>& each);
// The size `turned` gives a picture of this size, known before anything is decoded.
QSize turnedSize(QSize size, double degrees);

} // namespace Straighten
} // namespace tessarin
