#include "TessarinCore/Picture/LinearImage.h"

#include "TessarinCore/Logging/CoreLogging.h"
#include "TessarinCore/Picture/DecodeBounds.h"
#include "TessarinCore/Picture/DecodeLimits.h"
#include "TessarinCore/Picture/ImportFormats.h"
#include "TessarinCore/Picture/LargeBuffers.h"
#include "TessarinCore/Picture/RowBands.h"
#include "TessarinCore/Picture/VipsSupport.h"

#include "TessarinCore/ColorSpace/SRGB.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace tessarin {

namespace {

double encode(double linear) {
    const double v = std::isnan(linear) ? 0 : std::clamp(linear, 0.0, 1.0);
    return v <= 0.0031308 ? 255 * 12.92 * v : 255 * (1.055 * std::pow(v, 1 / 2.4) - 0.055);
}

// 8-bit sRGB of linear values on a fine grid: the table's step of 1/65535 moves the darkest,
// steepest part of the curve by 0.05 of a level at most, well inside the rounding.
constexpr int encodeSteps = 65535;

const std::vector<unsigned char>& encodeTable() {
    static const std::vector<unsigned char> table = [] {
        std::vector<unsigned char> t(encodeSteps + 1);
        for (int i = 0; i <= encodeSteps; ++i)
            t[std::size_t(i)] = static_cast<unsigned char>(std::lround(encode(double(i) / encodeSteps)));
        return t;
    }();
    return table;
}

// The 8-bit sRGB level of one linear value through the table; NaN and values below 0 give 0, values
// above 1 full scale.
unsigned char encodedLevel(const std::vector<unsigned char>& table, float linear) {
    const float v = std::min(std::max(0.0f, linear), 1.0f);
    return table[std::size_t(v * encodeSteps + 0.5f)];
}

// Overlap of [a0, a1) with the pixel [i, i + 1).
double overlap(double a0, double a1, int i) {
    return std::max(0.0, std::min(a1, double(i + 1)) - std::max(a0, double(i)));
}

} // namespace

namespace {

// Linear light of each 8-bit sRGB level.
const std::array<float, 256>& linear8Table() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[std::size_t(i)] = float(SRGB::toLinear(i));
        return t;
    }();
    return table;
}

bool isRgb8(const vips::VImage& image) {
    return image.format() == VIPS_FORMAT_UCHAR && image.bands() == 3 &&
           (image.interpretation() == VIPS_INTERPRETATION_sRGB ||
            image.interpretation() == VIPS_INTERPRETATION_RGB);
}

vips::VImage throughProfileToSrgb16(const vips::VImage& image) {
    return image.icc_transform(
        "srgb",
        vips::VImage::option()->set("embedded", true)->set("intent", VIPS_INTENT_RELATIVE)->set("depth", 16));
}

// The image through its colour profile, alpha flattened over white, as linear floats, not yet
// computed. An 8-bit sRGB image goes to linear light through a table as it is decoded: cheaper than
// a floating-point conversion, and no 8-bit copy of the whole picture is made on the way.
vips::VImage linearPipeline(vips::VImage image) {
    if (image.get_typeof(VIPS_META_ICC_NAME) != 0) {
        try {
            image = throughProfileToSrgb16(image);
        } catch (const vips::VError&) {
            detail::logVipsError("Converting a picture through its colour profile");
        }
    }
    if (image.has_alpha()) {
        const double white = image.format() == VIPS_FORMAT_USHORT ? 65535 : 255;
        image = image.flatten(vips::VImage::option()->set("background", std::vector<double>{white}));
    }
    if (isRgb8(image))
        return image.maplut(vips::VImage::new_from_memory(const_cast<float*>(linear8Table().data()),
                                                          sizeof(float) * 256, 256, 1, 1, VIPS_FORMAT_FLOAT));
    image = image.colourspace(VIPS_INTERPRETATION_scRGB);
    if (image.bands() > 3)
        image = image.extract_band(0, vips::VImage::option()->set("n", 3));
    return image.cast(VIPS_FORMAT_FLOAT);
}

LinearImage linearOf(const vips::VImage& picture) {
    const vips::VImage image = linearPipeline(picture);
    LinearImage out;
    out.width = image.width();
    out.height = image.height();
    out.pixels = largeBuffer<float>(std::size_t(out.width) * std::size_t(out.height) * 3);
    // Rendered straight into the buffer: a picture of 24 megapixels is 288 MB of floats, and a
    // second copy of it would double the peak memory of a development.
    vips::VImage target = vips::VImage::new_from_memory(out.pixels.data(), out.pixels.size() * sizeof(float),
                                                        out.width, out.height, 3, VIPS_FORMAT_FLOAT);
    if (vips_image_write(image.get_image(), target.get_image()) != 0)
        throw vips::VError();
    return out;
}

// What linearOf() and then encodeInto() make of each sample, as one table from the sample to its
// 8-bit sRGB level: the same bytes without the pass through floats. For 8-bit sRGB samples, and for
// the 16-bit ones a colour profile gives (their linear values taken from libvips' own conversion).
const std::vector<unsigned char>& srgbLevelsOf8Bit() {
    static const std::vector<unsigned char> levels = [] {
        std::vector<unsigned char> out(256);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = encodedLevel(encodeTable(), linear8Table()[i]);
        return out;
    }();
    return levels;
}

const std::vector<unsigned char>& srgbLevelsOf16Bit() {
    static const std::vector<unsigned char> levels = [] {
        const vips::VImage ramp = vips::VImage::identity(vips::VImage::option()->set("ushort", true));
        const vips::VImage rgb16 =
            vips::VImage::bandjoin({ramp, ramp, ramp})
                .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16));
        const LinearImage linear = linearOf(rgb16);
        std::vector<unsigned char> out(std::size_t(linear.width));
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = encodedLevel(encodeTable(), linear.pixels[i * 3]);
        return out;
    }();
    return levels;
}

// `owned` lives as long as `image`, which reads it.
template <typename T> void ownUntilClosed(VipsImage* image, T* owned) {
    g_signal_connect(image, "postclose",
                     G_CALLBACK(+[](VipsImage*, gpointer data) { delete static_cast<T*>(data); }), owned);
}

bool isStoredTurned(const vips::VImage& image) {
    return image.get_typeof(VIPS_META_ORIENTATION) != 0 && image.get_int(VIPS_META_ORIENTATION) > 1;
}

// The photograph opened to be read once, top to bottom, once the decode is known to fit its limits
// (`heldPixelBytes` as for detail::checkDecode); nothing when it is stored turned, which needs the
// whole picture at once.
std::optional<vips::VImage> uprightToReadOnce(const QString& path, detail::DecodeKind kind,
                                              qint64 heldPixelBytes = 0) {
    vips::VImage image = detail::openChecked(path, VIPS_ACCESS_SEQUENTIAL, kind, heldPixelBytes);
    if (isStoredTurned(image))
        return std::nullopt;
    return image;
}

// Makes each band the pipeline asks for of a looked image (see looked()): its floats read, changed by
// the look and encoded as encodeInto() encodes them.
int lookedBand(VipsRegion* out, void* sequence, void*, void* look, gboolean*) {
    auto* in = static_cast<VipsRegion*>(sequence);
    const VipsRect& area = out->valid;
    if (vips_region_prepare(in, &area) != 0)
        return -1;
    try {
        const std::size_t row = std::size_t(area.width) * 3;
        LinearImage band;
        band.width = area.width;
        band.height = area.height;
        band.pixels.resize(row * std::size_t(area.height));
        for (int y = 0; y < area.height; ++y) {
            const auto* from = reinterpret_cast<const float*>(VIPS_REGION_ADDR(in, area.left, area.top + y));
            std::copy(from, from + row, band.pixels.begin() + std::ptrdiff_t(row * std::size_t(y)));
        }
        (*static_cast<const LinearImage::PixelLook*>(look))(band);
        if (band.pixels.size() != row * std::size_t(area.height)) {
            vips_error("tessarin", "a look changed the size of a band");
            return -1;
        }
        const std::vector<unsigned char>& table = encodeTable();
        for (int y = 0; y < area.height; ++y) {
            unsigned char* to = VIPS_REGION_ADDR(out, area.left, area.top + y);
            const float* from = band.pixels.data() + row * std::size_t(y);
            for (std::size_t i = 0; i < row; ++i)
                to[i] = encodedLevel(table, from[i]);
        }
        return 0;
    } catch (const std::exception& error) {
        vips_error("tessarin", "%s", error.what());
        return -1;
    }
}

// The linear image through `look`, as 8-bit sRGB, made a band at a time on libvips' workers as it is
// read.
vips::VImage looked(const vips::VImage& linear, LinearImage::PixelLook look) {
    VipsImage* in = linear.get_image();
    VipsImage* out = vips_image_new();
    if (vips_image_pipelinev(out, VIPS_DEMAND_STYLE_FATSTRIP, in, nullptr) != 0) {
        g_object_unref(out);
        throw vips::VError();
    }
    out->BandFmt = VIPS_FORMAT_UCHAR;
    out->Type = VIPS_INTERPRETATION_sRGB;
    // The look and the input live as long as the image that reads them.
    auto* kept = new LinearImage::PixelLook(std::move(look));
    ownUntilClosed(out, kept);
    g_object_ref(in);
    vips_object_local(out, in);
    if (vips_image_generate(out, vips_start_one, lookedBand, vips_stop_one, in, kept) != 0) {
        g_object_unref(out);
        throw vips::VError();
    }
    return vips::VImage(out);
}

// The image with none of its source file's metadata, as a picture made from memory has none.
vips::VImage bare(const vips::VImage& image) {
    vips::VImage copy = image.copy();
    gchar** fields = vips_image_get_fields(copy.get_image());
    for (gchar** field = fields; *field; ++field)
        vips_image_remove(copy.get_image(), *field);
    g_strfreev(fields);
    return copy;
}

} // namespace

LinearImage LinearImage::of(const Picture& picture) {
    if (picture.isNull())
        return {};
    try {
        return linearOf(detail::PictureAccess::image(picture));
    } catch (const vips::VError&) {
        detail::logVipsError("Reading a picture as linear light");
        return {};
    }
}

Picture LinearImage::srgbOfFile(const QString& path) {
    if (ImportFormats::isRaw(path))
        return {};
    try {
        detail::ensureVips();
        vips::VImage image = detail::openChecked(path, VIPS_ACCESS_SEQUENTIAL, detail::DecodeKind::streamed);
        // Turning needs the whole picture at once: decoded to memory, still eight bits a sample.
        if (isStoredTurned(image))
            image = detail::openChecked(path, VIPS_ACCESS_RANDOM, detail::DecodeKind::whole).autorot();
        if (image.has_alpha())
            return {};
        const std::vector<unsigned char>* levels = nullptr;
        if (image.get_typeof(VIPS_META_ICC_NAME) != 0) {
            image = throughProfileToSrgb16(image);
            if (image.format() == VIPS_FORMAT_USHORT && image.bands() == 3)
                levels = &srgbLevelsOf16Bit();
        } else if (isRgb8(image)) {
            levels = &srgbLevelsOf8Bit();
        }
        if (!levels)
            return {};
        const vips::VImage lut =
            vips::VImage::new_from_memory(const_cast<unsigned char*>(levels->data()), levels->size(),
                                          int(levels->size()), 1, 1, VIPS_FORMAT_UCHAR);
        return detail::PictureAccess::wrap(bare(
            image.maplut(lut).copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))));
    } catch (const vips::VError&) {
        detail::logVipsError("Streaming a photograph as sRGB");
        return {};
    } catch (const PictureRefused& refused) {
        qCWarning(logPicture).noquote() << "A photograph was not streamed:" << refused.message();
        return {};
    }
}

Picture LinearImage::lookedOfFile(const QString& path, PixelLook look) {
    if (ImportFormats::isRaw(path))
        return {};
    try {
        detail::ensureVips();
        const std::optional<vips::VImage> image = uprightToReadOnce(path, detail::DecodeKind::streamed);
        if (!image)
            return {};
        return detail::PictureAccess::wrap(bare(looked(linearPipeline(*image), std::move(look))));
    } catch (const vips::VError&) {
        detail::logVipsError("Streaming a developed photograph");
        return {};
    } catch (const PictureRefused& refused) {
        qCWarning(logPicture).noquote() << "A photograph was not developed:" << refused.message();
        return {};
    }
}

Picture LinearImage::lookedOf(const Picture& picture, PixelLook look) {
    if (picture.isNull())
        return {};
    try {
        const vips::VImage linear = linearPipeline(detail::PictureAccess::image(picture));
        return detail::PictureAccess::wrap(
            detail::withThreadLimit(bare(looked(linear, std::move(look)))).copy_memory());
    } catch (const vips::VError&) {
        detail::logVipsError("Developing a picture");
        return {};
    }
}

LinearImage LinearImage::ofFile(const QString& path) {
    try {
        detail::ensureVips();
        // A turned photograph the caller decodes another way.
        const std::optional<vips::VImage> image =
            uprightToReadOnce(path, detail::DecodeKind::whole, qint64(3 * sizeof(float)));
        return image ? linearOf(*image) : LinearImage{};
    } catch (const vips::VError&) {
        detail::logVipsError("Reading a photograph as linear light");
        return {};
    } catch (const PictureRefused& refused) {
        qCWarning(logPicture).noquote() << "A photograph was not read as linear light:" << refused.message();
        return {};
    }
}

namespace {

struct BandReceiver {
    const std::function<void(const LinearImage&, int)>& each;
    LinearImage band;
};

// Called by libvips in order from the top, one band at a time.
int receiveBand(VipsRegion* region, VipsRect* area, void* receiver) {
    auto& to = *static_cast<BandReceiver*>(receiver);
    try {
        const std::size_t row = std::size_t(area->width) * 3;
        to.band.width = area->width;
        to.band.height = area->height;
        to.band.pixels.resize(row * std::size_t(area->height));
        for (int y = 0; y < area->height; ++y) {
            const auto* from =
                reinterpret_cast<const float*>(VIPS_REGION_ADDR(region, area->left, area->top + y));
            std::copy(from, from + row, to.band.pixels.begin() + std::ptrdiff_t(row * std::size_t(y)));
        }
        to.each(to.band, area->top);
        return 0;
    } catch (const std::exception& error) {
        vips_error("tessarin", "%s", error.what());
        return -1;
    }
}

} // namespace

bool LinearImage::bandsOfFile(const QString& path, const std::function<void(int, int)>& size,
                              const std::function<void(const LinearImage&, int)>& each) {
    try {
        detail::ensureVips();
        const std::optional<vips::VImage> image = uprightToReadOnce(path, detail::DecodeKind::streamed);
        if (!image)
            return false;
        const vips::VImage linear = linearPipeline(*image);
        size(linear.width(), linear.height());
        BandReceiver receiver{each, {}};
        if (vips_sink_disc(linear.get_image(), receiveBand, &receiver) != 0)
            throw vips::VError();
        return true;
    } catch (const vips::VError&) {
        detail::logVipsError("Reading a photograph as linear light, band by band");
        return false;
    } catch (const PictureRefused& refused) {
        qCWarning(logPicture).noquote() << "A photograph was not read as linear light:" << refused.message();
        return false;
    }
}

std::vector<unsigned char> LinearImage::srgb8() const {
    std::vector<unsigned char> bytes(pixels.size());
    encodeInto(bytes.data());
    return bytes;
}

void LinearImage::encodeInto(unsigned char* bytes) const {
    const std::vector<unsigned char>& table = encodeTable();
    const std::size_t row = std::size_t(std::max(width, 0)) * 3;
    inRowBands(height, std::size_t(width), [&](int first, int last) {
        for (std::size_t i = std::size_t(first) * row; i < std::size_t(last) * row; ++i)
            bytes[i] = encodedLevel(table, pixels[i]);
    });
}

Picture LinearImage::intoPicture() && {
    if (isEmpty())
        return {};
    try {
        detail::ensureVips();
        auto* owned = new LinearPixels(std::move(pixels));
        vips::VImage base = vips::VImage::new_from_memory(owned->data(), owned->size() * sizeof(float), width,
                                                          height, 3, VIPS_FORMAT_FLOAT);
        ownUntilClosed(base.get_image(), owned);
        width = height = 0;
        // The same table as toPicture(), applied by the pipeline as it is read.
        const std::vector<unsigned char>& table = encodeTable();
        const vips::VImage lut =
            vips::VImage::new_from_memory(const_cast<unsigned char*>(table.data()), table.size(),
                                          int(table.size()), 1, 1, VIPS_FORMAT_UCHAR);
        const vips::VImage steps = base.linear(encodeSteps, 0.5)
                                       .cast(VIPS_FORMAT_USHORT, vips::VImage::option()->set("shift", false));
        return detail::PictureAccess::wrap(
            steps.maplut(lut).copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB)));
    } catch (const vips::VError&) {
        detail::logVipsError("Making a picture of linear light");
        return {};
    }
}

Picture LinearImage::toPicture() const {
    if (isEmpty())
        return {};
    // Encoded straight into memory that the picture then owns: no zeroed buffer, no second copy.
    const std::size_t size = pixels.size();
    auto* bytes = static_cast<unsigned char*>(g_malloc(size));
    adviseHugePages(bytes, size);
    encodeInto(bytes);
    try {
        detail::ensureVips();
        vips::VImage image =
            vips::VImage::new_from_memory_steal(bytes, size, width, height, 3, VIPS_FORMAT_UCHAR);
        return detail::PictureAccess::wrap(
            image.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB)));
    } catch (const vips::VError&) {
        detail::logVipsError("Making a picture of linear light");
        return {};
    }
}

LinearImage LinearImage::exposureAdjusted(double ev) const {
    LinearImage out = *this;
    const float factor = float(std::exp2(ev));
    for (float& v : out.pixels)
        v *= factor;
    return out;
}

LinearImage LinearImage::reduced(double factor) const {
    if (!(factor < 1) || isEmpty())
        return *this;
    return reducedTo(std::max(1, int(std::lround(width * factor))),
                     std::max(1, int(std::lround(height * factor))));
}

LinearImage LinearImage::reducedTo(int w, int h) const {
    if (isEmpty())
        return *this;
    LinearImage out;
    out.width = std::max(1, w);
    out.height = std::max(1, h);
    out.pixels = largeBuffer<float>(size_t(out.width) * size_t(out.height) * 3);
    const double sx = double(width) / out.width;
    const double sy = double(height) / out.height;
    inRowBands(out.height, size_t(std::max(1.0, sx * sy)) * size_t(out.width), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            for (int x = 0; x < out.width; ++x) {
                // The last column and row end exactly at the image's edge, whatever the rounding.
                const double left = x * sx;
                const double top = y * sy;
                const std::optional<std::vector<double>> mean =
                    areaAverage(left, top, std::min(sx, width - left), std::min(sy, height - top));
                float* target = out.pixels.data() + (size_t(y) * size_t(out.width) + size_t(x)) * 3;
                for (int c = 0; c < 3; ++c)
                    target[c] = mean ? float((*mean)[size_t(c)]) : 0.0f;
            }
        }
    });
    return out;
}

LinearImage LinearImage::cropped(int x, int y, int w, int h) const {
    LinearImage out{w, h, LinearPixels(std::size_t(w) * std::size_t(h) * 3)};
    for (int row = 0; row < h; ++row)
        std::copy_n(pixels.data() + (std::size_t(y + row) * std::size_t(width) + std::size_t(x)) * 3,
                    std::size_t(w) * 3, out.pixels.data() + std::size_t(row) * std::size_t(w) * 3);
    return out;
}

double LinearImage::luminance(int x, int y) const {
    const float* p = pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 3;
    return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
}

std::optional<std::vector<double>> LinearImage::areaAverage(double left, double top, double w,
                                                            double h) const {
    const double right = left + w;
    const double bottom = top + h;
    if (!(w > 0 && h > 0) || left < 0 || top < 0 || right > width || bottom > height)
        return std::nullopt;
    const int x0 = int(std::floor(left));
    const int x1 = std::min(width, int(std::ceil(right)));
    const int y0 = int(std::floor(top));
    const int y1 = std::min(height, int(std::ceil(bottom)));
    std::vector<double> sum(3, 0);
    double weights = 0;
    for (int y = y0; y < y1; ++y) {
        const double wy = overlap(top, bottom, y);
        const float* row = pixels.data() + size_t(y) * size_t(width) * 3;
        for (int x = x0; x < x1; ++x) {
            const double weight = wy * overlap(left, right, x);
            for (int c = 0; c < 3; ++c)
                sum[size_t(c)] += weight * row[size_t(x) * 3 + size_t(c)];
            weights += weight;
        }
    }
    if (!(weights > 0))
        return std::nullopt;
    for (double& s : sum)
        s /= weights;
    return sum;
}

} // namespace tessarin
