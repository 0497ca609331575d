#include "TessarinCatalog/Capture/ViewfinderAids.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace tessarin::ViewfinderAids {

namespace {

std::vector<float> lumaOf(const QByteArray& rgba, int width, int height) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(rgba.constData());
    std::vector<float> luma(std::size_t(width) * height);
    for (std::size_t i = 0; i < luma.size(); ++i) {
        const std::uint8_t* pixel = bytes + i * 4;
        luma[i] = float((0.299 * pixel[0] + 0.587 * pixel[1] + 0.114 * pixel[2]) / 255.0);
    }
    return luma;
}

// The mean of each interior pixel's 3 × 3 square; the border stays 0.
std::vector<float> boxBlur(const std::vector<float>& values, int width, int height) {
    std::vector<float> blurred(values.size(), 0.0f);
    for (int y = 1; y < height - 1; ++y)
        for (int x = 1; x < width - 1; ++x) {
            float sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    sum += values[std::size_t(y + dy) * width + (x + dx)];
            blurred[std::size_t(y) * width + x] = sum / 9.0f;
        }
    return blurred;
}

void paintPixel(std::uint8_t* pixel, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                std::uint8_t alpha) {
    pixel[0] = red;
    pixel[1] = green;
    pixel[2] = blue;
    pixel[3] = alpha;
}

void paintFalseColour(std::uint8_t* out, const std::vector<float>& luma) {
    const auto& table = falseColourTable();
    for (std::size_t i = 0; i < luma.size(); ++i) {
        const long level = std::clamp(std::lround(double(luma[i]) * 255.0), 0L, 255L);
        paintPixel(out + i * 4, table[level * 3], table[level * 3 + 1], table[level * 3 + 2], 255);
    }
}

// The smallest and largest value of each pixel's 5 × 5 square, for the interior two pixels from the
// edge: a row pass and a column pass instead of 25 reads a pixel.
void squareExtremes(const std::vector<float>& values, int width, int height, std::vector<float>& lows,
                    std::vector<float>& highs) {
    std::vector<float> rowLow(values.size(), 1.0f), rowHigh(values.size(), 0.0f);
    for (int y = 0; y < height; ++y)
        for (int x = 2; x <= width - 3; ++x) {
            float lo = 1, hi = 0;
            for (int dx = -2; dx <= 2; ++dx) {
                const float value = values[std::size_t(y) * width + (x + dx)];
                lo = std::min(lo, value);
                hi = std::max(hi, value);
            }
            rowLow[std::size_t(y) * width + x] = lo;
            rowHigh[std::size_t(y) * width + x] = hi;
        }
    lows.assign(values.size(), 1.0f);
    highs.assign(values.size(), 0.0f);
    for (int y = 2; y <= height - 3; ++y)
        for (int x = 2; x <= width - 3; ++x) {
            float lo = 1, hi = 0;
            for (int dy = -2; dy <= 2; ++dy) {
                const std::size_t at = std::size_t(y + dy) * width + x;
                lo = std::min(lo, rowLow[at]);
                hi = std::max(hi, rowHigh[at]);
            }
            lows[std::size_t(y) * width + x] = lo;
            highs[std::size_t(y) * width + x] = hi;
        }
}

void paintPeaking(std::uint8_t* out, const std::vector<float>& luma, int width, int height) {
    const std::vector<float> blur = boxBlur(luma, width, height);
    std::vector<float> lows, highs;
    squareExtremes(luma, width, height, lows, highs);
    for (int y = 2; y <= height - 3; ++y)
        for (int x = 2; x <= width - 3; ++x) {
            const std::size_t at = std::size_t(y) * width + x;
            const float contrast = highs[at] - lows[at];
            if (contrast < 0.06f)
                continue;
            const double g = std::abs(double(luma[at]) - double(blur[at])) / double(contrast);
            if (g < double(0.12f))
                continue;
            const double alpha = std::nearbyint((g - 0.12) * 900 + 70);
            paintPixel(out + at * 4, 26, 255, 90, std::uint8_t(std::min(alpha, 255.0)));
        }
}

void paintZebra(std::uint8_t* out, const std::vector<float>& luma, int width, int height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t at = std::size_t(y) * width + x;
            if (luma[at] >= 0.97f && (x + y) % 7 <= 3)
                paintPixel(out + at * 4, 255, 38, 38, 235);
        }
}

} // namespace

const std::vector<Zone>& zones() {
    static const std::vector<Zone> table{
        {0.025, {120, 60, 200}, QStringLiteral("crushed")},
        {0.1, {40, 90, 235}, QStringLiteral("deep shadow")},
        {0.44, {0, 0, 0}, QStringLiteral("-")},
        {0.52, {40, 210, 90}, QStringLiteral("middle grey")},
        {0.86, {0, 0, 0}, QStringLiteral("-")},
        {0.94, {60, 210, 220}, QStringLiteral("white with tone")},
        {0.97, {245, 205, 40}, QStringLiteral("nearly gone")},
        {1.01, {240, 45, 45}, QStringLiteral("clipped")},
    };
    return table;
}

const std::array<std::uint8_t, 768>& falseColourTable() {
    static const std::array<std::uint8_t, 768> table = [] {
        std::array<std::uint8_t, 768> built{};
        for (int level = 0; level < 256; ++level) {
            const double x = level / 255.0;
            const Zone* zone = &zones().back();
            for (const Zone& each : zones())
                if (x <= each.upTo) {
                    zone = &each;
                    break;
                }
            for (int channel = 0; channel < 3; ++channel)
                built[level * 3 + channel] =
                    zone->name == QLatin1String("-") ? std::uint8_t(3 * level / 4) : zone->rgb[channel];
        }
        return built;
    }();
    return table;
}

QByteArray overlay(const QByteArray& rgba, int width, int height, const Options& options) {
    if (width <= 0 || height <= 0 || rgba.size() < qsizetype(width) * height * 4)
        return {};
    QByteArray result(qsizetype(width) * height * 4, '\0');
    if (!options.any())
        return result;
    auto* out = reinterpret_cast<std::uint8_t*>(result.data());
    const std::vector<float> luma = lumaOf(rgba, width, height);
    if (options.falseColour)
        paintFalseColour(out, luma);
    if (options.peaking && width > 4 && height > 4)
        paintPeaking(out, luma, width, height);
    if (options.zebra)
        paintZebra(out, luma, width, height);
    return result;
}

std::optional<QImage> overlay(const QImage& picture, const Options& options) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return std::nullopt;
    // Drawn over black into an sRGB buffer without alpha, as the frame is shown.
    QImage frame(picture.size(), QImage::Format_RGBX8888);
    frame.fill(Qt::black);
    {
        QPainter painter(&frame);
        painter.drawImage(QPoint(0, 0), picture);
    }
    const int width = frame.width();
    const int height = frame.height();
    QByteArray packed(qsizetype(width) * height * 4, '\0');
    for (int y = 0; y < height; ++y)
        std::memcpy(packed.data() + qsizetype(y) * width * 4, frame.constScanLine(y), std::size_t(width) * 4);
    const QByteArray drawn = overlay(packed, width, height, options);
    QImage result(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y)
        std::memcpy(result.scanLine(y), drawn.constData() + qsizetype(y) * width * 4, std::size_t(width) * 4);
    return result;
}

} // namespace tessarin::ViewfinderAids
