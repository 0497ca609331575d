/*
 * Converts between colours and places on a hue–saturation disc, and draws that disc. image() turns
 * each pixel's angle and distance from the centre into hue and saturation and colours it through
 * hsvToRgb(); position() goes the other way, from a hex text to hue and saturation, and drops the
 * brightness. Nothing is kept between calls.
 */
#include "TessarinUI/Shared/ColorWheel.h"

#include "TessarinCore/Text/Format.h"

#include <cmath>

namespace tessarin::ColorWheel {

Rgb hsvToRgb(double hue, double saturation, double value) {
    const double chroma = saturation * value;
    // The inner term is hue / 60 modulo 2, so x rises and falls once in every 120°: hue 90 gives
    // 1.5, x is half the chroma, and the branch below pairs it as red with full green.
    const double x = chroma * (1 - std::abs((hue / 60 - 2 * std::trunc(hue / 120)) - 1));
    const double m = value - chroma;
    double r = 0, g = 0, b = 0;
    if (hue < 60) {
        r = chroma, g = x;
    } else if (hue < 120) {
        r = x, g = chroma;
    } else if (hue < 180) {
        g = chroma, b = x;
    } else if (hue < 240) {
        g = x, b = chroma;
    } else if (hue < 300) {
        r = x, b = chroma;
    } else {
        r = chroma, b = x;
    }
    auto channel = [m](double c) { return int(Format::jsRound((m + c) * 255)); };
    return {channel(r), channel(g), channel(b)};
}

std::optional<Position> position(const QString& hex) {
    const auto canonical = Colors::normaliseHex(hex);
    if (!canonical)
        return std::nullopt;
    bool read = false;
    const uint n = canonical->mid(1).toUInt(&read, 16);
    if (!read)
        return std::nullopt;
    const double r = ((n >> 16) & 255) / 255.0, g = ((n >> 8) & 255) / 255.0, b = (n & 255) / 255.0;
    const double high = std::max({r, g, b}), low = std::min({r, g, b}), delta = high - low;
    double hue = 0;
    if (delta > 0) {
        // With red highest the hue can come out negative: #ff0080 gives about -30, which wraps to
        // 330. A grey skips this block, as delta would divide by zero, and keeps hue 0.
        if (high == r)
            hue = std::fmod((g - b) / delta, 6);
        else if (high == g)
            hue = (b - r) / delta + 2;
        else
            hue = (r - g) / delta + 4;
        hue *= 60;
        if (hue < 0)
            hue += 360;
    }
    return Position{hue, high == 0 ? 0 : delta / high};
}

QImage image(int pixels, double brightness) {
    if (pixels <= 0)
        return {};
    QImage disc(pixels, pixels, QImage::Format_RGBA8888_Premultiplied);
    disc.fill(Qt::transparent);
    const double a = pixels / 2.0;
    for (int i = 0; i < pixels; ++i) {
        uchar* row = disc.scanLine(i);
        for (int j = 0; j < pixels; ++j) {
            const double d = std::hypot(i - a, j - a);
            if (d > a)
                continue;
            // atan2 answers -180 to 180; the added 360 and the modulo bring that into the range
            // hsvToRgb() branches on.
            const double hue = std::fmod(std::atan2(i - a, j - a) * 180 / M_PI + 360, 360);
            const Rgb color = hsvToRgb(hue, std::min(d / a, 1.0), brightness);
            // Opacity falls from 1 to 0 over the last pixel: with a = 50, distance 49.5 gives 0.5.
            // The channels are scaled by it too, as the premultiplied format needs.
            const double alpha = d <= a - 1 ? 1 : std::max(a - d, 0.0);
            row[4 * j] = uchar(alpha * color.r);
            row[4 * j + 1] = uchar(alpha * color.g);
            row[4 * j + 2] = uchar(alpha * color.b);
            row[4 * j + 3] = uchar(alpha * 255);
        }
    }
    return disc;
}

} // namespace tessarin::ColorWheel
