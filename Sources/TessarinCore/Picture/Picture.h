#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tessarin {

namespace detail {
struct PictureAccess;
}

// A decoded picture in memory: immutable, cheap to copy (copies share the pixels), safe to hand
// between threads. It keeps the colour profile of the file it came from; `render` gives plain
// 8-bit sRGB.
class Picture {
public:
    Picture();

    bool isNull() const;
    int width() const;
    int height() const;
    // Colour and alpha channels, as decoded.
    int bands() const;
    bool hasAlpha() const;
    int bitsPerSample() const;
    // The orientation tag (1–8) of the file the pixels came from; 1 when there was none. The pixels
    // are as stored: see `oriented` to turn them upright.
    int orientation() const;

    // The pixels as 8-bit sRGB, alpha flattened over white, three bytes per pixel, rows packed
    // without padding. Empty for a null picture or when the colours cannot be converted.
    std::vector<std::uint8_t> srgb8Pixels() const;

    // A picture of packed 8-bit sRGB pixels (three bytes per pixel, `width` × `height`).
    static Picture fromSrgb8(int width, int height, const std::uint8_t* pixels);

private:
    struct Impl;
    explicit Picture(std::shared_ptr<const Impl> impl);
    std::shared_ptr<const Impl> d_;
    friend struct detail::PictureAccess;
};

} // namespace tessarin
