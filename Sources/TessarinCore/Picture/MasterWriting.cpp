#include "TessarinCore/Picture/MasterWriting.h"

#include "TessarinCore/Picture/JpegWriting.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureError.h"
#include "TessarinCore/Picture/VipsSupport.h"

#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {

int freeXmpBlob(void* data, void*) {
    g_free(data);
    return 0;
}

} // namespace

void writeTiffMaster(const LinearImage& image, const QString& to, bool sixteenBits,
                     const std::optional<QString>& xmp, std::optional<double> ppi) {
    const std::optional<QByteArray> packet = checkedXmp(xmp);
    if (image.isEmpty())
        throw PictureFileError(PictureFileError::Case::fileWriteUnknown, to);
    detail::writeWhole(to, [&] {
        detail::ensureVips();
        vips::VImage linear =
            vips::VImage::new_from_memory(const_cast<float*>(image.pixels.data()),
                                          image.pixels.size() * sizeof(float), image.width, image.height, 3,
                                          VIPS_FORMAT_FLOAT)
                .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_scRGB));
        vips::VImage encoded =
            linear.colourspace(sixteenBits ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB);
        if (ppi) {
            // libvips keeps resolution in pixels per millimetre and writes it to the file in inches.
            const double perMm = *ppi / 25.4;
            encoded = encoded.copy(vips::VImage::option()->set("xres", perMm)->set("yres", perMm));
            encoded.set("resolution-unit", "in");
        } else {
            encoded = encoded.copy();
        }
        if (packet) {
            void* copy = g_memdup2(packet->constData(), gsize(packet->size()));
            encoded.set(VIPS_META_XMP_NAME, freeXmpBlob, copy, size_t(packet->size()));
        }
        return detail::encoded(encoded, ".tif",
                               vips::VImage::option()
                                   ->set("compression", VIPS_FOREIGN_TIFF_COMPRESSION_DEFLATE)
                                   ->set("resunit", VIPS_FOREIGN_TIFF_RESUNIT_INCH));
    });
}

Picture lanczosScaled(const Picture& picture, double scale) {
    if (picture.isNull())
        return {};
    try {
        const vips::VImage source = detail::toSrgb8(detail::PictureAccess::image(picture), true);
        const double s = std::min(scale, 1.0);
        const int width = std::max(1, int(std::lround(s * source.width())));
        const int height = std::max(1, int(std::lround(s * source.height())));
        vips::VImage image = source;
        if (s < 1)
            image = source.resize(s, vips::VImage::option()->set("kernel", VIPS_KERNEL_LANCZOS3));
        if (image.width() != width || image.height() != height)
            image = image.embed(0, 0, width, height, vips::VImage::option()->set("extend", VIPS_EXTEND_COPY));
        return detail::PictureAccess::wrap(image.copy_memory());
    } catch (const vips::VError&) {
        detail::logVipsError("Scaling a picture for the archive");
        return {};
    }
}

} // namespace tessarin
