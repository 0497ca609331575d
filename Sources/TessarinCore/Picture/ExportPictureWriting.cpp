#include "TessarinCore/Picture/ExportPictureWriting.h"

#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Picture/JpegWriting.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/PictureError.h"
#include "TessarinCore/Picture/VipsSupport.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tessarin {

namespace {

using AdobeMatrix = std::array<std::array<double, 3>, 3>;

constexpr double kAdobeGamma = 563.0 / 256.0;

// Linear sRGB to linear Adobe RGB (1998): both share the D65 white, so only the primaries differ.
const AdobeMatrix& srgbToAdobe() {
    static const AdobeMatrix matrix = [] {
        const AdobeMatrix srgbToXyz = {{{0.4124564, 0.3575761, 0.1804375},
                                        {0.2126729, 0.7151522, 0.0721750},
                                        {0.0193339, 0.1191920, 0.9503041}}};
        const AdobeMatrix xyzToAdobe = {{{2.0413690, -0.5649464, -0.3446944},
                                         {-0.9692660, 1.8760108, 0.0415560},
                                         {0.0134474, -0.1183897, 1.0154096}}};
        AdobeMatrix product{};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 3; ++k)
                    product[r][c] += xyzToAdobe[r][k] * srgbToXyz[k][c];
        return product;
    }();
    return matrix;
}

// Encoded Adobe RGB samples of full scale `top`, three per pixel.
template <typename Sample> std::vector<Sample> adobeSamples(const LinearImage& image, double top) {
    const AdobeMatrix& m = srgbToAdobe();
    const size_t count = size_t(image.width) * size_t(image.height);
    std::vector<Sample> out(count * 3);
    for (size_t i = 0; i < count; ++i) {
        const float* p = &image.pixels[i * 3];
        for (int r = 0; r < 3; ++r) {
            const double linear = std::clamp(m[r][0] * p[0] + m[r][1] * p[1] + m[r][2] * p[2], 0.0, 1.0);
            out[i * 3 + size_t(r)] = Sample(std::lround(std::pow(linear, 1 / kAdobeGamma) * top));
        }
    }
    return out;
}

VipsForeignTiffCompression vipsCompression(int tiffCompression) {
    switch (tiffCompression) {
    case 5:
        return VIPS_FOREIGN_TIFF_COMPRESSION_LZW;
    case 8:
    case 32946:
        return VIPS_FOREIGN_TIFF_COMPRESSION_DEFLATE;
    case 7:
        return VIPS_FOREIGN_TIFF_COMPRESSION_JPEG;
    case 32773:
        return VIPS_FOREIGN_TIFF_COMPRESSION_PACKBITS;
    default:
        return VIPS_FOREIGN_TIFF_COMPRESSION_NONE;
    }
}

int freeCopiedBlob(void* data, void*) {
    g_free(data);
    return 0;
}

void attachBlob(vips::VImage& image, const char* name, const QByteArray& bytes) {
    // libvips takes the copy and frees it with the image.
    void* copy = g_memdup2(bytes.constData(), gsize(bytes.size()));
    image.set(name, freeCopiedBlob, copy, size_t(bytes.size()));
}

} // namespace

const QByteArray& adobeRgbProfile() {
    static const QByteArray profile = [] {
        const cmsCIExyY white = {0.3127, 0.3290, 1.0};
        const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
        cmsToneCurve* gamma = cmsBuildGamma(nullptr, kAdobeGamma);
        cmsToneCurve* curves[3] = {gamma, gamma, gamma};
        cmsHPROFILE handle = cmsCreateRGBProfile(&white, &primaries, curves);
        cmsFreeToneCurve(gamma);
        QByteArray bytes;
        if (!handle)
            return bytes;
        cmsMLU* description = cmsMLUalloc(nullptr, 1);
        cmsMLUsetASCII(description, "en", "US", "Adobe RGB (1998)");
        cmsWriteTag(handle, cmsSigProfileDescriptionTag, description);
        cmsMLUfree(description);
        cmsUInt32Number size = 0;
        if (cmsSaveProfileToMem(handle, nullptr, &size) && size > 0) {
            bytes.resize(qsizetype(size));
            if (!cmsSaveProfileToMem(handle, bytes.data(), &size))
                bytes.clear();
        }
        cmsCloseProfile(handle);
        return bytes;
    }();
    return profile;
}

void writeAdobeRgbTiff(const LinearImage& image, const QString& to, bool sixteenBits,
                       const std::optional<QString>& xmp, std::optional<double> ppi, int tiffCompression) {
    const std::optional<QByteArray> packet = checkedXmp(xmp);
    if (image.isEmpty() || image.pixels.size() < size_t(image.width) * size_t(image.height) * 3)
        throw PictureFileError(PictureFileError::Case::fileWriteUnknown, to);
    const QByteArray& profile = adobeRgbProfile();
    if (profile.isEmpty())
        throw PictureFileError(PictureFileError::Case::fileWriteUnknown, to);
    detail::ensureVips();
    detail::writeWhole(to, [&] {
        vips::VImage tiff;
        if (sixteenBits) {
            const std::vector<quint16> samples = adobeSamples<quint16>(image, 65535);
            tiff = detail::imageCopiedFrom(samples.data(), samples.size() * sizeof(quint16), image.width,
                                           image.height, 3, VIPS_FORMAT_USHORT);
        } else {
            const std::vector<quint8> samples = adobeSamples<quint8>(image, 255);
            tiff = detail::imageCopiedFrom(samples.data(), samples.size(), image.width, image.height, 3,
                                           VIPS_FORMAT_UCHAR);
        }
        const double perMm = ppi ? *ppi / 25.4 : 72 / 25.4;
        tiff = tiff.copy(
            vips::VImage::option()
                ->set("interpretation", sixteenBits ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB)
                ->set("xres", perMm)
                ->set("yres", perMm));
        if (ppi)
            tiff.set("resolution-unit", "in");
        attachBlob(tiff, VIPS_META_ICC_NAME, profile);
        if (packet)
            attachBlob(tiff, VIPS_META_XMP_NAME, *packet);
        auto options = vips::VImage::option()->set("compression", vipsCompression(tiffCompression));
        if (ppi)
            options->set("resunit", VIPS_FOREIGN_TIFF_RESUNIT_INCH);
        return detail::encoded(tiff, ".tif", options);
    });
}

void writeSrgbJpeg(const LinearImage& image, const QString& to, const std::optional<QString>& xmp,
                   std::optional<double> ppi) {
    checkedXmp(xmp);
    writeJpeg(image.toPicture(), to, 0.92, xmp, ppi);
}

QByteArray accessJpeg(const QString& path) {
    const Picture upright = ImageSource(path).thumbnail(0);
    if (upright.isNull())
        throw PictureFileError(PictureFileError::Case::fileReadCorruptFile, path);
    try {
        return detail::encoded(detail::toSrgb8(detail::PictureAccess::image(upright), true), ".jpg",
                               vips::VImage::option()->set("Q", 92));
    } catch (const vips::VError&) {
        detail::logVipsError("Encoding an access copy");
        throw PictureFileError(PictureFileError::Case::fileWriteUnknown, path);
    }
}

} // namespace tessarin
