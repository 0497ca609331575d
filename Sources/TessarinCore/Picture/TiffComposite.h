#pragma once

#include <QString>

namespace tessarin {

// Writes the first picture of a (layered) file as an LZW-compressed TIFF, keeping its colour profile
// and its EXIF, XMP and IPTC metadata; the file appears only once it is whole. Throws
// PictureFileError: fileReadCorruptFile when the source cannot be read as a picture, fileWriteUnknown
// when the TIFF cannot be made.
void writeComposite(const QString& from, const QString& to);

} // namespace tessarin
