#include "TessarinCore/Picture/Picture.h"

#include "TessarinCore/Picture/VipsSupport.h"

#include <mutex>

namespace tessarin {

struct Picture::Impl {
    vips::VImage image;
};

Picture::Picture() = default;

Picture::Picture(std::shared_ptr<const Impl> impl) : d_(std::move(impl)) {}

bool Picture::isNull() const {
    return !d_;
}

int Picture::width() const {
    return d_ ? d_->image.width() : 0;
}

int Picture::height() const {
    return d_ ? d_->image.height() : 0;
}

int Picture::bands() const {
    return d_ ? d_->image.bands() : 0;
}

bool Picture::hasAlpha() const {
    return d_ && d_->image.has_alpha();
}

int Picture::bitsPerSample() const {
    if (!d_)
        return 0;
    return int(vips_format_sizeof(d_->image.format())) * 8;
}

int Picture::orientation() const {
    if (!d_ || d_->image.get_typeof(VIPS_META_ORIENTATION) == 0)
        return 1;
    const int value = d_->image.get_int(VIPS_META_ORIENTATION);
    return value >= 1 && value <= 8 ? value : 1;
}

std::vector<std::uint8_t> Picture::srgb8Pixels() const {
    if (!d_)
        return {};
    try {
        const vips::VImage rgb = detail::toSrgb8(d_->image, true);
        // Written straight into the vector: a large picture's pixels are not held twice.
        std::vector<std::uint8_t> pixels(VIPS_IMAGE_SIZEOF_IMAGE(rgb.get_image()));
        vips::VImage target = vips::VImage::new_from_memory(pixels.data(), pixels.size(), rgb.width(),
                                                            rgb.height(), rgb.bands(), rgb.format());
        rgb.write(target);
        return pixels;
    } catch (const vips::VError&) {
        detail::logVipsError("Reading a picture's sRGB pixels");
        return {};
    }
}

Picture Picture::fromSrgb8(int width, int height, const std::uint8_t* pixels) {
    detail::ensureVips();
    if (width <= 0 || height <= 0 || !pixels)
        return {};
    const vips::VImage image = detail::imageCopiedFrom(pixels, size_t(width) * size_t(height) * 3, width,
                                                       height, 3, VIPS_FORMAT_UCHAR);
    return detail::PictureAccess::wrap(
        image.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB)));
}

namespace detail {

void ensureVips() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (VIPS_INIT("tessarin"))
            vips_error_exit("libvips could not start");
        // Files are rewritten in place (derivatives, edits): never answer a load from the cache.
        vips_cache_set_max(0);
    });
}

namespace {

// libvips writes VIPSHOME into the environment as it starts, and a write to the environment while
// another thread reads it (each thread Qt starts does) can crash the reader. So libvips starts while
// the program is being loaded, before main and before any other thread, never on the first thread
// that happens to decode a picture.
const bool vipsStartedBeforeMain = (ensureVips(), true);

} // namespace

vips::VImage imageCopiedFrom(const void* pixels, size_t size, int width, int height, int bands,
                             VipsBandFormat format) {
    VipsImage* image = vips_image_new_from_memory_copy(pixels, size, width, height, bands, format);
    if (!image)
        throw vips::VError();
    return vips::VImage(image);
}

const vips::VImage& PictureAccess::image(const Picture& picture) {
    return picture.d_->image;
}

Picture PictureAccess::wrap(vips::VImage image) {
    return Picture(std::make_shared<const Picture::Impl>(Picture::Impl{std::move(image)}));
}

vips::VImage withoutMetadata(const vips::VImage& image) {
    vips::VImage copy = image.copy();
    for (const char* field : {VIPS_META_EXIF_NAME, VIPS_META_XMP_NAME, VIPS_META_IPTC_NAME,
                              VIPS_META_ORIENTATION, VIPS_META_ICC_NAME, VIPS_META_PHOTOSHOP_NAME}) {
        if (copy.get_typeof(field) != 0)
            copy.remove(field);
    }
    return copy;
}

vips::VImage toSrgb8(const vips::VImage& image, bool flattenOverWhite) {
    vips::VImage out = image;
    bool converted = false;
    if (out.get_typeof(VIPS_META_ICC_NAME) != 0) {
        try {
            out = out.icc_transform("srgb", vips::VImage::option()
                                                ->set("embedded", true)
                                                ->set("intent", VIPS_INTENT_RELATIVE)
                                                ->set("depth", 8));
            converted = true;
        } catch (const vips::VError&) {
            detail::logVipsError("Converting a picture through its colour profile");
            // A broken profile: fall back to the colour space the pixels declare.
        }
    }
    if (!converted)
        out = out.colourspace(VIPS_INTERPRETATION_sRGB);
    if (out.has_alpha() && flattenOverWhite)
        out = out.flatten(vips::VImage::option()->set("background", std::vector<double>{255, 255, 255}));
    if (out.format() != VIPS_FORMAT_UCHAR)
        out = out.cast(VIPS_FORMAT_UCHAR, vips::VImage::option()->set("shift", false));
    return withoutMetadata(out);
}

} // namespace detail

} // namespace tessarin
