#pragma once

#include <QByteArray>
#include <optional>

class QImage;

namespace tessarin {

// How much of a preview is driven to white, and how bright it is on the whole.
struct ExposureReading {
    // The brightness from which a pixel counts as clipped.
    static constexpr double white = 0.97;

    double clipped = 0;
    double mean = 0;

    // 3 burnt out, 2 clipping, 1 very dark, 0 fine.
    int band() const;
    bool operator==(const ExposureReading&) const = default;

    // The picture reduced to at most 320 pixels on its long side, never enlarged; a transparent
    // pixel reads as black. None for an empty picture.
    static std::optional<ExposureReading> read(const QImage& picture);
    // 8-bit RGBA pixels, the fourth byte ignored; none when there are no pixels or too few bytes.
    static std::optional<ExposureReading> read(const QByteArray& rgba, int width, int height);
};

} // namespace tessarin
