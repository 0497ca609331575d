#include "TessarinCore/Picture/TiffComposite.h"

#include "TessarinCore/Picture/PictureError.h"
#include "TessarinCore/Picture/VipsSupport.h"

namespace tessarin {

void writeComposite(const QString& from, const QString& to) {
    detail::ensureVips();
    vips::VImage image;
    try {
        image = vips::VImage::new_from_file(from.toUtf8().constData()).copy_memory();
    } catch (const vips::VError&) {
        detail::logVipsError("Reading a layered original");
        throw PictureFileError(PictureFileError::Case::fileReadCorruptFile, from);
    }
    detail::writeWhole(to, [&] {
        return detail::encoded(image, ".tif",
                               vips::VImage::option()->set("compression", VIPS_FOREIGN_TIFF_COMPRESSION_LZW));
    });
}

} // namespace tessarin
