#pragma once

#include "TessarinCore/Picture/Histogram.h"

#include <QtGlobal>
#include <optional>

namespace tessarin {

class TessarinLibrary;

// The histogram of the object's best picture (its calibrated picture, else its preview), read as a
// thumbnail of at most 900 pixels. None when the object has no readable picture. Slow: call it off
// the main thread.
std::optional<Histogram> objectHistogram(const TessarinLibrary& library, qint64 objectId);

} // namespace tessarin
