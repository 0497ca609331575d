/*
 * Checks the overlays that peaking, zebra and false colour draw over a picture, both from packed
 * bytes of four per pixel and from a QImage. Small flat frames pin the colours and thresholds, and
 * a second calculation of the peaking rule is compared pixel by pixel on larger frames. The QImage
 * form is then held to the byte form, and digests of a drawn scene catch a change in any byte. The
 * overlay has four bytes per pixel too, the last being its alpha, where 0 means nothing is drawn.
 */
#include "TessarinCatalog/Capture/ViewfinderAids.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QPainter>

using namespace tessarin;
using ViewfinderAids::Options;

namespace {

// A frame of one grey level everywhere.
QByteArray flatFrame(int width, int height, int level) {
    // Sets all four bytes to the level, then clears every fourth one. Results that are opaque over
    // such a frame show that the input's fourth byte is not taken as alpha.
    QByteArray frame(width * height * 4, char(level));
    for (int i = 3; i < frame.size(); i += 4)
        frame[i] = char(0);
    return frame;
}

// Rows are taken as packed, width * 4 bytes each, with no bounds check, so x and y must lie inside
// the overlay. Reading as unsigned keeps 255 from turning into -1.
std::array<int, 4> pixelAt(const QByteArray& overlay, int width, int x, int y) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(overlay.constData()) + (y * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

} // namespace

TEST(ViewfinderAids, NoAidGivesATransparentOverlayOfTheFrameSize) {
    const QByteArray result = ViewfinderAids::overlay(flatFrame(6, 3, 200), 6, 3, Options{});
    EXPECT_EQ(result, QByteArray(6 * 3 * 4, '\0'));
    // A 6 × 3 frame needs 72 bytes; a buffer of 10 gives an empty result instead of an overlay.
    EXPECT_TRUE(ViewfinderAids::overlay(QByteArray(10, '\0'), 6, 3, Options{}).isEmpty());
}

TEST(ViewfinderAids, FalseColourPaintsEachLevelByItsZone) {
    struct Case {
        int level;
        std::array<int, 4> expected;
    };
    // The levels sit at the zones' edges as well as inside them: 6 (0.0235 of white) is still in
    // the darkest zone while 7 (0.0275) is in the next. Level 100 falls in no coloured zone and is
    // painted as a darker grey, 75.
    const Case cases[] = {
        {255, {240, 45, 45, 255}},  {0, {120, 60, 200, 255}},   {100, {75, 75, 75, 255}},
        {6, {120, 60, 200, 255}},   {7, {40, 90, 235, 255}},    {125, {40, 210, 90, 255}},
        {245, {245, 205, 40, 255}}, {230, {60, 210, 220, 255}},
    };
    for (const Case& c : cases) {
        // The options are given by position: peaking, zebra, false colour.
        const QByteArray result =
            ViewfinderAids::overlay(flatFrame(3, 2, c.level), 3, 2, Options{false, false, true});
        EXPECT_EQ(pixelAt(result, 3, 1, 1), c.expected) << "level " << c.level;
    }
    // The table holds three bytes per level, so level 100 starts at index 300.
    EXPECT_EQ(ViewfinderAids::falseColourTable()[100 * 3], 75);
}

TEST(ViewfinderAids, ZebraStripesNearWhiteDiagonallyFromExactly097) {
    const QByteArray white = ViewfinderAids::overlay(flatFrame(8, 1, 255), 8, 1, Options{false, true, false});
    for (int x = 0; x < 8; ++x) {
        // The row shows one full period: columns 0 to 3 are striped, 4 to 6 are clear and column 7
        // begins the next stripe.
        const bool striped = x <= 3 || x == 7;
        EXPECT_EQ(pixelAt(white, 8, x, 0),
                  (striped ? std::array<int, 4>{255, 38, 38, 235} : std::array<int, 4>{0, 0, 0, 0}))
            << "column " << x;
    }
    // Luma exactly 0.97 of a grey pixel is not reachable with equal channels; weights make it so.
    auto lumaFrame = [](int r, int g, int b) {
        // A frame of one pixel is column 0, which lies in a stripe, so its alpha depends on the
        // brightness alone: 235 when bright enough, otherwise 0.
        QByteArray frame(4, '\0');
        frame[0] = char(r);
        frame[1] = char(g);
        frame[2] = char(b);
        return frame;
    };
    // 248 grey is 0.9725 (striped); 247 grey is 0.9686 (not).
    EXPECT_EQ(pixelAt(ViewfinderAids::overlay(lumaFrame(248, 248, 248), 1, 1, Options{false, true, false}), 1,
                      0, 0)[3],
              235);
    EXPECT_EQ(pixelAt(ViewfinderAids::overlay(lumaFrame(247, 247, 247), 1, 1, Options{false, true, false}), 1,
                      0, 0)[3],
              0);
    // Stripes go over false colour.
    const QByteArray both = ViewfinderAids::overlay(flatFrame(8, 1, 255), 8, 1, Options{false, true, true});
    // Column 0 has the stripe's colour and alpha unblended, while column 5 lies in the gap and
    // keeps the false colour of white.
    EXPECT_EQ(pixelAt(both, 8, 0, 0), (std::array<int, 4>{255, 38, 38, 235}));
    EXPECT_EQ(pixelAt(both, 8, 5, 0), (std::array<int, 4>{240, 45, 45, 255}));
}

TEST(ViewfinderAids, PeakingMarksOnlyEdgesAwayFromTheBorder) {
    // The rule looks two pixels to each side, so a frame under five pixels wide or high has no
    // pixel that can be marked. In a flat frame there is no contrast to measure.
    const Options peaking{true, false, false};
    // Too small, and flat: nothing.
    EXPECT_EQ(ViewfinderAids::overlay(flatFrame(4, 9, 0), 4, 9, peaking), QByteArray(4 * 9 * 4, '\0'));
    EXPECT_EQ(ViewfinderAids::overlay(flatFrame(12, 12, 128), 12, 12, peaking),
              QByteArray(12 * 12 * 4, '\0'));

    // A 5 × 5 frame with a bright centre: only the centre can be marked.
    QByteArray spot = flatFrame(5, 5, 0);
    // The centre pixel starts at byte (2 * 5 + 2) * 4 = 48; only its three colour bytes are set.
    for (int c = 0; c < 3; ++c)
        spot[(2 * 5 + 2) * 4 + c] = char(255);
    const QByteArray marked = ViewfinderAids::overlay(spot, 5, 5, peaking);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const auto pixel = pixelAt(marked, 5, x, y);
            if (x == 2 && y == 2) {
                // g = |1 - 1/9| / 1; alpha = (0.8889 - 0.12) * 900 + 70 = 762 -> 255.
                EXPECT_EQ(pixel, (std::array<int, 4>{26, 255, 90, 255}));
            } else {
                EXPECT_EQ(pixel[3], 0) << x << "," << y;
            }
        }
}

TEST(ViewfinderAids, APictureGivesAnOverlayOfItsOwnSize) {
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const auto drawn = ViewfinderAids::overlay(picture, Options{false, false, true});
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->size(), QSize(7, 5));
    EXPECT_EQ(drawn->pixelColor(3, 2), QColor(240, 45, 45, 255));
    // A null picture gives no overlay at all, unlike a picture with no aids chosen, so callers
    // must test the result before using it.
    EXPECT_FALSE(ViewfinderAids::overlay(QImage(), Options{}));
}

// Small frames are drawn in one band, large ones in several: the rule holds across band edges.
TEST(ViewfinderAids, PeakingMarksWhatTheFiveByFiveRuleSaysOnATexturedFrame) {
    for (const auto& [width, height] : {std::pair{17, 13}, std::pair{700, 640}}) {
        QByteArray frame(width * height * 4, '\0');
        std::vector<float> luma(width * height);
        for (int i = 0; i < width * height; ++i) {
            // Steps through the levels so that neighbours differ strongly: the first row starts 0,
            // 73, 146, 219, 36. The row term shifts the pattern from one row to the next.
            const int level = (i * 73 + (i / width) * 29) % 256;
            frame[i * 4] = frame[i * 4 + 1] = frame[i * 4 + 2] = char(level);
            // Narrowed to float on purpose of the comparison below: a pixel close to a threshold
            // can fall on the other side if the precision differs.
            luma[i] = float((0.299 * level + 0.587 * level + 0.114 * level) / 255.0);
        }
        const QByteArray drawn = ViewfinderAids::overlay(frame, width, height, Options{true, false, false});
        int marked = 0, wrong = 0;
        // Leaves out two pixels at each border, where the 5 × 5 window would leave the frame. For
        // 17 × 13 that is x from 2 to 14 and y from 2 to 10, 117 pixels.
        for (int y = 2; y <= height - 3; ++y)
            for (int x = 2; x <= width - 3; ++x) {
                // Brightness lies between 0 and 1, so starting from the opposite ends lets the
                // first sample set both. The contrast comes from the 5 × 5 window, the mean only
                // from the inner 3 × 3.
                float lo = 1, hi = 0, sum = 0;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        lo = std::min(lo, luma[(y + dy) * width + x + dx]);
                        hi = std::max(hi, luma[(y + dy) * width + x + dx]);
                    }
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        sum += luma[(y + dy) * width + x + dx];
                // In a flat window this divides by zero, but the contrast is tested first in the
                // next statement, so the result goes unused.
                const double g = std::abs(double(luma[y * width + x]) - double(sum / 9.0f)) / double(hi - lo);
                const bool marks = hi - lo >= 0.06f && g >= double(0.12f);
                // Alpha starts at 70 on the threshold and grows with g: 0.2 gives 0.08 * 900 + 70
                // = 142, and from about 0.326 it stays at 255.
                const int alpha = marks ? int(std::min(std::nearbyint((g - 0.12) * 900 + 70), 255.0)) : 0;
                wrong += pixelAt(drawn, width, x, y)[3] != alpha;
                marked += marks;
            }
        EXPECT_EQ(wrong, 0) << width << " x " << height;
        // Without this, a frame in which nothing is marked could pass with both sides agreeing on
        // nothing.
        EXPECT_GT(marked, 0) << width << " x " << height;
    }
}

// An opaque picture is read directly; one with alpha is drawn over black first: both give what its
// pixels over black give.
TEST(ViewfinderAids, APictureIsJudgedAsItShowsOverBlack) {
    QImage opaque(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < opaque.height(); ++y)
        for (int x = 0; x < opaque.width(); ++x)
            opaque.setPixel(x, y, qRgb((x * 7 + y) % 256, (x * y) % 256, 255 - (y * 3) % 256));
    QImage translucent = opaque.convertToFormat(QImage::Format_ARGB32);
    // Alpha follows the column: column 0 is fully transparent and so counts as black, column 255
    // is opaque, and column 256 starts again at 0.
    for (int y = 0; y < translucent.height(); ++y)
        for (int x = 0; x < translucent.width(); ++x)
            translucent.setPixel(x, y, (translucent.pixel(x, y) & 0xffffff) | (uint(x % 256) << 24));
    const Options all{true, true, true};
    // The two opaque formats hold their channels in different byte orders on common machines, so a
    // mix-up of red and blue would show here.
    for (const QImage& picture : {opaque, opaque.convertToFormat(QImage::Format_RGBX8888), translucent}) {
        QImage overBlack(picture.size(), QImage::Format_RGBX8888);
        overBlack.fill(Qt::black);
        // The painter is a temporary that ends with this statement, so drawing is finished before
        // the rows are read.
        QPainter(&overBlack).drawImage(0, 0, picture);
        QByteArray packed;
        // Copies exactly width * 4 bytes of each row, which leaves out any padding and gives the
        // packed layout the byte form takes.
        for (int y = 0; y < overBlack.height(); ++y)
            packed.append(reinterpret_cast<const char*>(overBlack.constScanLine(y)), overBlack.width() * 4);
        const QImage drawn = *ViewfinderAids::overlay(picture, all);
        QByteArray drawnBytes;
        for (int y = 0; y < drawn.height(); ++y)
            drawnBytes.append(reinterpret_cast<const char*>(drawn.constScanLine(y)), drawn.width() * 4);
        EXPECT_EQ(drawnBytes, ViewfinderAids::overlay(packed, picture.width(), picture.height(), all))
            << picture.format();
    }
}

namespace {

// A frame that every aid marks somewhere, drawn by arithmetic alone so its pixels are the same on
// every machine: a soft light, a dark disc with a hard edge, a textured patch and a burnt-out corner.
QImage textureFrame(QImage::Format format) {
    // The digests below depend on every pixel made here, so any change to this drawing makes all
    // of them invalid.
    QImage frame(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const int dx = x - 300, dy = y - 220;
            // Whole-number arithmetic, brightest at (300, 220) with 250. At (0, 0) it is 250 -
            // 138400 / 700 = 53, and at (639, 479) it would be -10, so the floor of 20 applies.
            int level = std::max(20, 250 - (dx * dx + dy * dy) / 700);
            int red = level, green = level, blue = level * 15 / 16;
            if ((x - 330) * (x - 330) + (y - 250) * (y - 250) < 120 * 120) {
                red = 120;
                green = 70;
                blue = 40;
            }
            if (x >= 60 && x < 200 && y >= 300 && y < 440) {
                // The products are unsigned and wrap round, which the language defines. Bits 7 to
                // 12 of the mix give 0 to 63, so the patch holds greys from 90 to 153.
                const int noise = ((x * 2654435761u) ^ (y * 40503u)) >> 7 & 63;
                red = green = blue = 90 + noise;
            }
            if (x >= 560 && y < 90)
                red = green = blue = 255;
            frame.setPixel(x, y, qRgb(red, green, blue));
        }
    return frame.convertToFormat(format);
}

} // namespace

// Each set of aids over the textured frame keeps every byte: the digests are those of the overlays as
// drawn from a brightness copy of the whole frame, before the brightness was read band by band.
TEST(ViewfinderAids, EachSetOfAidsDrawsTheTexturedFrameByteForByteAsBefore) {
    // A digest tells only that some byte differs, not which one; the tests above name the rule
    // that broke. An intended change to an aid's drawing needs new digests for every set
    // containing that aid.
    struct Case {
        Options options;
        const char* sha256;
    };
    const Case cases[] = {
        {Options{true, false, false}, "410ef44c88b1643640c43878017460a8240c85bc9d2611c315b8f6912ad3e6d7"},
        {Options{false, true, false}, "bc479592d9d31fae9bceb35ad7cc3512b623ffe5db20614f3056cd88546719c9"},
        {Options{false, false, true}, "58141fce4fc33072d3110f640d830ed894526770f452190c9b0aa72c57832b47"},
        {Options{true, true, false}, "d7f8488b65a2468956e0a20a41eb786ffce6325389bc83748c1f3efd9c6ae6b9"},
        {Options{true, false, true}, "255c91bd5e5bc825cb6584caebb039dea1059e2ef4d608dd7e4926da1f48d379"},
        {Options{false, true, true}, "9917e7cde5ebcc5850b11c6f5aed34c727d1b385c312b548e70e73399958a30b"},
        {Options{true, true, true}, "9aec3ef19ba4116d30b677814f9c2159077e6aceda375853c72df1d21ccc390a"},
    };
    // Both formats are held to the same digest, so the overlay may not depend on how the picture
    // stores its channels.
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGBX8888})
        for (const Case& c : cases) {
            const QImage drawn = *ViewfinderAids::overlay(textureFrame(format), c.options);
            QCryptographicHash digest(QCryptographicHash::Sha256);
            // Fed row by row with width * 4 bytes each, so padding at the end of a row cannot
            // enter the digest.
            for (int y = 0; y < drawn.height(); ++y)
                digest.addData(
                    QByteArrayView(reinterpret_cast<const char*>(drawn.constScanLine(y)), drawn.width() * 4));
            EXPECT_EQ(digest.result().toHex().toStdString(), c.sha256)
                << "peaking " << c.options.peaking << ", zebra " << c.options.zebra << ", false colour "
                << c.options.falseColour << ", format " << format;
        }
}
