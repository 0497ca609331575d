#pragma once

#include "TessarinCore/Error.h"

#include <QString>

#include <optional>

namespace tessarin {

class Picture;

// XMP text meant for a file is not well-formed XML.
class XmpParseError : public Error {
public:
    XmpParseError() : Error(QStringLiteral("The XMP for this file does not parse.")) {}
};

// The longest side a JPEG file can hold.
constexpr int largestJpegSide = 65535;

// Writes a picture as an 8-bit sRGB JPEG file (alpha flattened over white) with the given quality
// (0 to 1), the XMP packet when given (in the extended form when one segment cannot hold it) and the
// resolution in pixels per inch when given; the file is replaced only once the new one is complete. Throws
// XmpParseError before anything is written when the XMP is not well-formed XML, and PictureFileError
// (fileWriteUnknown) when the picture is empty, has a side longer than a JPEG holds, or cannot be
// encoded or written (saying why where it can).
void writeJpeg(const Picture& picture, const QString& to, double quality,
               const std::optional<QString>& xmp = std::nullopt, std::optional<double> ppi = std::nullopt);

// The picture encoded in memory as an 8-bit sRGB JPEG of the given quality (0 to 1), alpha flattened
// over white, without metadata. Throws PictureFileError (fileWriteUnknown) when it cannot be encoded.
QByteArray jpegBytes(const Picture& picture, double quality);

// Checks XMP text before it is written into a file: nothing for no text, its UTF-8 bytes when it is
// well-formed XML. Throws XmpParseError otherwise.
std::optional<QByteArray> checkedXmp(const std::optional<QString>& xmp);

} // namespace tessarin
