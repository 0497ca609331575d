#pragma once

#include <QString>
#include <optional>

namespace tessarin {

class Picture;
struct LinearImage;

// Writes a developed picture as a Deflate-compressed sRGB TIFF without alpha, at 16 or 8 bits per
// channel, with the XMP packet and the resolution in pixels per inch when given; the file is replaced
// only once the new one is complete. Throws XmpParseError before writing for XMP that does not parse,
// PictureFileError (fileWriteUnknown) when the picture is empty or the file cannot be written.
void writeTiffMaster(const LinearImage& image, const QString& to, bool sixteenBits,
                     const std::optional<QString>& xmp = std::nullopt,
                     std::optional<double> ppi = std::nullopt);

// The picture resampled with a Lanczos filter by `scale` in both directions (edges extended, never
// enlarged past 1), to round(scale × side) pixels, laid over white; null when it cannot be made.
Picture lanczosScaled(const Picture& picture, double scale);

} // namespace tessarin
