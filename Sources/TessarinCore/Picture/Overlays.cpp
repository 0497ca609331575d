#include "TessarinCore/Picture/Overlays.h"

#include <algorithm>

namespace tessarin::Overlays {

namespace {

QImage fitted(const QImage& mask, QSize size) {
    return mask.convertToFormat(QImage::Format_Grayscale8)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QImage clipping(const QImage& srgb, const std::optional<QImage>& within) {
    const QImage picture = srgb.convertToFormat(QImage::Format_RGB32);
    QImage overlay(picture.size(), QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    const QImage hard = within ? fitted(*within, picture.size()) : QImage();
    const QColor red = QColor::fromRgbF(1, 0.1f, 0.2f, 0.9f);
    const QRgb paint = qPremultiply(red.rgba());
    const int threshold = 253;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(overlay.scanLine(y));
        const uchar* maskRow = hard.isNull() ? nullptr : hard.constScanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            if (maskRow && maskRow[x] <= 127)
                continue;
            const int largest = std::max({qRed(row[x]), qGreen(row[x]), qBlue(row[x])});
            if (largest >= threshold)
                out[x] = paint;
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
            shade.setAlphaF(blue.alphaF() * float(level[x]) / 255.0f);
            out[x] = qPremultiply(shade.rgba());
        }
    }
    return overlay;
}

} // namespace tessarin::Overlays
