#include "TessarinCatalog/Capture/ViewfinderAids.h"

#include "TessarinCore/Picture/RowBands.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace tessarin::ViewfinderAids {

namespace {

// Rows of 8-bit pixels, four bytes each with red first.
struct Frame {
    const std::uint8_t* bytes = nullptr;
    qsizetype bytesPerLine = 0;
    int width = 0;
    int height = 0;
};

std::vector<float> lumaOf(const Frame& frame) {
    std::vector<float> luma(std::size_t(frame.width) * std::size_t(frame.height));
    inRowBands(frame.height, std::size_t(frame.width), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const std::uint8_t* pixel = frame.bytes + qsizetype(y) * frame.bytesPerLine;
            float* row = luma.data() + std::size_t(y) * std::size_t(frame.width);
            for (int x = 0; x < frame.width; ++x, pixel += 4)
                row[x] = float((0.299 * pixel[0] + 0.587 * pixel[1] + 0.114 * pixel[2]) / 255.0);
        }
    });
    return luma;
}

void paintPixel(std::uint8_t* pixel, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                std::uint8_t alpha) {
    pixel[0] = red;
    pixel[1] = green;
    pixel[2] = blue;
    pixel[3] = alpha;
}

// The smallest and largest value of each pixel's five-pixel row span, for the rows first … last − 1
// and the columns two pixels from the edge; the rest stay at 1 and 0.
void rowExtremes(const std::vector<float>& luma, int width, int first, int last, std::vector<float>& lows,
                 std::vector<float>& highs) {
    lows.assign(std::size_t(last - first) * std::size_t(width), 1.0f);
    highs.assign(lows.size(), 0.0f);
    for (int y = first; y < last; ++y) {
        const float* values = luma.data() + std::size_t(y) * std::size_t(width);
        const std::size_t row = std::size_t(y - first) * std::size_t(width);
        for (int x = 2; x <= width - 3; ++x) {
            float lo = 1, hi = 0;
            for (int dx = -2; dx <= 2; ++dx) {
                lo = std::min(lo, values[x + dx]);
                hi = std::max(hi, values[x + dx]);
            }
            lows[row + std::size_t(x)] = lo;
            highs[row + std::size_t(x)] = hi;
        }
    }
}

// Peaking: a pixel whose distance from the mean of its 3 × 3 square is large against the contrast
// of its 5 × 5 square; two pixels from the edge.
void paintPeakingRow(std::uint8_t* out, const std::vector<float>& luma, int width, int y,
                     const std::vector<float>& lows, const std::vector<float>& highs, int extremesFirst) {
    for (int x = 2; x <= width - 3; ++x) {
        float lo = 1, hi = 0;
        for (int dy = -2; dy <= 2; ++dy) {
            const std::size_t at = std::size_t(y + dy - extremesFirst) * std::size_t(width) + std::size_t(x);
            lo = std::min(lo, lows[at]);
            hi = std::max(hi, highs[at]);
        }
        const float contrast = hi - lo;
        if (contrast < 0.06f)
            continue;
        float sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                sum += luma[std::size_t(y + dy) * std::size_t(width) + std::size_t(x + dx)];
        const float luminance = luma[std::size_t(y) * std::size_t(width) + std::size_t(x)];
        const double g = std::abs(double(luminance) - double(sum / 9.0f)) / double(contrast);
        if (g < double(0.12f))
            continue;
        const double alpha = std::nearbyint((g - 0.12) * 900 + 70);
        paintPixel(out + std::size_t(x) * 4, 26, 255, 90, std::uint8_t(std::min(alpha, 255.0)));
    }
}

// Every aid over one frame in a single banded pass: false colour, then peaking over it, then the
// zebra over both, written straight into `out` (zeroed, four bytes a pixel).
void draw(const Frame& frame, const Options& options, std::uint8_t* out, qsizetype outBytesPerLine) {
    const int width = frame.width;
    const int height = frame.height;
    const std::vector<float> luma = lumaOf(frame);
    const auto& table = falseColourTable();
    const bool peaking = options.peaking && width > 4 && height > 4;
    inRowBands(height, std::size_t(width), [&](int first, int last) {
        std::vector<float> lows, highs;
        const int extremesFirst = std::max(0, first - 2);
        if (peaking)
            rowExtremes(luma, width, extremesFirst, std::min(height, last + 2), lows, highs);
        for (int y = first; y < last; ++y) {
            std::uint8_t* row = out + qsizetype(y) * outBytesPerLine;
            const float* values = luma.data() + std::size_t(y) * std::size_t(width);
            if (options.falseColour)
                for (int x = 0; x < width; ++x) {
                    const long level = std::clamp(std::lround(double(values[x]) * 255.0), 0L, 255L);
                    paintPixel(row + std::size_t(x) * 4, table[level * 3], table[level * 3 + 1],
                               table[level * 3 + 2], 255);
                }
            if (peaking && y >= 2 && y <= height - 3)
                paintPeakingRow(row, luma, width, y, lows, highs, extremesFirst);
            if (options.zebra)
                for (int x = 0; x < width; ++x)
                    if (values[x] >= 0.97f && (x + y) % 7 <= 3)
                        paintPixel(row + std::size_t(x) * 4, 255, 38, 38, 235);
        }
    });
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
    const Frame frame{reinterpret_cast<const std::uint8_t*>(rgba.constData()), qsizetype(width) * 4, width,
                      height};
    draw(frame, options, reinterpret_cast<std::uint8_t*>(result.data()), qsizetype(width) * 4);
    return result;
}

std::optional<QImage> overlay(const QImage& picture, const Options& options) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return std::nullopt;
    // An opaque frame is read as it is; any other is drawn over black into an sRGB buffer without
    // alpha first, as the frame is shown.
    QImage frame;
    if (picture.format() == QImage::Format_RGBX8888 || picture.format() == QImage::Format_RGB32) {
        frame = picture.convertToFormat(QImage::Format_RGBX8888);
    } else {
        frame = QImage(picture.size(), QImage::Format_RGBX8888);
        frame.fill(Qt::black);
        QPainter painter(&frame);
        painter.drawImage(QPoint(0, 0), picture);
    }
    QImage result(frame.size(), QImage::Format_RGBA8888);
    for (int y = 0; y < result.height(); ++y)
        std::memset(result.scanLine(y), 0, std::size_t(result.width()) * 4);
    if (options.any())
        draw(Frame{frame.constBits(), frame.bytesPerLine(), frame.width(), frame.height()}, options,
             result.bits(), result.bytesPerLine());
    return result;
}

} // namespace tessarin::ViewfinderAids
