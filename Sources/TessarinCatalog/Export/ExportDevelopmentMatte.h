#pragma once

#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Chart/StandardWhite.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Matte.h"

#include <memory>
#include <optional>

namespace tessarin {

// The object's matte for an export and the picture it was found on: the original developed at 0.35 of
// its size, at most 2400 pixels on its long side, turned, healed and shown without the standard white.
struct ExportMatte {
    LinearImage preview;
    std::shared_ptr<const Matte> matte;
};

// Nothing when the preview does not develop or no object is found in it (within the development's
// board windows, with its mask strokes painted in).
std::optional<ExportMatte> exportMatte(const CalibratedDevelop::Development& development);

// What the steps of the look that need the object's matte take from the preview: the matte, and for
// the standard white ground its preparation at the preview's size. Made before the full-size picture
// is developed, so that the preview is gone by then.
struct ExportMatteSteps {
    std::shared_ptr<const Matte> matte;
    std::optional<StandardWhite::Prepared> whiteGround;
};

// Nothing when the look needs no matte (no sharpening; the standard white without a box; neither the
// ground nor the object exposed apart) or no matte is found. All measuring is done on the preview of
// `exportMatte`, sharpened first when the look sharpens.
std::optional<ExportMatteSteps> exportMatteSteps(const CalibratedDevelop::Development& development);

// The full-size picture, shown without the standard white, given those steps: sharpened, then put on
// the standard white ground or its ground and object exposed apart. Without steps, or with the
// standard white that could not be prepared, the picture keeps the steps done so far.
LinearImage withMatteSteps(LinearImage full, const CalibratedDevelop::Development& development,
                           const std::optional<ExportMatteSteps>& steps);

} // namespace tessarin
