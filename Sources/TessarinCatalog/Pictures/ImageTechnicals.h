#pragma once

#include <QString>
#include <optional>

namespace tessarin {

class Catalog;

// Technical facts read from the original file's header.
struct ImageTechnicals {
    // "jpeg", "png", "tiff", "heif", "webp", "psd", else the file's extension in lower case.
    std::optional<QString> format;
    // Bits per sample; anything above 16 counts as 32.
    std::optional<int> bitDepth;
    std::optional<QString> profileName;
    bool hasICC = false;
    // "srgb", "rgb16", "b-w", "grey16", "cmyk" or "lab".
    std::optional<QString> colorModel;
    std::optional<int> width;
    std::optional<int> height;

    bool operator==(const ImageTechnicals&) const = default;
};

// None only for an unknown object. A camera raw gives its extension and bit depth alone; a file
// that is missing or no picture gives its extension alone. No pixels are decoded.
std::optional<ImageTechnicals> imageTechnicals(const Catalog& catalog, qint64 of);
// The object's newest calibration's scale in pixels per millimetre, when that calibration is
// metric-valid and positive.
std::optional<double> pxPerMm(const Catalog& catalog, qint64 of);

} // namespace tessarin
