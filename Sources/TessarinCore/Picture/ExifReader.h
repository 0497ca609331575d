#pragma once

#include <QByteArray>
#include <QString>

namespace tessarin {
struct ImageProperties;
}

namespace tessarin::detail {

// Fills the EXIF, TIFF and GPS dictionaries, XMP and the orientation from the file's own metadata.
// Answers whether any metadata was found.
bool readExifFromFile(const QString& path, ImageProperties& properties);

// The same from an EXIF block as a decoder hands it over (with or without the "Exif\0\0" mark).
bool readExifFromBlock(const QByteArray& block, ImageProperties& properties);

// Exiv2 must be prepared once before it parses XMP on several threads.
void ensureExiv2();

} // namespace tessarin::detail
