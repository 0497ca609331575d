#pragma once

#include "TessarinCore/Picture/LinearImage.h"

namespace tessarin {

namespace Straighten {

// The picture turned about its centre by `degrees` (positive clockwise on screen) onto its turned
// bounding box, sampled bilinearly; corners the turn uncovers are white, as pictures are flattened
// over white. Unchanged for a magnitude of 0.0005 degrees or less.
LinearImage turned(LinearImage picture, double degrees);

} // namespace Straighten
} // namespace tessarin
