#pragma once

#include <QString>

namespace tessarin {

// Writes the camera's facts of the original (make, model, lens, exposure and the capture date) into
// the EXIF of a picture exported from it, where any reader looks for them. Anything Exiv2 cannot read
// or write leaves the picture as it was.
void copyCameraFacts(const QString& original, const QString& written);

// Writes every EXIF, TIFF, GPS and IPTC property of the original into a picture drawn from it
// upright, whole and in sRGB: its orientation becomes 1, its colour space sRGB, and its pixel size
// and embedded thumbnail, which the new picture does not share, are left out. The new picture's XMP
// stays as it is. Anything Exiv2 cannot read or write leaves the picture as it was, and answers false.
bool copySourceProperties(const QString& original, const QString& written);

} // namespace tessarin
