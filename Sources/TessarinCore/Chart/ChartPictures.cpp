#include "TessarinCore/Chart/ChartPictures.h"

#include "TessarinCore/Picture/DecodeBounds.h"
#include "TessarinCore/Picture/DecodeLimits.h"
#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Picture/ImportFormats.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/VipsSupport.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace tessarin::ChartReader {

namespace {

std::optional<QSize> uprightSizeOf(const ImageSource& source) {
    if (!source.isValid())
        return std::nullopt;
    const ImageProperties& properties = source.properties();
    const int width = properties.pixelWidth.value_or(0);
    const int height = properties.pixelHeight.value_or(0);
    if (width < 1 || height < 1)
        return std::nullopt;
    return properties.orientation > 4 ? QSize(height, width) : QSize(width, height);
}

bool isJpeg(const QString& path) {
    const char* loader = vips_foreign_find_load(path.toUtf8().constData());
    if (!loader) {
        vips_error_clear();
        return false;
    }
    return std::string_view(loader) == "VipsForeignLoadJpegFile";
}

// libjpeg decodes a JPEG at 1/2, 1/4 or 1/8 of its size straight from the coefficients, several
// times cheaper than decoding it whole and reducing it, and within a level of the reduced picture.
// Taken only where one of those factors divides both sides and gives the long side asked for, so that
// the picture has the very size the full one reduced has; null otherwise, and when the file cannot be
// decoded.
Picture shrunkAsDecoded(const ImageSource& source, QSize upright, int maxPixel) {
    if (source.isRaw() || !isJpeg(source.path()))
        return {};
    const int longSide = std::max(upright.width(), upright.height());
    int shrink = 0;
    for (const int factor : {8, 4, 2})
        if (upright.width() % factor == 0 && upright.height() % factor == 0 &&
            longSide / factor == maxPixel) {
            shrink = factor;
            break;
        }
    if (shrink == 0)
        return {};
    try {
        source.checkDecodable(maxPixel);
        // Turning upright needs the whole picture at once.
        const VipsAccess access =
            source.properties().orientation > 1 ? VIPS_ACCESS_RANDOM : VIPS_ACCESS_SEQUENTIAL;
        const vips::VImage shrunk = vips::VImage::new_from_file(
            source.path().toUtf8().constData(), detail::loadOptions(access)->set("shrink", shrink));
        // Already at its size: this only turns it upright and treats its colours as thumbnail() does.
        const vips::VImage upright = shrunk.thumbnail_image(
            maxPixel, vips::VImage::option()->set("height", maxPixel)->set("size", VIPS_SIZE_DOWN));
        return detail::PictureAccess::wrap(detail::withThreadLimit(upright).copy_memory());
    } catch (const PictureRefused&) {
        return {};
    } catch (const vips::VError&) {
        detail::logVipsError("Decoding a photograph reduced");
        return {};
    }
}

} // namespace

bool isRaw(const QString& path) {
    const ImageSource source(path);
    return source.isValid() && source.isRaw();
}

std::optional<QSize> uprightSize(const QString& path) {
    return uprightSizeOf(ImageSource(path));
}

Picture decoded(const QString& path) {
    // A thumbnail without a size limit is the full picture turned upright.
    return ImageSource::readable(path).thumbnail(0);
}

Picture decoded(const QString& path, double scale) {
    const ImageSource source(path);
    const std::optional<QSize> size = uprightSizeOf(source);
    if (!size)
        return source.thumbnail(0);
    const int maxPixel = std::max(1, int(std::round(std::max(size->width(), size->height()) * scale)));
    if (Picture shrunk = shrunkAsDecoded(source, *size, maxPixel); !shrunk.isNull())
        return shrunk;
    const Picture reduced = source.thumbnail(maxPixel);
    return reduced.isNull() ? source.thumbnail(0) : reduced;
}

Picture develop(const QString& path, double scale) {
    if (scale >= 1)
        return decoded(path);
    const Picture developed = decoded(path, scale);
    if (!developed.isNull() || !ImportFormats::isRaw(path))
        return developed;
    // A raw that LibRaw cannot develop is decoded the ordinary way.
    const ImageSource ordinary = ImageSource::ordinary(path);
    const std::optional<QSize> size = uprightSizeOf(ordinary);
    if (!size)
        return ordinary.thumbnail(0);
    return ordinary.thumbnail(std::max(1, int(std::round(std::max(size->width(), size->height()) * scale))));
}

LinearImage developLinear(const QString& path, double scale) {
    if (scale >= 1 && !isRaw(path))
        if (LinearImage streamed = LinearImage::ofFile(path); !streamed.isEmpty())
            return streamed;
    return LinearImage::of(develop(path, scale));
}

} // namespace tessarin::ChartReader
