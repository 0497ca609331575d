/*
 * Paints masks and blown highlights as premultiplied overlays to lay over a photograph. The two
 * overlay painters bring their mask to the target size as 8-bit grey through one helper, then fill
 * a transparent picture row by row. A Matte becomes such a mask through maskPicture(). Nothing is
 * shared between calls.
 */
#include "TessarinCore/Picture/Overlays.h"

#include "TessarinCore/Picture/Matte.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tessarin::Overlays {

namespace {

QImage fitted(const QImage& mask, QSize size) {
    return mask.convertToFormat(QImage::Format_Grayscale8)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// How much of the overlay a largest sRGB component of `level` (0 … 255) shows: none at 252, half at
// 253 and all from 254, a steep ramp of 1000 per unit round the blown level.
double clipCoverage(int level) {
    return std::clamp(1000.0 * (level / 255.0 - blown) + 0.5, 0.0, 1.0);
}

} // namespace

QImage clipping(const QImage& srgb, const std::optional<QImage>& within) {
    const QImage picture = srgb.convertToFormat(QImage::Format_RGB32);
    QImage overlay(picture.size(), QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    const QImage hard = within ? fitted(*within, picture.size()) : QImage();
    // Coverage depends on the largest channel alone, so 256 premultiplied colours are worked out
    // once and looked up per pixel: 252 gives clear, 253 an alpha near 115 (0.9 × 0.5 × 255), 254
    // and 255 one near 230.
    std::array<QRgb, 256> paint{};
    for (int level = 0; level < 256; ++level)
        paint[std::size_t(level)] =
            qPremultiply(QColor::fromRgbF(1, 0.1f, 0.2f, float(0.9 * clipCoverage(level))).rgba());
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(overlay.scanLine(y));
        const uchar* maskRow = hard.isNull() ? nullptr : hard.constScanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            // Smooth scaling leaves greys along the mask's edge; this cut makes it hard: 127 is
            // out, 128 is in.
            if (maskRow && maskRow[x] <= 127)
                continue;
            const int largest = std::max({qRed(row[x]), qGreen(row[x]), qBlue(row[x])});
            out[x] = paint[std::size_t(largest)];
        }
    }
    return overlay;
}

QImage tint(const QImage& mask, const QRect& extent) {
    QImage overlay(extent.size(), QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    if (extent.isEmpty() || mask.isNull())
        return overlay;
    const QImage grey = fitted(mask, extent.size());
    const QColor blue = QColor::fromRgbF(0.15f, 0.45f, 1, 0.4f);
    for (int y = 0; y < overlay.height(); ++y) {
        const uchar* level = grey.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(overlay.scanLine(y));
        for (int x = 0; x < overlay.width(); ++x) {
            QColor shade = blue;
            // Grey 128 gives 0.4 × 128 / 255, about 0.2, so soft mask edges stay soft here.
            shade.setAlphaF(blue.alphaF() * float(level[x]) / 255.0f);
            out[x] = qPremultiply(shade.rgba());
        }
    }
    return overlay;
}

// A value of 0.5 becomes 127.5 and rounds to 128, which clipping() counts as covered. `values`
// must hold width × height floats, as at() checks no bounds.
QImage maskPicture(const Matte& matte) {
    QImage grey(matte.width, matte.height, QImage::Format_Grayscale8);
    for (int y = 0; y < matte.height; ++y) {
        uchar* row = grey.scanLine(y);
        for (int x = 0; x < matte.width; ++x)
            row[x] = uchar(std::lround(std::clamp(matte.at(x, y), 0.0f, 1.0f) * 255));
    }
    return grey;
}

} // namespace tessarin::Overlays
