/*
 * Lays out a scale bar, draws it as a small plate and blends that plate into a picture. All sizes
 * are settled as whole pixels in one layout before anything is drawn, so the drawing and the
 * blending share the same numbers. The burn-in runs the three steps in order and leaves the
 * picture alone when the layout step gives nothing.
 */
#include "TessarinCore/Scale/ScaleBarPlate.h"

#include "TessarinCore/ColorSpace/SRGB.h"
#include "TessarinCore/Picture/LinearImage.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace tessarin {

namespace {

int rounded(double value) {
    return int(std::round(value));
}

} // namespace

std::optional<ScaleBarLayout> scaleBarLayout(int width, int height, double pxPerMm) {
    // Written as a negated comparison so that a NaN scale is refused too.
    if (width < 1 || height < 1 || !(pxPerMm > 0))
        return std::nullopt;
    ScaleBarLayout layout;
    // Stays when even 2 mm takes more than 22 % of the width.
    layout.lengthMm = 1;
    // Longest first, so the first length that fits is the longest that does. At 2000 px wide and
    // 10 px per mm the limit is 440 px: 50 mm needs 500 px and fails, 20 mm needs 200 px and is
    // taken.
    for (int length : {500, 200, 100, 50, 20, 10, 5, 2}) {
        if (length * pxPerMm <= 0.22 * width) {
            layout.lengthMm = length;
            break;
        }
    }
    layout.barPixels = rounded(layout.lengthMm * pxPerMm);
    if (layout.barPixels < 8)
        return std::nullopt;
    // The other measures scale from this font size or the width; the floor of 12 px keeps the
    // label legible on small pictures. A width of 2000 gives 28 px, hence a margin of 22 and a
    // thickness of 10.
    const int s = std::max(12, rounded(0.014 * width));
    layout.fontSize = s;
    layout.margin = rounded(0.8 * s);
    layout.thickness = std::max(4, rounded(0.35 * s));
    layout.plateWidth = layout.barPixels + 2 * layout.margin;
    // From the top: a margin, ticks twice the bar's thickness, a line of text, and a slightly
    // smaller margin below.
    layout.plateHeight =
        layout.margin + 2 * layout.thickness + rounded(1.4 * s) + rounded(0.7 * layout.margin);
    layout.cornerRadius = rounded(0.4 * s);
    layout.offset = rounded(0.02 * width);
    return layout;
}

QImage scaleBarPlate(const ScaleBarLayout& layout) {
    QImage plate(layout.plateWidth, layout.plateHeight, QImage::Format_RGBA8888_Premultiplied);
    // A new QImage holds uninitialised memory; clearing it leaves the corners outside the rounded
    // outline at alpha 0, which the burn-in skips.
    plate.fill(Qt::transparent);
    QPainter painter(&plate);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, layout.plateWidth, layout.plateHeight), layout.cornerRadius,
                           layout.cornerRadius);
    painter.fillPath(outline, QColor::fromRgbF(1, 1, 1, 0.94f));
    const int p = layout.margin, t = layout.thickness, b = layout.barPixels;
    // Half a thickness down, so that the ticks, twice as tall, stand out equally above and below
    // the bar.
    painter.fillRect(QRect(p, p + int(std::round(t / 2.0)), b, t), Qt::black);
    painter.fillRect(QRect(p, p, 2, 2 * t), Qt::black);
    // Drawn inside the bar's right end, so the distance between the ticks' outer edges stays the
    // bar's true length.
    painter.fillRect(QRect(p + b - 2, p, 2, 2 * t), Qt::black);
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(layout.fontSize);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The point given is the text's baseline, hence one font size below the ticks.
    painter.drawText(QPointF(p, p + 2 * t + layout.fontSize), QStringLiteral("%1 mm").arg(layout.lengthMm));
    painter.end();
    return plate;
}

void burnInScaleBar(LinearImage& picture, double pxPerMm) {
    const std::optional<ScaleBarLayout> layout = scaleBarLayout(picture.width, picture.height, pxPerMm);
    if (!layout)
        return;
    const QImage plate = scaleBarPlate(*layout);
    const int left = layout->offset;
    const int top = picture.height - layout->offset - layout->plateHeight;
    for (int y = 0; y < plate.height(); ++y) {
        const int py = top + y;
        // Plate pixels beyond the picture are dropped, so a plate larger than the picture is cut
        // off.
        if (py < 0 || py >= picture.height)
            continue;
        const uchar* row = plate.constScanLine(y);
        for (int x = 0; x < plate.width(); ++x) {
            const int px = left + x;
            if (px < 0 || px >= picture.width)
                continue;
            const uchar* s = row + 4 * x;
            const double alpha = s[3] / 255.0;
            if (alpha <= 0)
                continue;
            float* d = &picture.pixels[(std::size_t(py) * std::size_t(picture.width) + std::size_t(px)) * 3];
            // The stored channels are already multiplied by alpha, so they are divided by it
            // before the sRGB curve is undone: white stored as 240 under alpha 240 comes back as
            // 255.
            for (int c = 0; c < 3; ++c) {
                // Composited in linear light, as the rest of the development is.
                const double colour = SRGB::toLinear(s[c] / alpha);
                d[c] = float(colour * alpha + d[c] * (1 - alpha));
            }
        }
    }
}

} // namespace tessarin
