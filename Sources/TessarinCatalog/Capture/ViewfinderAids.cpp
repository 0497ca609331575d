#include "TessarinCatalog/Capture/ViewfinderAids.h"

#include "TessarinCore/Picture/LargeBuffers.h"
#include "TessarinCore/Picture/RowBands.h"

#include <QPainter>
#include <QSysInfo>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tessarin::ViewfinderAids {

namespace {

// Rows of 8-bit pixels, four bytes each, with red, green and blue at the given places in the four.
struct Frame {
    const std::uint8_t* bytes = nullptr;
    qsizetype bytesPerLine = 0;
    int width = 0;
    int height = 0;
    int red = 0;
    int green = 1;
    int blue = 2;
};

// Two pixels each side: the reach of the five-pixel square that peaking judges a pixel by.
constexpr int reach = 2;
constexpr int windowRows = 2 * reach + 1;

// The brightness of the rows around the one being drawn, and for peaking each row's five-pixel
// extremes, kept in a ring of five rows as a band moves down the frame: each row is read once and
// nothing of the frame's size is allocated besides the overlay itself.
class RowWindow {
public:
    RowWindow(const Frame& frame, bool extremes)
        : frame_(frame), luma_(std::size_t(windowRows) * std::size_t(frame.width)),
          lows_(extremes ? luma_.size() : 0), highs_(lows_.size()) {}

    void read(int y) {
        const std::uint8_t* pixel = frame_.bytes + qsizetype(y) * frame_.bytesPerLine;
        float* values = luma_.data() + offset(y);
        for (int x = 0; x < frame_.width; ++x, pixel += 4)
            values[x] =
                float((0.299 * pixel[frame_.red] + 0.587 * pixel[frame_.green] + 0.114 * pixel[frame_.blue]) /
                      255.0);
        if (!lows_.empty())
            readExtremes(values, lows_.data() + offset(y), highs_.data() + offset(y));
    }

    const float* luma(int y) const { return luma_.data() + offset(y); }
    const float* lows(int y) const { return lows_.data() + offset(y); }
    const float* highs(int y) const { return highs_.data() + offset(y); }

private:
    std::size_t offset(int y) const { return std::size_t(y % windowRows) * std::size_t(frame_.width); }

    // The smallest and largest value of each pixel's five-pixel row span, for the columns two pixels
    // from the edge (the only ones peaking judges).
    void readExtremes(const float* values, float* lo, float* hi) const {
        for (int x = reach; x < frame_.width - reach; ++x) {
            float low = 1, high = 0;
            for (int dx = -reach; dx <= reach; ++dx) {
                low = std::min(low, values[x + dx]);
                high = std::max(high, values[x + dx]);
            }
            lo[x] = low;
            hi[x] = high;
        }
    }

    const Frame& frame_;
    std::vector<float> luma_;
    std::vector<float> lows_;
    std::vector<float> highs_;
};

void paintPixel(std::uint8_t* pixel, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                std::uint8_t alpha) {
    pixel[0] = red;
    pixel[1] = green;
    pixel[2] = blue;
    pixel[3] = alpha;
}

// Peaking: a pixel whose distance from the mean of its 3 × 3 square is large against the contrast
// of its 5 × 5 square; two pixels from the edge.
void paintPeakingRow(std::uint8_t* out, const RowWindow& window, int width, int y) {
    for (int x = reach; x < width - reach; ++x) {
        float lo = 1, hi = 0;
        for (int dy = -reach; dy <= reach; ++dy) {
            lo = std::min(lo, window.lows(y + dy)[x]);
            hi = std::max(hi, window.highs(y + dy)[x]);
        }
        const float contrast = hi - lo;
        if (contrast < 0.06f)
            continue;
        float sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                sum += window.luma(y + dy)[x + dx];
        const float luminance = window.luma(y)[x];
        const double g = std::abs(double(luminance) - double(sum / 9.0f)) / double(contrast);
        if (g < double(0.12f))
            continue;
        const double alpha = std::nearbyint((g - 0.12) * 900 + 70);
        paintPixel(out + std::size_t(x) * 4, 26, 255, 90, std::uint8_t(std::min(alpha, 255.0)));
    }
}

// Every aid over one frame in a single banded pass that reads each pixel once: false colour (or
// transparent black), then peaking over it, then the zebra over both, written straight into every
// byte of `out` (four bytes a pixel).
void draw(const Frame& frame, const Options& options, std::uint8_t* out, qsizetype outBytesPerLine) {
    const int width = frame.width;
    const int height = frame.height;
    const auto& table = falseColourTable();
    const bool peaking = options.peaking && width > 2 * reach && height > 2 * reach;
    const int ahead = peaking ? reach : 0;
    inRowBands(height, std::size_t(width), [&](int first, int last) {
        RowWindow window(frame, peaking);
        for (int y = std::max(0, first - ahead); y < std::min(height, first + ahead); ++y)
            window.read(y);
        for (int y = first; y < last; ++y) {
            if (y + ahead < height)
                window.read(y + ahead);
            std::uint8_t* row = out + qsizetype(y) * outBytesPerLine;
            const float* values = window.luma(y);
            if (options.falseColour)
                for (int x = 0; x < width; ++x) {
                    const long level = std::clamp(std::lround(double(values[x]) * 255.0), 0L, 255L);
                    paintPixel(row + std::size_t(x) * 4, table[level * 3], table[level * 3 + 1],
                               table[level * 3 + 2], 255);
                }
            else
                std::memset(row, 0, std::size_t(width) * 4);
            if (peaking && y >= reach && y < height - reach)
                paintPeakingRow(row, window, width, y);
            if (options.zebra)
                for (int x = 0; x < width; ++x)
                    if (values[x] >= 0.97f && (x + y) % 7 <= 3)
                        paintPixel(row + std::size_t(x) * 4, 255, 38, 38, 235);
        }
    });
}

// A new overlay to be written in full. A preview frame's overlay is five megabytes, new each frame,
// and faulting it in page by page cost more than drawing it: a large one takes whole huge pages.
QImage blankOverlay(QSize size) {
    constexpr std::size_t hugePage = 2 << 20;
    const std::size_t bytes = std::size_t(size.width()) * 4 * std::size_t(size.height());
    if (bytes < 2 * hugePage)
        return QImage(size, QImage::Format_RGBA8888);
    const std::size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
    void* memory = std::aligned_alloc(hugePage, rounded);
    if (!memory)
        throw std::bad_alloc();
    adviseHugePages(memory, rounded);
    return QImage(
        static_cast<uchar*>(memory), size.width(), size.height(), qsizetype(size.width()) * 4,
        QImage::Format_RGBA8888, [](void* owned) { std::free(owned); }, memory);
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
    if (!options.any())
        return QByteArray(qsizetype(width) * height * 4, '\0');
    QByteArray result(qsizetype(width) * height * 4, Qt::Uninitialized);
    draw(Frame{reinterpret_cast<const std::uint8_t*>(rgba.constData()), qsizetype(width) * 4, width, height},
         options, reinterpret_cast<std::uint8_t*>(result.data()), qsizetype(width) * 4);
    return result;
}

std::optional<QImage> overlay(const QImage& picture, const Options& options) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return std::nullopt;
    // An opaque frame is read where it lies, in its own byte order; any other is drawn over black
    // into an sRGB buffer without alpha first, as the frame is shown.
    QImage converted;
    Frame frame{picture.constBits(), picture.bytesPerLine(), picture.width(), picture.height()};
    if (picture.format() == QImage::Format_RGB32) {
        // 0xffRRGGBB words: blue comes first in memory on a little-endian machine.
        const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
        frame.red = littleEndian ? 2 : 1;
        frame.green = littleEndian ? 1 : 2;
        frame.blue = littleEndian ? 0 : 3;
    } else if (picture.format() != QImage::Format_RGBX8888) {
        converted = QImage(picture.size(), QImage::Format_RGBX8888);
        converted.fill(Qt::black);
        QPainter(&converted).drawImage(QPoint(0, 0), picture);
        frame.bytes = converted.constBits();
        frame.bytesPerLine = converted.bytesPerLine();
    }
    if (!options.any()) {
        QImage result(picture.size(), QImage::Format_RGBA8888);
        result.fill(0);
        return result;
    }
    QImage result = blankOverlay(picture.size());
    draw(frame, options, result.bits(), result.bytesPerLine());
    return result;
}

} // namespace tessarin::ViewfinderAids
