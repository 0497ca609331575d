#pragma once

#include <QSize>
#include <QString>

namespace tessarin {

// The two pictures every imported object has, by their paths relative to the library root.
struct DerivativePaths {
    QString preview;
    QString thumb;

    bool operator==(const DerivativePaths&) const = default;
};

constexpr int previewMaxPixel = 2000;
constexpr int thumbMaxPixel = 400;
constexpr double previewQuality = 0.9;
constexpr double thumbQuality = 0.8;

// The thumb's size for a preview of the given size: the long side brought down to 400 pixels, the
// other side rounded half up and at least 1; a preview within 400 pixels keeps its size.
QSize thumbSize(QSize preview);

// "derivatives/<uid>_preview.jpg" and "derivatives/<uid>_thumb.jpg".
DerivativePaths derivativePaths(const QString& uid);

// Makes and writes the preview (upright, long side at most 2000, JPEG 0.9) and the thumb (made
// from the preview, long side at most 400, JPEG 0.8) of the picture file `source` into the
// `derivatives` folder of the library at `libraryRoot`, both 8-bit sRGB over white without
// metadata, and answers their relative paths. Recording them in the catalogue is the caller's job.
// Throws PictureFileError (fileReadCorruptFile when the source is no readable picture,
// fileWriteUnknown when a picture cannot be rendered or written), PictureRefused when its size
// asks for more than a decode may take, the memory for it is not free or its pixels break off
// (waiting for room beside the other decodes in flight first), or FileError when the folder
// cannot be made; a preview written before a later failure stays.
DerivativePaths generateDerivatives(const QString& libraryRoot, const QString& uid, const QString& source);

} // namespace tessarin
