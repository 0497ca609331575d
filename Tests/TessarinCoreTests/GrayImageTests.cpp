/*
 * Checks the grey picture: how it is made from colour bytes, thresholded against its surround,
 * sampled between pixels and split into dark and light by Otsu's method. Small pictures with known
 * answers cover the edge cases. The last test works out every pixel of the adaptive threshold the
 * slow way and compares.
 */
#include "TessarinCore/Geometry/GrayImage.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessarin;

namespace {

GrayImage filled(int width, int height, std::uint8_t value) {
    return GrayImage(width, height, std::vector<std::uint8_t>(size_t(width * height), value));
}

GrayImage blackSquareOnWhite() {
    GrayImage image = filled(40, 40, 255);
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x)
            image.pixels[size_t(y * 40 + x)] = 0;
    return image;
}

} // namespace

TEST(GrayImage, fromRgbWeighsTheChannelsAndSkipsTheFourthByte) {
    // Four bytes per pixel and eight per row; the 9s would show in the result if the fourth byte
    // were read. Pure red gives 0.299 × 255 = 76.
    const std::uint8_t rgbx[] = {255, 0, 0, 9, 0, 255, 0, 9, 0, 0, 255, 9, 255, 255, 255, 9};
    const std::optional<GrayImage> grey = GrayImage::fromRgb(2, 2, rgbx, 8, 4);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->bytes(), (std::vector<std::uint8_t>{76, 150, 29, 255}));
    EXPECT_FALSE(GrayImage::fromRgb(0, 3, rgbx, 0, 3));
}

TEST(GrayImage, thresholdMarksOnlyDarkDetailAgainstItsSurround) {
    // The comparison is strict: the mean is 255 and the pixel is 255, so even an offset of 0 marks
    // nothing.
    EXPECT_EQ(filled(1, 1, 255).adaptiveThresholdInverted(3, 0).pixels[0], 0);
    const GrayImage square = blackSquareOnWhite();
    const GrayImage marked = square.adaptiveThresholdInverted(5, 7);
    // The window spans columns 8 to 12, two of them white: the mean is 102, and 102 − 7 is above
    // 0.
    EXPECT_EQ(marked.at(10, 20), 255); // the square's edge band
    EXPECT_EQ(marked.at(11, 11), 255);
    EXPECT_EQ(marked.at(20, 20), 0); // its flat interior
    EXPECT_EQ(marked.at(9, 20), 0);  // the white just outside
    // A window of 1 is raised to 3, since a pixel alone has no surround.
    EXPECT_EQ(square.adaptiveThresholdInverted(1, 7).pixels, square.adaptiveThresholdInverted(3, 7).pixels);
}

TEST(GrayImage, bilinearSamplesClampAtTheEdges) {
    const GrayImage image(2, 2, {10, 20, 30, 40});
    EXPECT_DOUBLE_EQ(image.sampleBilinear(-5, -5), 10);
    EXPECT_DOUBLE_EQ(image.sampleBilinear(0.5, 0), 15);
    EXPECT_DOUBLE_EQ(image.sampleBilinear(0.5, 0.5), 25);
    EXPECT_DOUBLE_EQ(image.sampleBilinear(9, 9), 40);
    // A coordinate that is not a number falls to the left edge instead of becoming an index.
    EXPECT_DOUBLE_EQ(image.sampleBilinear(NAN, 1), 30);
}

TEST(GrayImage, otsuThreshold) {
    EXPECT_EQ(GrayImage::otsuThreshold({}), 128);
    EXPECT_EQ(GrayImage::otsuThreshold({10, 10, 10}), 0);
    // Every cut from 0 to 254 separates these equally well, and the lowest is kept.
    EXPECT_EQ(GrayImage::otsuThreshold({0, 0, 255, 255}), 0);
    // The threshold is itself part of the dark group: 22 is its highest value.
    EXPECT_EQ(GrayImage::otsuThreshold({20, 22, 21, 200, 210, 205}), 22);
}

TEST(GrayImage, thresholdUsesTheMeanOfTheWindowClippedToThePicture) {
    std::vector<std::uint8_t> noise(37 * 23);
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    unsigned state = 12345;
    for (std::uint8_t& p : noise)
        p = std::uint8_t((state = state * 1103515245u + 12345u) >> 24);
    const GrayImage image(37, 23, noise);
    // An even 4 has radius 2 and so acts as 5; 60 reaches past the top and bottom from every row.
    for (int window : {3, 4, 13, 60}) {
        const GrayImage marked = image.adaptiveThresholdInverted(window, 7);
        const int r = std::max(window, 3) / 2;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                double sum = 0;
                // Dividing by the pixels really inside matters at the border: a window of 3 holds
                // four in a corner, not nine.
                int count = 0;
                for (int v = std::max(y - r, 0); v <= std::min(y + r, image.height - 1); ++v)
                    for (int u = std::max(x - r, 0); u <= std::min(x + r, image.width - 1); ++u, ++count)
                        sum += image.at(u, v);
                ASSERT_EQ(marked.at(x, y), sum / count - 7 > image.at(x, y) ? 255 : 0)
                    << window << " " << x << "," << y;
            }
    }
}
