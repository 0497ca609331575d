#pragma once

#include <QString>

#include <optional>

namespace tessarin {

class Picture;

enum class PictureFileType { jpeg, png, tiff, webp, heic };

// The first image of a file, fully decoded, pixels as stored (the orientation is not applied);
// null when the file cannot be opened or decoded.
Picture decodedPicture(const QString& path);

// The picture turned upright by the orientation it carries.
Picture oriented(const Picture& picture);

// The picture drawn into a new bitmap of exactly `width` × `height` pixels (scaled to fill it; the
// aspect ratio is the caller's concern), as 8-bit sRGB over white without alpha, carrying no
// metadata; null when it cannot be drawn.
Picture render(const Picture& picture, int width, int height);

// The part of the picture from (`left`, `top`), `width` × `height` pixels as stored; null when that
// rectangle does not lie wholly inside the picture.
Picture cropped(const Picture& picture, int left, int top, int width, int height);

// Writes one picture as one file of the given type, replacing an existing file only once the new
// one is complete. `quality` (0 to 1) is the lossy compression quality. Throws PictureFileError
// (fileWriteUnknown) when the picture cannot be encoded or the file cannot be written.
void writePicture(const Picture& picture, const QString& to, PictureFileType type,
                  std::optional<double> quality = std::nullopt);

} // namespace tessarin
