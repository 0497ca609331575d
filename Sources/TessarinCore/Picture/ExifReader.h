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

// The largest embedded XMP packet that is parsed: the toolkit holds many times a packet's size.
constexpr qsizetype xmpPacketLimit = qsizetype(4) << 20;

// readExifFromFile for a file whose embedded XMP `packet` (as its decoder handed it over) is larger
// than xmpPacketLimit: the file is read with the packet blanked, so its EXIF, TIFF, GPS and IPTC
// facts are kept and no XMP is read. Answers whether any metadata was found.
bool readExifWithoutXmp(const QString& path, const QByteArray& packet, ImageProperties& properties);

// The same from an EXIF block as a decoder hands it over (with or without the "Exif\0\0" mark).
bool readExifFromBlock(const QByteArray& block, ImageProperties& properties);

// Exiv2 must be prepared once before it parses XMP on several threads.
void ensureExiv2();

} // namespace tessarin::detail
