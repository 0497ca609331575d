/*
 * Encodes pictures as 8-bit sRGB JPEGs, either into a file with XMP and a resolution or into
 * memory without them. For a file, the XMP and the picture's size are checked first, so a refusal
 * comes before the write begins; conversion, metadata and encoding then run inside the callback
 * that returns the finished bytes. The packet's length decides its route: through libvips'
 * metadata before encoding, or spliced into the encoded bytes afterwards.
 */
#include "TessarinCore/Picture/JpegWriting.h"

#include "TessarinCore/Picture/JpegXmpSegments.h"
#include "TessarinCore/Picture/PictureError.h"
#include "TessarinCore/Picture/SrgbJpeg.h"
#include "TessarinCore/Picture/VipsSupport.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {

// Pairs with g_memdup2, whose memory must go back through g_free; 0 tells libvips the callback
// succeeded.
int freeBlob(void* data, void*) {
    g_free(data);
    return 0;
}

} // namespace

std::optional<QByteArray> checkedXmp(const std::optional<QString>& xmp) {
    if (!xmp)
        return std::nullopt;
    const QByteArray bytes = xmp->toUtf8();
    QXmlStreamReader reader(bytes);
    bool sawElement = false;
    // A syntax error also makes atEnd() true, so malformed text ends the loop and is told apart
    // afterwards by hasError().
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            sawElement = true;
    }
    // An empty string holds no element and throws, whereas an absent text has already returned as
    // nothing.
    if (reader.hasError() || !sawElement)
        throw XmpParseError();
    return bytes;
}

void writeJpeg(const Picture& picture, const QString& to, double quality, const std::optional<QString>& xmp,
               std::optional<double> ppi) {
    const std::optional<QByteArray> packet = checkedXmp(xmp);
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1)
        throw PictureFileError(PictureFileError::Case::fileWriteUnknown, to);
    if (picture.width() > largestJpegSide || picture.height() > largestJpegSide)
        throw PictureFileError(to, QStringLiteral("the picture is %1 × %2 pixels, and a JPEG holds at most "
                                                  "65,535 a side")
                                       .arg(picture.width())
                                       .arg(picture.height()));
    detail::writeWhole(to, [&] {
        vips::VImage image = detail::toSrgb8(detail::PictureAccess::image(picture), true);
        // libvips keeps resolution in pixels per millimetre and writes it to the file in inches;
        // without a scale the file says the customary 72 rather than libvips' 25.4.
        const double perMm = ppi.value_or(72) / 25.4;
        // The copy gets its own header, so setting fields leaves the image it came from alone. For
        // 300 ppi the value is 300 / 25.4, about 11.81 pixels per millimetre.
        image = image.copy(vips::VImage::option()->set("xres", perMm)->set("yres", perMm));
        image.set("resolution-unit", "in");
        const bool fitsOneSegment = packet && packet->size() <= largestStandardXmp;
        if (fitsOneSegment) {
            // libvips takes the copy and frees it with the image.
            void* copy = g_memdup2(packet->constData(), gsize(packet->size()));
            image.set(VIPS_META_XMP_NAME, freeBlob, copy, size_t(packet->size()));
        }
        // A quality of 0.85 becomes 85; 0 is raised to 1 and anything above 1 is held at 100.
        const QByteArray jpeg =
            detail::labelledSrgbJpeg(image, std::clamp(int(std::lround(quality * 100)), 1, 100));
        // libvips drops a packet larger than one segment, and Exiv2 cannot write it; it goes in last.
        return packet && !fitsOneSegment ? withXmpSegments(jpeg, *packet) : jpeg;
    });
}

QByteArray jpegBytes(const Picture& picture, double quality) {
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1)
        throw PictureFileError(PictureFileError::Case::fileWriteUnknown, QString());
    try {
        return detail::encoded(
            detail::toSrgb8(detail::PictureAccess::image(picture), true), ".jpg",
            vips::VImage::option()->set("Q", std::clamp(int(std::lround(quality * 100)), 1, 100)));
    } catch (const vips::VError&) {
        // There is no file to name here, so the libvips detail goes to the log and the error
        // carries an empty path.
        detail::logVipsError("Encoding a JPEG in memory");
        throw PictureFileError(PictureFileError::Case::fileWriteUnknown, QString());
    }
}

} // namespace tessarin
