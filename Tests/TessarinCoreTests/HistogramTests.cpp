/*
 * Checks the picture's histogram and the coloured overlays drawn from pictures and masks. The
 * histogram counts red, green, blue and luma, optionally only where a mask keeps the pixel, and
 * gives no result when nothing is counted. The overlays are read through their alpha: clear where
 * there is nothing to show, stronger towards blown highlights or the white of a mask.
 */
#include "TessarinCore/Picture/Histogram.h"
#include "TessarinCore/Picture/Overlays.h"
#include "TessarinCore/Picture/Picture.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

// Builds the picture from tightly packed rows of three bytes per pixel.
Picture uniformPicture(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < w * h; ++i)
        pixels.insert(pixels.end(), {r, g, b});
    return Picture::fromSrgb8(w, h, pixels.data());
}

TEST(Histogram, PureWhiteIsAllClippedWhite) {
    const auto counts = histogram(uniformPicture(8, 4, 255, 255, 255));
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->counted, 32);
    EXPECT_EQ(counts->clippedWhite, 32);
    EXPECT_DOUBLE_EQ(counts->whiteShare(), 1);
    EXPECT_EQ(counts->luma[255], 32);
    EXPECT_EQ(counts->peak(), 32);
    EXPECT_FALSE(counts->objectOnly);
}

TEST(Histogram, LumaRoundsToTheNearestAndClipsAtBothEnds) {
    struct Case {
        int r, g, b, luma;
    };
    // The weights are those of Rec. 709: red alone gives 0.2126 × 255 = 54.2, so 54, and a blue of
    // 3 gives 0.2, so 0.
    for (const Case& c :
         std::vector<Case>{{255, 255, 254, 255}, {0, 0, 3, 0}, {128, 128, 128, 128}, {255, 0, 0, 54}})
        EXPECT_EQ(Histogram::lumaOf(c.r, c.g, c.b), c.luma) << c.r << ',' << c.g << ',' << c.b;
    const auto grey = histogram(uniformPicture(3, 3, 128, 128, 128));
    ASSERT_TRUE(grey);
    EXPECT_DOUBLE_EQ(grey->meanLuma(), 128);
    EXPECT_EQ(grey->clippedBlack + grey->clippedWhite, 0);
    // Clipping follows the rounded luma, so these pixels count as black although their blue is 3.
    EXPECT_EQ(histogram(uniformPicture(2, 2, 0, 0, 3))->clippedBlack, 4);
    EXPECT_FALSE(histogram(Picture()));
}

TEST(Histogram, AMaskIsSampledByNearestNeighbour) {
    // A 100 × 50 mask over 400 × 200: each mask pixel stands for 4 × 4 picture pixels.
    AlphaMask mask{100, 50, std::vector<std::uint8_t>(100 * 50, 0)};
    mask.bytes[49 * 100 + 99] = 200; // the bottom right mask pixel only
    // The one kept mask pixel covers 4 × 4 = 16 picture pixels in the corner.
    const auto counts = histogram(uniformPicture(400, 200, 10, 20, 30), mask);
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->counted, 16);
    EXPECT_TRUE(counts->objectOnly);
    EXPECT_EQ(counts->red[10], 16);

    // 127 lies below the level at which a mask pixel counts as kept, while the 200 above lies over
    // it.
    AlphaMask empty{10, 10, std::vector<std::uint8_t>(100, 127)};
    EXPECT_FALSE(histogram(uniformPicture(20, 20, 1, 2, 3), empty))
        << "a mask that keeps no pixel gives nothing";
}

TEST(Overlays, ClippingRampsInAtTheBlownLevelOnlyWithinTheMask) {
    QImage picture(4, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(252, 10, 10));
    // One blown channel is enough, although red and blue are dark.
    picture.setPixel(1, 0, qRgb(10, 254, 10));
    picture.setPixel(2, 0, qRgb(253, 253, 253));
    picture.setPixel(3, 0, qRgb(255, 255, 255));
    const QImage overlay = Overlays::clipping(picture);
    EXPECT_EQ(qAlpha(overlay.pixel(0, 0)), 0) << "252 is not blown";
    EXPECT_EQ(qAlpha(overlay.pixel(1, 0)), 230);
    EXPECT_GT(qRed(overlay.pixel(1, 0)), 200);
    // The ramp runs from 0 at 252 to 230 at 254, so 253 gets 115.
    EXPECT_NEAR(qAlpha(overlay.pixel(2, 0)), 115, 1) << "253 sits half way up the ramp";

    QImage mask(4, 1, QImage::Format_Grayscale8);
    mask.fill(0);
    mask.setPixel(3, 0, qRgb(255, 255, 255));
    const QImage within = Overlays::clipping(picture, mask);
    // The same pixel had the full 230 without the mask.
    EXPECT_EQ(qAlpha(within.pixel(1, 0)), 0) << "outside the mask";
    EXPECT_EQ(qAlpha(within.pixel(3, 0)), 230);
}

TEST(Overlays, TintFollowsTheMasksGreyLevel) {
    QImage mask(2, 1, QImage::Format_Grayscale8);
    mask.setPixel(0, 0, qRgb(0, 0, 0));
    mask.setPixel(1, 0, qRgb(255, 255, 255));
    const QImage overlay = Overlays::tint(mask, QRect(0, 0, 2, 1));
    EXPECT_EQ(qAlpha(overlay.pixel(0, 0)), 0);
    // Full white in the mask gives 40 % cover, 0.4 × 255 = 102, so the picture stays visible
    // beneath.
    EXPECT_EQ(qAlpha(overlay.pixel(1, 0)), 102);
    EXPECT_GT(qBlue(overlay.pixel(1, 0)), qRed(overlay.pixel(1, 0)));
}

} // namespace
