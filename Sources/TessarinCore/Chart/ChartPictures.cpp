#include "TessarinCore/Chart/ChartPictures.h"

#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Picture/ImportFormats.h"
#include "TessarinCore/Picture/LinearImage.h"

#include <algorithm>
#include <cmath>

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
    return ImageSource(path).thumbnail(0);
}

Picture decoded(const QString& path, double scale) {
    const ImageSource source(path);
    const std::optional<QSize> size = uprightSizeOf(source);
    if (!size)
        return source.thumbnail(0);
    const int maxPixel = std::max(1, int(std::round(std::max(size->width(), size->height()) * scale)));
    const Picture reduced = source.thumbnail(maxPixel);
    return reduced.isNull() ? source.thumbnail(0) : reduced;
}

Picture develop(const QString& path, double scale) {
    const Picture developed = scale < 1 ? decoded(path, scale) : decoded(path);
    if (!developed.isNull() || !ImportFormats::isRaw(path))
        return developed;
    // A raw that LibRaw cannot develop is decoded the ordinary way.
    const ImageSource ordinary = ImageSource::ordinary(path);
    const std::optional<QSize> size = uprightSizeOf(ordinary);
    if (!size || scale >= 1)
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
