/*
 * Renders a scaled sRGB copy of a picture into memory through libvips, turning a libvips error
 * into a logged null result.
 */
#include "TessarinCore/Picture/MasterWriting.h"

#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/VipsSupport.h"

#include <algorithm>
#include <cmath>

namespace tessarin {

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
        // The resize rounds its sides by itself and may miss the target by a pixel; embedding at
        // 0, 0 then trims or repeats the edge to the size computed above.
        if (image.width() != width || image.height() != height)
            image = image.embed(0, 0, width, height, vips::VImage::option()->set("extend", VIPS_EXTEND_COPY));
        // Forces the lazy pipeline to run inside the try, so a failed read is caught here.
        return detail::PictureAccess::wrap(image.copy_memory());
    } catch (const vips::VError&) {
        detail::logVipsError("Scaling a picture for the archive");
        return {};
    }
}

} // namespace tessarin
