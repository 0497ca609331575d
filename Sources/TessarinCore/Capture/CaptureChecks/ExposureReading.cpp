/*
 * Measures how bright a preview is and what share of it is nearly white. The image overload
 * shrinks the picture, packs its rows into RGBA bytes and hands them to the byte overload, which
 * does the measuring; band() sorts a reading into four grades.
 */
#include "TessarinCore/Capture/CaptureChecks/ExposureReading.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tessarin {

// Clipping outranks darkness: a reading with clipped 0.01 and mean 0.05 is 2, not 1.
int ExposureReading::band() const {
    if (clipped > 0.05)
        return 3;
    if (clipped > 0.005)
        return 2;
    if (mean < 0.1)
        return 1;
    return 0;
}

std::optional<ExposureReading> ExposureReading::read(const QImage& picture) {
    if (picture.isNull())
        return std::nullopt;
    const int longSide = std::max({picture.width(), picture.height(), 1});
    // The cap at 1 prevents enlarging. A 4000×3000 picture gets factor 0.08 and becomes 320×240; a
    // very thin one keeps at least one pixel per side.
    const double factor = std::min(320.0 / longSide, 1.0);
    const int width = std::max(1, int(std::lround(factor * picture.width())));
    const int height = std::max(1, int(std::lround(factor * picture.height())));
    QImage drawn(width, height, QImage::Format_RGBA8888_Premultiplied);
    // A new QImage has undefined contents and the painter blends over them, so it must be cleared
    // before drawing.
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRect(0, 0, width, height), picture);
    }
    QByteArray rgba;
    rgba.reserve(qsizetype(width) * height * 4);
    // The byte overload expects rows without gaps, so exactly width × 4 bytes are taken from each
    // scan line.
    for (int y = 0; y < height; ++y)
        rgba.append(reinterpret_cast<const char*>(drawn.constScanLine(y)), qsizetype(width) * 4);
    return read(rgba, width, height);
}

std::optional<ExposureReading> ExposureReading::read(const QByteArray& rgba, int width, int height) {
    // Widened before multiplying, so large sides do not overflow an int.
    const qint64 pixels = qint64(width) * height;
    if (width < 1 || height < 1 || rgba.size() < pixels * 4)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(rgba.constData());
    qint64 clipped = 0;
    double sum = 0;
    for (qint64 i = 0; i < pixels; ++i) {
        // The weights add up to 1, so y runs from 0 to 1. A grey of 248 gives about 0.973 and
        // counts as clipped; 247 gives about 0.969 and does not.
        const double y = (0.299 * bytes[4 * i] + 0.587 * bytes[4 * i + 1] + 0.114 * bytes[4 * i + 2]) / 255.0;
        if (y >= white)
            ++clipped;
        sum += y;
    }
    return ExposureReading{double(clipped) / double(pixels), sum / double(pixels)};
}

} // namespace tessarin
