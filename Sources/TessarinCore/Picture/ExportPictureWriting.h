#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tessarin {

struct LinearImage;
class Picture;

// The ICC profile of Adobe RGB (1998), made from its published primaries, D65 white and pure
// 563/256 gamma.
const QByteArray& adobeRgbProfile();

// Packed 8-bit Adobe RGB (1998) samples, three a pixel, converted by Little CMS from the picture's
// linear light, as the TIFF writer converts them; empty when the transform cannot be made.
std::vector<std::uint8_t> adobeRgb8(const LinearImage& image);
// The same from packed 8-bit sRGB samples (three a pixel), converted by Little CMS.
std::vector<std::uint8_t> adobeRgb8FromSrgb8(const std::vector<std::uint8_t>& srgb);

// Writes a developed picture as a TIFF in Adobe RGB (1998) with its profile, 16 bits per channel
// with `sixteenBits` and else 8, no alpha, compressed by the given TIFF Compression tag value
// (1 none, 5 LZW, 8 Deflate), with the XMP packet and the resolution in pixels per inch when given.
// The file appears only once it is whole. Throws XmpParseError before anything is written when the
// XMP is not well-formed, and PictureFileError (fileWriteUnknown) for an empty picture or a failed
// encoding or write.
void writeAdobeRgbTiff(const LinearImage& image, const QString& to, bool sixteenBits,
                       const std::optional<QString>& xmp, std::optional<double> ppi, int tiffCompression);

// Writes a developed picture as an 8-bit sRGB JPEG of quality 0.92 with the XMP packet and the
// resolution when given; the same failures as above.
void writeSrgbJpeg(const LinearImage& image, const QString& to, const std::optional<QString>& xmp,
                   std::optional<double> ppi);
// The same for a picture already in 8-bit sRGB.
void writeSrgbJpeg(const Picture& srgb8, const QString& to, const std::optional<QString>& xmp,
                   std::optional<double> ppi);

// A full-size JPEG (quality 0.92, sRGB) of a picture file turned upright, made straight from the file
// without the program's development. Throws PictureFileError: fileReadCorruptFile when the file cannot
// be read as a picture, fileWriteUnknown when it cannot be encoded.
QByteArray accessJpeg(const QString& path);

} // namespace tessarin
