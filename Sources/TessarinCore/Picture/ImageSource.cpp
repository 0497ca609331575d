/*
 * Opens a picture file by one of two routes, LibRaw for names with a camera raw extension and
 * libvips for the rest, and keeps its properties and decoding cost. The decodes then use that
 * cost: they check it against the limits, reserve the bytes, produce the pixels in memory and wrap
 * them as a Picture. Failures travel inside as PictureRefused; decode() and thumbnail() turn them
 * into a logged null picture, while readThumbnail() lets them through.
 */
#include "TessarinCore/Picture/ImageSource.h"

#include "TessarinCore/Logging/CoreLogging.h"
#include "TessarinCore/Picture/DecodeBounds.h"
#include "TessarinCore/Picture/DecodeLimits.h"
#include "TessarinCore/Picture/ExifReader.h"
#include "TessarinCore/Picture/ImportFormats.h"
#include "TessarinCore/Picture/RawDecoder.h"
#include "TessarinCore/Picture/VipsSupport.h"

#include <algorithm>

namespace tessarin {

// Filled while an ImageSource is being made and const from then on, which is why copies can share
// one instance across threads without a lock.
struct ImageSource::Impl {
    QString path;
    bool raw = false;
    bool valid = false;
    ImageProperties properties;
    detail::DecodeCost cost;
};

namespace {

using detail::PictureAccess;

std::optional<QString> colorModelOf(VipsInterpretation interpretation) {
    switch (interpretation) {
    case VIPS_INTERPRETATION_sRGB:
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_RGB16:
    case VIPS_INTERPRETATION_scRGB:
        return QStringLiteral("RGB");
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_GREY16:
        return QStringLiteral("Gray");
    case VIPS_INTERPRETATION_CMYK:
        return QStringLiteral("CMYK");
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_LABQ:
    case VIPS_INTERPRETATION_LABS:
        return QStringLiteral("Lab");
    default:
        return std::nullopt;
    }
}

QByteArray blobOf(const vips::VImage& image, const char* field) {
    // get_blob throws for a field the image lacks, so its presence is tested first. The bytes are
    // copied because the originals belong to the image.
    if (image.get_typeof(field) == 0)
        return {};
    size_t length = 0;
    const void* data = image.get_blob(field, &length);
    return QByteArray(static_cast<const char*>(data), qsizetype(length));
}

bool readPictureFile(const QString& path, ImageProperties& properties, detail::DecodeCost& cost) {
    vips::VImage header;
    try {
        // Opening reads the header; libvips computes pixels only when something asks for them.
        header = vips::VImage::new_from_file(path.toUtf8().constData(),
                                             vips::VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
        cost = detail::DecodeCost::of(header, path);
    } catch (const vips::VError&) {
        detail::logVipsError("Reading a picture file's header");
        return false;
    }
    properties.pixelWidth = header.width();
    properties.pixelHeight = header.height();
    // The file's own bit depth comes first, since the sample format in memory can be wider: 1-bit
    // samples held as bytes would otherwise be reported as 8. Without that field, a two-byte
    // format gives 16.
    properties.depth = header.get_typeof("bits-per-sample") != 0
                           ? header.get_int("bits-per-sample")
                           : int(vips_format_sizeof(header.format())) * 8;
    properties.colorModel = colorModelOf(header.interpretation());
    properties.hasAlpha = header.has_alpha();
    properties.iccProfile = blobOf(header, VIPS_META_ICC_NAME);
    QByteArray xmp = blobOf(header, VIPS_META_XMP_NAME);
    // The size decides which reader runs: an oversized packet takes the one that leaves XMP out,
    // and the flag also keeps the loader's copy from being stored further down.
    properties.xmpSkipped = xmp.size() > detail::xmpPacketLimit;
    const bool found = properties.xmpSkipped ? detail::readExifWithoutXmp(path, xmp, properties)
                                             : detail::readExifFromFile(path, properties);
    // Falls back on the EXIF block libvips found when the file reader finds nothing.
    if (!found)
        detail::readExifFromBlock(blobOf(header, VIPS_META_EXIF_NAME), properties);
    // XMP from the file reader wins; the loader's packet only fills a gap.
    if (properties.xmp.isEmpty() && !properties.xmpSkipped)
        properties.xmp = std::move(xmp);
    // Comes after the EXIF readers so that the loader's orientation prevails. A value outside 1–8
    // is ignored and leaves what was there.
    if (header.get_typeof(VIPS_META_ORIENTATION) != 0) {
        const int orientation = header.get_int(VIPS_META_ORIENTATION);
        if (orientation >= 1 && orientation <= 8)
            properties.orientation = orientation;
    }
    return true;
}

// LibRaw holds the sensor's samples beside the four-channel image it develops into, a quarter of
// that image when it develops at half size.
constexpr qint64 rawDevelopBytes = 2 + 8;
// This makes 4 bytes for each sensor pixel against 10 for a whole development: a sensor of 24
// million pixels counts as 96 MB instead of 240 MB.
constexpr qint64 rawHalfDevelopBytes = 2 + 8 / 4;

bool readRawFile(const QString& path, ImageProperties& properties, detail::DecodeCost& cost) {
    const std::optional<detail::RawFacts> facts = detail::readRawFacts(path);
    if (!facts)
        return false;
    cost.width = facts->width;
    cost.height = facts->height;
    cost.pixelBytes = rawDevelopBytes;
    // An unknown size stays unset in the properties instead of being reported as 0.
    if (facts->width > 0 && facts->height > 0) {
        properties.pixelWidth = facts->width;
        properties.pixelHeight = facts->height;
    }
    properties.depth = 16;
    properties.colorModel = QStringLiteral("RGB");
    properties.orientation = facts->orientation;
    detail::readExifFromFile(path, properties);
    // The file's own Make and Model tags are kept; LibRaw's names stand in only where a tag is
    // absent.
    if (!properties.tiff.contains(QStringLiteral("Make")) && !facts->make.isEmpty())
        properties.tiff.insert(QStringLiteral("Make"), facts->make);
    if (!properties.tiff.contains(QStringLiteral("Model")) && !facts->model.isEmpty())
        properties.tiff.insert(QStringLiteral("Model"), facts->model);
    return true;
}

} // namespace

ImageSource::ImageSource(const QString& path) {
    detail::ensureVips();
    auto impl = std::make_shared<Impl>();
    impl->path = path;
    // The name alone decides the route; the content is not looked at.
    impl->raw = ImportFormats::isRaw(path);
    impl->valid = impl->raw ? readRawFile(path, impl->properties, impl->cost)
                            : readPictureFile(path, impl->properties, impl->cost);
    d_ = std::move(impl);
}

ImageSource::ImageSource(std::shared_ptr<const Impl> impl) : d_(std::move(impl)) {}

// Leaves `raw` false even under a raw name, so later decodes of this source go through libvips as
// well.
ImageSource ImageSource::ordinary(const QString& path) {
    detail::ensureVips();
    auto impl = std::make_shared<Impl>();
    impl->path = path;
    impl->valid = readPictureFile(path, impl->properties, impl->cost);
    return ImageSource(std::move(impl));
}

ImageSource ImageSource::readable(const QString& path) {
    ImageSource opened(path);
    // The second opening happens only for a raw name whose raw reading failed; an ordinary file
    // that failed would fail the same way again.
    return opened.isValid() || !opened.isRaw() ? opened : ordinary(path);
}

bool ImageSource::isValid() const {
    return d_->valid;
}

const QString& ImageSource::path() const {
    return d_->path;
}

bool ImageSource::isRaw() const {
    return d_->raw;
}

const ImageProperties& ImageSource::properties() const {
    return d_->properties;
}

qint64 ImageSource::checkDecodable(int maxPixel) const {
    if (!d_->valid)
        return 0;
    // A raw file developed at half size still holds all its sensor's samples.
    const bool half = d_->raw && maxPixel > 0 && std::max(d_->cost.width, d_->cost.height) / 2 >= maxPixel;
    const detail::DecodeKind kind = maxPixel > 0 ? detail::DecodeKind::shrunk : detail::DecodeKind::whole;
    return detail::checkDecode(d_->cost, kind, half ? rawHalfDevelopBytes : 0);
}

qint64 ImageSource::checkDecodableWith(qint64 furtherPixelBytes) const {
    const detail::DecodeCost& cost = d_->cost;
    // A picture without a size, or cut short, is the decode's own to refuse, and to say why.
    if (!d_->valid || cost.width <= 0 || cost.height <= 0)
        return 0;
    const qint64 pixelBytes = cost.pixelBytes + std::max<qint64>(furtherPixelBytes, 0);
    // Dividing the limit avoids multiplying two large sides, which could overflow. When the pixels
    // do not fit, their bytes are left out of `held`, and the check still receives both sides.
    const bool pixelsFit = cost.width <= DecodeLimits::fullSizePixels / cost.height;
    const qint64 held = cost.loaderBytes + (pixelsFit ? cost.width * cost.height * pixelBytes : 0);
    DecodeLimits::check(cost.width, cost.height, held, true);
    return held;
}

namespace {

// What `make` decodes once the decode is checked and its bytes reserved; throws PictureRefused.
template <typename Make>
Picture reservedDecode(const ImageSource& source, int maxPixel, const char* doing, Make make) {
    if (!source.isValid())
        throw PictureRefused::cutShort();
    // Stands outside the try so that a refusal for size or budget reaches the caller with its own
    // reason. The reservation lasts until this function returns.
    const DecodeLimits::Reservation reservation(source.checkDecodable(maxPixel));
    std::optional<vips::VImage> image;
    try {
        // libvips evaluates lazily, so the callers end their libvips pipelines with copy_memory().
        // Without it the pixels would be read after this try and after the reservation had ended,
        // and a damaged file would go unnoticed here.
        image = make();
    } catch (const std::exception& error) {
        if (dynamic_cast<const vips::VError*>(&error))
            detail::logVipsError(doing);
        if (detail::isAllocationFailure(error))
            throw PictureRefused::noMemory();
        throw PictureRefused::cutShort();
    }
    if (!image)
        throw PictureRefused::cutShort();
    return PictureAccess::wrap(*image);
}

// The picture `read` gives, or null, the reason it gives none said in the log.
template <typename Read> Picture pictureOrNull(Read read) {
    try {
        // Only PictureRefused becomes a null picture; other exceptions pass on to the caller.
        return read();
    } catch (const PictureRefused& refused) {
        qCWarning(logPicture).noquote() << "A picture was not decoded:" << refused.message();
        return {};
    }
}

} // namespace

Picture ImageSource::decode() const {
    // A file that never opened gives a null picture without a second log entry; its failure
    // belongs to the opening.
    if (!d_->valid)
        return {};
    return pictureOrNull([&] {
        return reservedDecode(*this, 0, "Decoding a picture file", [&]() -> std::optional<vips::VImage> {
            if (d_->raw)
                return detail::developRaw(d_->path, false, false);
            // Copied into memory top to bottom: a sequential read decodes straight into the copy, where
            // a random-access one would decode the whole picture into a buffer of its own first.
            return detail::withThreadLimit(
                       vips::VImage::new_from_file(d_->path.toUtf8().constData(),
                                                   detail::loadOptions(VIPS_ACCESS_SEQUENTIAL)))
                .copy_memory();
        });
    });
}

Picture ImageSource::thumbnail(int maxPixel) const {
    if (!d_->valid)
        return {};
    return pictureOrNull([&] { return readThumbnail(maxPixel); });
}

Picture ImageSource::readThumbnail(int maxPixel) const {
    return reservedDecode(*this, maxPixel, "Making a thumbnail", [&]() -> std::optional<vips::VImage> {
        if (d_->raw) {
            const ImageProperties& properties = d_->properties;
            const int longSide =
                std::max(properties.pixelWidth.value_or(0), properties.pixelHeight.value_or(0));
            const bool halfSize = maxPixel > 0 && longSide / 2 >= maxPixel;
            std::optional<vips::VImage> developed = detail::developRaw(d_->path, true, halfSize);
            if (!developed || maxPixel <= 0)
                return developed;
            // Width and height are both bounded by `maxPixel`, so the long side decides: a 3000 ×
            // 2000 development with `maxPixel` 1500 becomes 1500 × 1000. VIPS_SIZE_DOWN prevents
            // enlarging.
            return developed
                ->thumbnail_image(
                    maxPixel, vips::VImage::option()->set("height", maxPixel)->set("size", VIPS_SIZE_DOWN))
                .copy_memory();
        }
        // Turning a picture upright reads its rows out of order, which needs random access, unlike
        // the sequential read in decode().
        if (maxPixel <= 0)
            return vips::VImage::new_from_file(d_->path.toUtf8().constData(),
                                               detail::loadOptions(VIPS_ACCESS_RANDOM))
                .autorot()
                .copy_memory();
        // This libvips call turns the picture upright itself and can shrink while loading, so the
        // full picture need not be held. Failing on truncation makes a file that ends early an
        // error instead of a partly filled thumbnail.
        return detail::withThreadLimit(vips::VImage::thumbnail(d_->path.toUtf8().constData(), maxPixel,
                                                               vips::VImage::option()
                                                                   ->set("height", maxPixel)
                                                                   ->set("size", VIPS_SIZE_DOWN)
                                                                   ->set("fail_on", VIPS_FAIL_ON_TRUNCATED)))
            .copy_memory();
    });
}

} // namespace tessarin
