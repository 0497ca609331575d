#pragma once

// libvips behind the picture facade. Include only from the picture sources, never from a header
// that the rest of the program includes.

#include "TessarinCore/Picture/Picture.h"

// GLib names a struct field `signals`, which Qt defines as a keyword.
#ifdef signals
#pragma push_macro("signals")
#undef signals
#include <vips/vips8>
#pragma pop_macro("signals")
#else
#include <vips/vips8>
#endif

#include <QByteArray>
#include <QString>
#include <functional>

namespace tessarin::detail {

// Starts libvips once for the whole program; safe to call from any thread.
void ensureVips();

// Logs what libvips wrote into its error buffer, with what was being done, then clears the buffer;
// for a failure that is dealt with instead of being shown.
void logVipsError(const char* doing);

struct PictureAccess {
    static const vips::VImage& image(const Picture& picture);
    static Picture wrap(vips::VImage image);
};

// An image holding its own copy of `size` bytes of pixels: the caller's buffer may go as soon as this
// returns. (An image made over foreign memory only refers to it, and copy_memory() keeps it so.)
vips::VImage imageCopiedFrom(const void* pixels, size_t size, int width, int height, int bands,
                             VipsBandFormat format);

// The picture as 8-bit sRGB with three colour bands, through its colour profile when it has one,
// alpha kept or flattened over white; carries no metadata of its source.
vips::VImage toSrgb8(const vips::VImage& image, bool flattenOverWhite);

// The image encoded in memory by the saver of `suffix` (".jpg", ".tif"…).
QByteArray encoded(const vips::VImage& image, const char* suffix, vips::VOption* options);

// Writes the bytes `encode` makes to `to`, replacing the file only once they are complete, so a failed
// write never leaves a broken file where a good one was. Any failure is a fileWriteUnknown for `to`.
void writeWhole(const QString& to, const std::function<QByteArray()>& encode);

// The image to compute, carrying its thread's `PictureThreadLimit` on libvips workers when one lives.
vips::VImage withThreadLimit(const vips::VImage& image);

// A copy without the source file's metadata (EXIF, XMP, IPTC, orientation, colour profile).
vips::VImage withoutMetadata(const vips::VImage& image);

} // namespace tessarin::detail
