/*
 * Converts a picture to 8-bit sRGB in memory and lets Qt repack the rows.
 */
#include "TessarinCore/Picture/PictureImage.h"

#include "TessarinCore/Picture/VipsSupport.h"

#include <QImage>

namespace tessarin {

QImage toImage(const Picture& picture) {
    if (picture.isNull())
        return {};
    try {
        const vips::VImage rgb = detail::toSrgb8(detail::PictureAccess::image(picture), false);
        const bool alpha = rgb.bands() == 4;
        size_t size = 0;
        void* memory = rgb.write_to_memory(&size);
        // Rows are packed without padding, so the stride must be given: QImage otherwise expects
        // four-byte alignment.
        const int bytesPerLine = rgb.width() * rgb.bands();
        QImage packed(static_cast<const uchar*>(memory), rgb.width(), rgb.height(), bytesPerLine,
                      alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
        // Both branches change the format, so `image` gets its own pixels before `memory` is
        // freed.
        QImage image =
            packed.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        g_free(memory);
        return image;
    } catch (const vips::VError&) {
        detail::logVipsError("Converting a picture to an image");
        return {};
    }
}

} // namespace tessarin
