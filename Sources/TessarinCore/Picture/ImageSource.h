#pragma once

#include "TessarinCore/Picture/ImageProperties.h"
#include "TessarinCore/Picture/Picture.h"

#include <QString>

#include <memory>

namespace tessarin {

// One picture file opened for reading: its properties (read at once, without decoding the pixels),
// a full decode and upright thumbnails. Every format the program reads goes through here: JPEG, PNG,
// TIFF, WebP, HEIF/AVIF, GIF, PSD and camera raw. Cheap to copy; safe to use from any thread.
class ImageSource {
public:
    explicit ImageSource(const QString& path);
    // The file read as an ordinary picture even when its name says camera raw: what a raw that
    // LibRaw cannot develop holds for the decoders of other formats.
    static ImageSource ordinary(const QString& path);
    // The file as its own reader opens it, else, under a raw name LibRaw cannot develop, as ordinary().
    static ImageSource readable(const QString& path);

    // Whether the file could be opened as a picture; when not, the properties are empty and every
    // decode gives a null picture.
    bool isValid() const;
    const QString& path() const;
    bool isRaw() const;
    const ImageProperties& properties() const;

    // Throws PictureRefused (DecodeLimits.h) when the picture is too large to decode at full size or,
    // with `maxPixel` above 0, to shrink to that size as it loads; answers the bytes that decode holds.
    qint64 checkDecodable(int maxPixel) const;
    // Throws PictureRefused::tooLarge when a full-size decode held together with `furtherPixelBytes`
    // more for each of its pixels (the copies a caller makes of it) does not fit the pixel limit or
    // the budget; a file the decode itself would refuse for another reason passes, to be refused
    // there. Answers the bytes counted.
    qint64 checkDecodableWith(qint64 furtherPixelBytes) const;

    // The first image at full size, pixels as stored (the orientation is not applied); null when it
    // cannot be decoded, is too large to, or its file ends before its pixels do.
    Picture decode() const;

    // The first image made from the full picture (never from a preview embedded in the file), turned
    // upright, its long side at most `maxPixel` (never enlarged; 0 or less for full size); null on
    // the same grounds as decode().
    Picture thumbnail(int maxPixel) const;

    // thumbnail(), its bytes reserved out of the budget every decode in flight shares (waiting for
    // room beside the others); throws PictureRefused saying why there is no picture: too large,
    // no memory free for it, or its pixels not readable.
    Picture readThumbnail(int maxPixel) const;

private:
    struct Impl;
    explicit ImageSource(std::shared_ptr<const Impl> impl);
    std::shared_ptr<const Impl> d_;
};

} // namespace tessarin
