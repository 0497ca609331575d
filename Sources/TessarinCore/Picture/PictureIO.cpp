/*
 * Reads pictures through ImageSource and turns, resizes, crops and writes them with libvips.
 * libvips works lazily, so each operation copies its result into memory inside its try block,
 * where the pixels are computed and errors surface. A failed operation is logged and gives a null
 * picture, while a failed write throws PictureFileError. Writing strips metadata, encodes to bytes
 * in memory and then hands them to writeWholeFile().
 */
#include "TessarinCore/Picture/PictureIO.h"

#include "TessarinCore/Files/WholeFileWrite.h"
#include "TessarinCore/Logging/CoreLogging.h"
#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Picture/PictureError.h"
#include "TessarinCore/Picture/VipsSupport.h"

#include <algorithm>
#include <cmath>

namespace tessarin {

using detail::PictureAccess;

Picture decodedPicture(const QString& path) {
    return ImageSource(path).decode();
}

Picture oriented(const Picture& picture) {
    if (picture.isNull() || picture.orientation() == 1)
        return picture;
    try {
        return PictureAccess::wrap(PictureAccess::image(picture).autorot().copy_memory());
    } catch (const vips::VError&) {
        detail::logVipsError("Turning a picture upright");
        return {};
    }
}

namespace {

// As resize() makes it, bit for bit. A reduction to a quarter or less is resize()'s two passes with
// the first held in memory between them: read by the second straight from resize()'s one pipeline,
// its block-shrunk rows are worked out several times over.
vips::VImage resized(const vips::VImage& image, double hscale, double vscale) {
    // 4000 × 3000 to 800 × 600 has a vertical scale of 0.2 and takes the two passes: 3000 rows
    // shrink by 5 to 600, then 4000 columns by 5 to 800. Enlarging the width goes to resize(), as
    // the reductions only shrink.
    if (hscale > 1 || vscale > 0.25)
        return image.resize(hscale, vips::VImage::option()->set("vscale", vscale));
    // A function rather than one shared value, because a libvips call deletes the options it is
    // given.
    const auto reduction = [] {
        return vips::VImage::option()->set("kernel", VIPS_KERNEL_LANCZOS3)->set("gap", 2.0);
    };
    const vips::VImage rows = detail::withThreadLimit(image.reducev(1 / vscale, reduction())).copy_memory();
    return hscale < 1 ? rows.reduceh(1 / hscale, reduction()) : rows;
}

} // namespace

// Width and height are scaled independently, so the caller must pick sides that keep the
// proportions. Colours are converted to sRGB before the resize, and a picture already of that size
// is not resampled.
Picture render(const Picture& picture, int width, int height) {
    if (picture.isNull() || width <= 0 || height <= 0)
        return {};
    try {
        vips::VImage image = detail::toSrgb8(PictureAccess::image(picture), true);
        if (image.width() != width || image.height() != height) {
            image = resized(image, double(width) / image.width(), double(height) / image.height());
            // Rounding inside the resize can leave a side one pixel off.
            if (image.width() != width || image.height() != height)
                image =
                    image.embed(0, 0, width, height, vips::VImage::option()->set("extend", VIPS_EXTEND_COPY));
        }
        return PictureAccess::wrap(detail::withThreadLimit(image).copy_memory());
    } catch (const vips::VError&) {
        detail::logVipsError("Resizing a picture");
        return {};
    }
}

// A rectangle reaching outside gives a null picture and is not trimmed: in a picture 100 wide,
// left 40 with width 60 passes and width 61 does not. Coordinates refer to the pixels as stored,
// whatever the orientation tag says.
Picture cropped(const Picture& picture, int left, int top, int width, int height) {
    if (picture.isNull() || left < 0 || top < 0 || width <= 0 || height <= 0 ||
        left + width > picture.width() || top + height > picture.height())
        return {};
    try {
        return PictureAccess::wrap(
            PictureAccess::image(picture).crop(left, top, width, height).copy_memory());
    } catch (const vips::VError&) {
        detail::logVipsError("Cropping a picture");
        return {};
    }
}

namespace {

// libvips picks the encoder by this suffix, so the format follows `type` and not the name of the
// target file.
const char* suffixOf(PictureFileType type) {
    switch (type) {
    case PictureFileType::jpeg:
        return ".jpg";
    case PictureFileType::png:
        return ".png";
    case PictureFileType::tiff:
        return ".tif";
    case PictureFileType::webp:
        return ".webp";
    case PictureFileType::heic:
        return ".heic";
    }
    return ".jpg";
}

bool isLossy(PictureFileType type) {
    return type == PictureFileType::jpeg || type == PictureFileType::webp || type == PictureFileType::heic;
}

// The orientation tag is removed without turning the pixels, so a picture that should be upright
// must go through oriented() first.
vips::VImage prepared(const vips::VImage& source, PictureFileType type) {
    vips::VImage image = source;
    // JPEG has no alpha: flatten over white rather than let the encoder drop the channel.
    if (type == PictureFileType::jpeg && image.has_alpha())
        image = detail::toSrgb8(image, true);
    // Only the colour profile travels with a picture; the source file's other metadata stays behind.
    vips::VImage copy = image.copy();
    // Fields are removed from a copy's header, because the source image is shared by all copies of
    // its Picture.
    for (const char* field : {VIPS_META_EXIF_NAME, VIPS_META_XMP_NAME, VIPS_META_IPTC_NAME,
                              VIPS_META_ORIENTATION, VIPS_META_PHOTOSHOP_NAME}) {
        if (copy.get_typeof(field) != 0)
            copy.remove(field);
    }
    return copy;
}

} // namespace

namespace detail {

void logVipsError(const char* doing) {
    qCWarning(logPicture).noquote() << QStringLiteral("%1: %2").arg(
        QLatin1String(doing), QString::fromUtf8(vips_error_buffer()).trimmed());
    // libvips appends to its error buffer, so without this the next message would repeat this one.
    vips_error_clear();
}

// Takes over `options`, which the call deletes. The buffer comes from GLib's allocator, hence
// g_free() once QByteArray has copied it. Encoding errors leave as VError for writeWhole() to
// translate.
QByteArray encoded(const vips::VImage& image, const char* suffix, vips::VOption* options) {
    void* buffer = nullptr;
    size_t size = 0;
    withThreadLimit(image).write_to_buffer(suffix, &buffer, &size, options);
    QByteArray bytes(static_cast<const char*>(buffer), qsizetype(size));
    g_free(buffer);
    return bytes;
}

void writeWhole(const QString& to, const std::function<QByteArray()>& encode) {
    QByteArray bytes;
    try {
        // All encoding ends before the target is touched, so an encoding error leaves an existing
        // file as it was.
        bytes = encode();
    } catch (const vips::VError&) {
        detail::logVipsError("Encoding a picture");
        throw PictureFileError(PictureFileError::Case::fileWriteUnknown, to);
    }
    if (const std::optional<WriteFailure> failed = writeWholeFile(to, bytes))
        throw PictureFileError(to, failed->cause);
}

} // namespace detail

void writePicture(const Picture& picture, const QString& to, PictureFileType type,
                  std::optional<double> quality) {
    if (picture.isNull())
        throw PictureFileError(PictureFileError::Case::fileWriteUnknown, to);
    detail::writeWhole(to, [&] {
        const vips::VImage image = prepared(PictureAccess::image(picture), type);
        auto options = vips::VImage::option();
        // Quality 0.856 becomes 86, 0 becomes 1 and 1.2 becomes 100. PNG and TIFF ignore it, and
        // without a value the encoder's default holds.
        if (quality && isLossy(type))
            options->set("Q", std::clamp(int(std::lround(*quality * 100)), 1, 100));
        // Stripping would take the colour profile too, so it is asked for only when there is none
        // to keep.
        if (image.get_typeof(VIPS_META_ICC_NAME) == 0)
            options->set("strip", true);
        return detail::encoded(image, suffixOf(type), options);
    });
}

} // namespace tessarin
