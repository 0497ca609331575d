#include "TessarinCore/Picture/ExportPictureWriting.h"

#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Picture/JpegWriting.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/PictureError.h"
#include "TessarinCore/Picture/RowBands.h"
#include "TessarinCore/Picture/SrgbJpeg.h"
#include "TessarinCore/Picture/VipsSupport.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace tessarin {

namespace {

constexpr double kAdobeGamma = 563.0 / 256.0;
constexpr cmsCIExyY kD65 = {0.3127, 0.3290, 1.0};

// Builds a matrix-shaper RGB profile from published primaries, the D65 white and one pure gamma.
cmsHPROFILE rgbProfile(const cmsCIExyYTRIPLE& primaries, double gamma) {
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    if (!curve)
        return nullptr;
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE handle = cmsCreateRGBProfile(&kD65, &primaries, curves);
    cmsFreeToneCurve(curve);
    return handle;
}

constexpr cmsCIExyYTRIPLE adobePrimaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};

cmsHPROFILE adobeRgbHandle() {
    return rgbProfile(adobePrimaries, kAdobeGamma);
}

// Developed pictures hold linear light on the sRGB primaries.
cmsHPROFILE linearSrgbHandle() {
    return rgbProfile({{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}}, 1.0);
}

// A relative colorimetric transform between two profiles, the handles closed here; none when a
// profile or the transform cannot be made.
cmsHTRANSFORM transformBetween(cmsHPROFILE source, cmsUInt32Number inputFormat, cmsHPROFILE target,
                               cmsUInt32Number outputFormat) {
    cmsHTRANSFORM transform = nullptr;
    if (source && target)
        transform = cmsCreateTransform(source, inputFormat, target, outputFormat,
                                       INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
    if (source)
        cmsCloseProfile(source);
    if (target)
        cmsCloseProfile(target);
    return transform;
}

// The matrix from linear light on the sRGB primaries to linear light on the Adobe RGB primaries,
// row by row, as lcms2 makes it from the two profiles (their white is the same); none when the
// transform cannot be made.
std::optional<std::array<float, 9>> linearSrgbToAdobe() {
    cmsHTRANSFORM transform =
        transformBetween(linearSrgbHandle(), TYPE_RGB_FLT, rgbProfile(adobePrimaries, 1.0), TYPE_RGB_FLT);
    if (!transform)
        return std::nullopt;
    const float units[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float columns[9] = {};
    cmsDoTransform(transform, units, columns, 3);
    cmsDeleteTransform(transform);
    std::array<float, 9> matrix{};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            matrix[size_t(row * 3 + column)] = columns[column * 3 + row];
    return matrix;
}

// Encoded Adobe RGB samples, three per pixel, from the developed linear light: the primaries' matrix,
// then the Adobe curve, clipped to the gamut and rounded as lcms2 rounds. lcms2's float path took
// most of a master's time, on every core.
template <typename Sample>
void encodeAdobeRow(const std::array<float, 9>& m, const float* from, Sample* to, std::size_t pixels) {
    constexpr float top = sizeof(Sample) == 2 ? 65535.0f : 255.0f;
    const float inverseGamma = float(1 / kAdobeGamma);
    auto encode = [&](float linear) {
        const float clipped = linear > 0 ? std::min(linear, 1.0f) : 0.0f; // and NaN to black
        return Sample(std::pow(clipped, inverseGamma) * top + 0.5f);
    };
    for (std::size_t i = 0, end = pixels * 3; i < end; i += 3) {
        const float r = from[i], g = from[i + 1], b = from[i + 2];
        to[i] = encode(m[0] * r + m[1] * g + m[2] * b);
        to[i + 1] = encode(m[3] * r + m[4] * g + m[5] * b);
        to[i + 2] = encode(m[6] * r + m[7] * g + m[8] * b);
    }
}

// The samples of the whole picture; empty when the matrix cannot be made.
template <typename Sample> std::vector<Sample> adobeSamples(const LinearImage& image) {
    const std::optional<std::array<float, 9>> matrix = linearSrgbToAdobe();
    if (!matrix)
        return {};
    const std::size_t row = std::size_t(image.width);
    std::vector<Sample> out(row * std::size_t(image.height) * 3);
    inRowBands(image.height, row, [&](int first, int last) {
        const std::size_t start = std::size_t(first) * row * 3;
        encodeAdobeRow(*matrix, image.pixels.data() + start, out.data() + start,
                       std::size_t(last - first) * row);
    });
    return out;
}

void freeMatrix(VipsImage*, gpointer matrix) {
    delete static_cast<std::array<float, 9>*>(matrix);
}

// Makes each band of rows the encoder asks for (see streamedAdobeSamples()).
template <typename Sample> int adobeBand(VipsRegion* out, void* sequence, void*, void* matrix, gboolean*) {
    auto* in = static_cast<VipsRegion*>(sequence);
    const VipsRect& area = out->valid;
    if (vips_region_prepare(in, &area) != 0)
        return -1;
    const auto& m = *static_cast<const std::array<float, 9>*>(matrix);
    for (int y = 0; y < area.height; ++y)
        encodeAdobeRow(m, reinterpret_cast<const float*>(VIPS_REGION_ADDR(in, area.left, area.top + y)),
                       reinterpret_cast<Sample*>(VIPS_REGION_ADDR(out, area.left, area.top + y)),
                       std::size_t(area.width));
    return 0;
}

// The picture's Adobe RGB samples made a band at a time on libvips' workers as the encoder reads
// them, so that converting runs beside compressing instead of before it, and no copy of the samples
// is ever whole. Reads `image`'s pixels where they lie: it must outlive the encoding.
template <typename Sample>
vips::VImage streamedAdobeSamples(const LinearImage& image, const std::array<float, 9>& matrix) {
    vips::VImage linear = vips::VImage::new_from_memory(const_cast<float*>(image.pixels.data()),
                                                        image.pixels.size() * sizeof(float), image.width,
                                                        image.height, 3, VIPS_FORMAT_FLOAT);
    VipsImage* in = linear.get_image();
    VipsImage* out = vips_image_new();
    if (vips_image_pipelinev(out, VIPS_DEMAND_STYLE_THINSTRIP, in, nullptr) != 0) {
        g_object_unref(out);
        throw vips::VError();
    }
    out->BandFmt = sizeof(Sample) == 2 ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR;
    out->Type = sizeof(Sample) == 2 ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB;
    // The matrix and the input live as long as the image that reads them.
    auto* kept = new std::array<float, 9>(matrix);
    g_signal_connect(out, "postclose", G_CALLBACK(freeMatrix), kept);
    g_object_ref(in);
    vips_object_local(out, in);
    if (vips_image_generate(out, vips_start_one, adobeBand<Sample>, vips_stop_one, in, kept) != 0) {
        g_object_unref(out);
        throw vips::VError();
    }
    return vips::VImage(out);
}

// Packed 8-bit RGB samples converted between two profiles, the handles closed here; empty when a
// profile or the transform cannot be made.
std::vector<std::uint8_t> converted8(cmsHPROFILE source, cmsHPROFILE target, const std::uint8_t* samples,
                                     size_t pixels) {
    cmsHTRANSFORM transform = transformBetween(source, TYPE_RGB_8, target, TYPE_RGB_8);
    if (!transform)
        return {};
    std::vector<std::uint8_t> out(pixels * 3);
    // Chunked calls keep each count well inside lcms2's 32-bit counts.
    constexpr size_t chunk = 1 << 20;
    for (size_t first = 0; first < pixels; first += chunk)
        cmsDoTransform(transform, samples + first * 3, &out[first * 3],
                       cmsUInt32Number(std::min(chunk, pixels - first)));
    cmsDeleteTransform(transform);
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
        cmsHPROFILE handle = adobeRgbHandle();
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

std::vector<std::uint8_t> adobeRgb8(const LinearImage& image) {
    return adobeSamples<std::uint8_t>(image);
}

std::vector<std::uint8_t> adobeRgb8FromSrgb8(const std::vector<std::uint8_t>& srgb) {
    return converted8(cmsCreate_sRGBProfile(), adobeRgbHandle(), srgb.data(), srgb.size() / 3);
}

void writeAdobeRgbTiff(const LinearImage& image, const QString& to, bool sixteenBits,
                       const std::optional<QString>& xmp, std::optional<double> ppi, int tiffCompression) {
    const std::optional<QByteArray> packet = checkedXmp(xmp);
    if (image.isEmpty() || image.pixels.size() < size_t(image.width) * size_t(image.height) * 3)
        throw PictureFileError(PictureFileError::Case::fileWriteUnknown, to);
    const QByteArray& profile = adobeRgbProfile();
    const std::optional<std::array<float, 9>> matrix = linearSrgbToAdobe();
    if (profile.isEmpty() || !matrix)
        throw PictureFileError(PictureFileError::Case::fileWriteUnknown, to);
    detail::ensureVips();
    detail::writeWhole(to, [&] {
        vips::VImage tiff = sixteenBits ? streamedAdobeSamples<quint16>(image, *matrix)
                                        : streamedAdobeSamples<quint8>(image, *matrix);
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
    writeSrgbJpeg(image.toPicture(), to, xmp, ppi);
}

void writeSrgbJpeg(const Picture& srgb8, const QString& to, const std::optional<QString>& xmp,
                   std::optional<double> ppi) {
    writeJpeg(srgb8, to, 0.92, xmp, ppi);
}

QByteArray accessJpeg(const QString& path) {
    const Picture upright = ImageSource(path).thumbnail(0);
    if (upright.isNull())
        throw PictureFileError(PictureFileError::Case::fileReadCorruptFile, path);
    try {
        return detail::labelledSrgbJpeg(detail::toSrgb8(detail::PictureAccess::image(upright), true), 92);
    } catch (const vips::VError&) {
        detail::logVipsError("Encoding an access copy");
        throw PictureFileError(PictureFileError::Case::fileWriteUnknown, path);
    }
}

} // namespace tessarin
