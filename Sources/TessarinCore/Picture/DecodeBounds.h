#pragma once

// The decode limits applied to files libvips opens. Include only from the picture sources.

#include "TessarinCore/Picture/VipsSupport.h"

#include <exception>

namespace tessarin::detail {

enum class DecodeKind {
    whole,    // every pixel held in memory at once
    streamed, // read once, top to bottom, at full size
    shrunk,   // made smaller as it is read, for a preview
};

// What decoding an opened picture takes, read from its header before any pixel is.
struct DecodeCost {
    qint64 width = 0;
    qint64 height = 0;
    // Bytes of one pixel as the file decodes: bands × bytes of a sample.
    qint64 pixelBytes = 0;
    // What the loader itself holds whatever is asked of it: the coefficients of a progressive JPEG,
    // the whole of an interlaced PNG.
    qint64 loaderBytes = 0;
    // JPEG decodes at an eighth of its size when asked; other formats read every pixel.
    bool shrinksOnLoad = false;
    // A JPEG whose file stops before its end marker.
    bool endsEarly = false;

    static DecodeCost of(const vips::VImage& header, const QString& path);
};

// The options every picture file is opened with: the access given, and a file that ends before its
// pixels do refused instead of decoded as far as it goes.
vips::VOption* loadOptions(VipsAccess access);

// Throws PictureRefused::tooLarge unless the decode fits the limits (cutShort when the header gives
// no size, or the JPEG's file ends early); answers the bytes it holds at once. `heldPixelBytes` is
// what a whole decode keeps of each pixel when the caller converts as it reads (0: the file's own
// pixel).
qint64 checkDecode(const DecodeCost& cost, DecodeKind kind, qint64 heldPixelBytes = 0);

// Opens the file's header with loadOptions and checks the decode; throws vips::VError or
// PictureRefused.
vips::VImage openChecked(const QString& path, VipsAccess access, DecodeKind kind, qint64 heldPixelBytes = 0);

// Whether a failed decode ran out of memory (std::bad_alloc, or libvips or libjpeg saying so) rather
// than finding the file damaged.
bool isAllocationFailure(const std::exception& error);

} // namespace tessarin::detail
