#pragma once

#include "TessarinCore/Picture/Histogram.h"

#include <QtGlobal>
#include <optional>

namespace tessarin {

class Picture;
class TessarinLibrary;

// The histogram of the object's best picture (`displayFile`: its true-scale picture, else its calibrated
// picture, else its preview), read as a thumbnail of at most 900 pixels. With `objectOnly`, only the pixels
// under the object's mask are counted when an object stands out; otherwise the whole picture, and the result
// says so. None when the object has no readable picture. Slow: call it off the main thread.
std::optional<Histogram> objectHistogram(const TessarinLibrary& library, qint64 objectId,
                                         bool objectOnly = false);
// The same for a picture in hand.
std::optional<Histogram> pictureHistogram(const Picture& picture, bool objectOnly);

} // namespace tessarin
