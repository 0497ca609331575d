#pragma once

#include <QtGlobal>
#include <array>
#include <optional>

namespace tessarin {

class Catalog;

// How large a photograph and its object print at one resolution, millimetres.
struct PrintSize {
    struct ObjectSize {
        double length = 0;  // from the object's height
        double breadth = 0; // from its width
        bool operator==(const ObjectSize&) const = default;
    };
    struct PictureSize {
        double w = 0;
        double h = 0;
        bool operator==(const PictureSize&) const = default;
    };

    std::optional<ObjectSize> object;
    PictureSize picture;
    // Printed size over real size: 1 prints at life size.
    std::optional<double> lifeSize;

    bool operator==(const PrintSize&) const = default;
};

// The print resolutions offered, dots per inch.
inline constexpr std::array<int, 3> printResolutions{72, 150, 300};

// None for a resolution not above 0 or a photograph without a recorded size; the object's part only
// with a scale and a size. Never throws.
std::optional<PrintSize> printSize(const Catalog& catalog, qint64 of, int dpi);

} // namespace tessarin
