#pragma once

#include <QString>

namespace tessarin {

// Writes the camera's facts of the original (make, model, lens, exposure and the capture date) into
// the EXIF of a picture exported from it, where any reader looks for them. Anything Exiv2 cannot read
// or write leaves the picture as it was.
void copyCameraFacts(const QString& original, const QString& written);

} // namespace tessarin
