/*
 * Works out from a picture's header what decoding it would hold in memory, so that it can be
 * refused before its pixels are decoded. openChecked opens the file, DecodeCost::of reads the
 * header, and checkDecode weighs the cost for the way the picture will be read.
 */
#include "TessarinCore/Picture/DecodeBounds.h"

#include "TessarinCore/Picture/DecodeLimits.h"
#include "TessarinCore/Picture/JpegEnd.h"

#include <new>

namespace tessarin::detail {

namespace {

bool flagOf(const vips::VImage& image, const char* field) {
    // get_int throws on a missing field, so its presence is tested first.
    return image.get_typeof(field) != 0 && image.get_int(field) != 0;
}

} // namespace

DecodeCost DecodeCost::of(const vips::VImage& header, const QString& path) {
    DecodeCost cost;
    cost.width = header.width();
    cost.height = header.height();
    cost.pixelBytes = qint64(header.bands()) * qint64(vips_format_sizeof(header.format()));
    const QByteArray loader =
        header.get_typeof(VIPS_META_LOADER) != 0 ? header.get_string(VIPS_META_LOADER) : "";
    cost.shrinksOnLoad = loader.startsWith("jpegload");
    cost.endsEarly = cost.shrinksOnLoad && !jpegEndsWhole(path);
    // A multiscan JPEG of 6000 x 4000 pixels with three bands needs 24,000,000 x 3 x 2 =
    // 144,000,000 bytes in the loader.
    const qint64 pixels = cost.width * cost.height;
    // Sixteen bits a coefficient, a coefficient a sample.
    if (cost.shrinksOnLoad && flagOf(header, "jpeg-multiscan"))
        cost.loaderBytes = pixels * header.bands() * 2;
    else if (loader.startsWith("pngload") && flagOf(header, "interlaced"))
        cost.loaderBytes = pixels * cost.pixelBytes;
    return cost;
}

vips::VOption* loadOptions(VipsAccess access) {
    return vips::VImage::option()->set("access", access)->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
}

qint64 checkDecode(const DecodeCost& cost, DecodeKind kind, qint64 heldPixelBytes) {
    if (cost.width <= 0 || cost.height <= 0) // no pixels to read
        throw PictureRefused::cutShort();
    const qint64 pixels = cost.width * cost.height;
    // A positive heldPixelBytes replaces the header's bytes per pixel; zero keeps them.
    const qint64 whole = pixels * (heldPixelBytes > 0 ? heldPixelBytes : cost.pixelBytes);
    const qint64 held = kind == DecodeKind::whole ? cost.loaderBytes + whole
                        : kind == DecodeKind::streamed
                            ? cost.loaderBytes
                            // A format that cannot shrink as it loads is held to what its whole decode takes.
                            : cost.loaderBytes + (cost.shrinksOnLoad ? 0 : whole);
    DecodeLimits::check(cost.width, cost.height, held, kind != DecodeKind::shrunk);
    if (cost.endsEarly)
        throw PictureRefused::cutShort();
    return held;
}

vips::VImage openChecked(const QString& path, VipsAccess access, DecodeKind kind, qint64 heldPixelBytes) {
    // libvips reads the header here and decodes pixels on demand, so the check below still comes
    // before the large allocations.
    vips::VImage image = vips::VImage::new_from_file(path.toUtf8().constData(), loadOptions(access));
    checkDecode(DecodeCost::of(image, path), kind, heldPixelBytes);
    return image;
}

bool isAllocationFailure(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return true;
    // libvips reports its failures as text, so an allocation failure is also looked for in the
    // message, whatever its case.
    const QByteArray said = QByteArray(error.what()).toLower();
    return said.contains("out of memory") || said.contains("insufficient memory");
}

} // namespace tessarin::detail
