#include "TessarinCore/Picture/RawDecoder.h"

#include <QFile>

#include <libraw/libraw.h>

#include <memory>

namespace tessarin::detail {

namespace {

// LibRaw's flip code as an EXIF orientation.
int orientationOfFlip(int flip) {
    switch (flip) {
    case 3:
        return 3;
    case 5:
        return 8;
    case 6:
        return 6;
    default:
        return 1;
    }
}

} // namespace

std::optional<RawFacts> readRawFacts(const QString& path) {
    auto raw = std::make_unique<LibRaw>();
    if (raw->open_file(QFile::encodeName(path).constData()) != LIBRAW_SUCCESS)
        return std::nullopt;
    // Applies the crop and pixel aspect that the developed picture will have.
    raw->adjust_sizes_info_only();
    RawFacts facts;
    facts.orientation = orientationOfFlip(raw->imgdata.sizes.flip);
    // LibRaw gives the sides already turned by the camera's orientation; the facts hold them as
    // stored, so that the orientation turns them once.
    const bool onItsSide = (raw->imgdata.sizes.flip & 4) != 0;
    facts.width = onItsSide ? raw->imgdata.sizes.iheight : raw->imgdata.sizes.iwidth;
    facts.height = onItsSide ? raw->imgdata.sizes.iwidth : raw->imgdata.sizes.iheight;
    facts.make = QString::fromUtf8(raw->imgdata.idata.make).trimmed();
    facts.model = QString::fromUtf8(raw->imgdata.idata.model).trimmed();
    return facts;
}

std::optional<vips::VImage> developRaw(const QString& path, bool upright, bool halfSize) {
    auto raw = std::make_unique<LibRaw>();
    raw->imgdata.params.output_bps = 16;
    raw->imgdata.params.output_color = 1; // sRGB
    raw->imgdata.params.use_camera_wb = 1;
    // The sensor's light as it fell: no brightening by the picture's own histogram, which clips its
    // brightest pixels, nor by its brightest pixel taken for the sensor's white, and the sRGB curve
    // rather than LibRaw's BT.709 one, so that the levels read back to linear light exactly as every
    // other sRGB picture does.
    raw->imgdata.params.no_auto_bright = 1;
    raw->imgdata.params.adjust_maximum_thr = 0;
    raw->imgdata.params.gamm[0] = 1 / 2.4;
    raw->imgdata.params.gamm[1] = 12.92;
    raw->imgdata.params.half_size = halfSize ? 1 : 0;
    if (!upright)
        raw->imgdata.params.user_flip = 0;
    if (raw->open_file(QFile::encodeName(path).constData()) != LIBRAW_SUCCESS ||
        raw->unpack() != LIBRAW_SUCCESS || raw->dcraw_process() != LIBRAW_SUCCESS)
        return std::nullopt;
    int error = 0;
    libraw_processed_image_t* developed = raw->dcraw_make_mem_image(&error);
    if (!developed)
        return std::nullopt;
    std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t*)> owner(
        developed, LibRaw::dcraw_clear_mem);
    if (developed->type != LIBRAW_IMAGE_BITMAP || developed->colors != 3 || developed->bits != 16)
        return std::nullopt;
    try {
        // LibRaw frees the developed bitmap with `owner`: the image keeps a copy of its own.
        const vips::VImage image = imageCopiedFrom(developed->data, developed->data_size, developed->width,
                                                   developed->height, 3, VIPS_FORMAT_USHORT);
        return image.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16));
    } catch (const vips::VError&) {
        detail::logVipsError("Wrapping a developed raw picture");
        return std::nullopt;
    }
}

} // namespace tessarin::detail
