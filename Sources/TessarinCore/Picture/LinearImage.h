#pragma once

#include "TessarinCore/Picture/LargeBuffers.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tessarin {

class Picture;

// A linear image's values. A new element is left unset (see UnsetAllocator): whoever makes or
// enlarges the buffer writes every value, or gives the value to fill with.
using LinearPixels = std::vector<float, UnsetAllocator<float>>;

// A picture in extended linear sRGB: three floats per pixel (red, green, blue), rows top first,
// values not clamped. The measuring and filter work of the program runs on this plain buffer.
struct LinearImage {
    int width = 0;
    int height = 0;
    LinearPixels pixels;

    bool isEmpty() const { return width <= 0 || height <= 0; }

    // The picture through its colour profile (sRGB when it has none), alpha flattened over white;
    // empty for a null picture or colours that cannot be converted.
    static LinearImage of(const Picture& picture);
    // The photograph file read straight into linear light, streaming; empty when it cannot be read
    // so, or is stored turned (its orientation other than 1).
    static LinearImage ofFile(const QString& path);
    // The photograph file as ofFile() reads it, handed to `each` a band of rows at a time from the
    // top, with the row the band starts at, so that a reading of it never holds the whole picture in
    // floats. `size` is told the picture's size before the first band. False, with no band handed,
    // where ofFile() gives nothing; false too when reading stopped part way.
    static bool bandsOfFile(const QString& path, const std::function<void(int width, int height)>& size,
                            const std::function<void(const LinearImage& band, int top)>& each);
    // The photograph file upright as of() over its full decoding and then toPicture() give it, byte for
    // byte, streamed from the file through one table instead of held in floats; to be read once. Null
    // for a raw file, a picture with alpha, or samples neither 8-bit RGB nor in a colour profile: the
    // caller develops those in full.
    static Picture srgbOfFile(const QString& path);
    // A change of a band of rows in place that treats each pixel on its own, so that the bands of a
    // picture give what the whole picture would. Called from several threads at once.
    using PixelLook = std::function<void(LinearImage& band)>;
    // The photograph file as ofFile(), then `look` and then toPicture() give it, byte for byte,
    // streamed: decoded, changed and encoded a band at a time as the picture is read, so that writing
    // it decodes, develops and encodes side by side; to be read once. Null for a raw file and where
    // ofFile() gives nothing.
    static Picture lookedOfFile(const QString& path, PixelLook look);
    // The picture as of(), then `look` and then toPicture() give it, byte for byte, made a band at a
    // time on libvips' workers without holding the whole picture in floats. Null where of() gives
    // nothing.
    static Picture lookedOf(const Picture& picture, PixelLook look);
    // Encoded as 8-bit sRGB, values clamped to full scale; null for an empty image.
    Picture toPicture() const;
    // The same, taking over this image's memory (left empty): the picture encodes as it is read, so
    // that writing a large development streams instead of making an 8-bit copy first.
    Picture intoPicture() &&;

    // Every value times 2^ev.
    LinearImage exposureAdjusted(double ev) const;
    // Resampled by area averaging to round(width × factor) × round(height × factor), at least 1 × 1;
    // a factor of 1 or more returns the image unchanged.
    LinearImage reduced(double factor) const;
    // Resampled by area averaging to exactly width × height (at least 1 × 1).
    LinearImage reducedTo(int width, int height) const;
    // The rectangle of whole pixels (top-left origin), which must lie inside the image.
    LinearImage cropped(int x, int y, int width, int height) const;
    // Luminance 0.2126 R + 0.7152 G + 0.0722 B of pixel (x, y).
    double luminance(int x, int y) const;
    // The mean colour over a rectangle with fractional edges (each pixel weighted by its overlap),
    // left/top from the image's top-left corner; nothing unless it lies wholly inside the image and
    // has a positive area.
    std::optional<std::vector<double>> areaAverage(double left, double top, double width,
                                                   double height) const;
    // 8-bit sRGB bytes, three per pixel, values clamped to full scale and rounded.
    std::vector<unsigned char> srgb8() const;
    // The same into a buffer of pixels.size() bytes.
    void encodeInto(unsigned char* bytes) const;
};

} // namespace tessarin
