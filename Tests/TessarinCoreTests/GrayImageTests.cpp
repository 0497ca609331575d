#include "Geometry/GrayImage.h"

#include <gtest/gtest.h>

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
    const std::uint8_t rgbx[] = {255, 0, 0, 9, 0, 255, 0, 9, 0, 0, 255, 9, 255, 255, 255, 9};
    const std::optional<GrayImage> grey = GrayImage::fromRgb(2, 2, rgbx, 8, 4);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->bytes(), (std::vector<std::uint8_t>{76, 150, 29, 255}));
    EXPECT_FALSE(GrayImage::fromRgb(0, 3, rgbx, 0, 3));
}

TEST(GrayImage, thresholdMarksOnlyDarkDetailAgainstItsSurround) {
    EXPECT_EQ(filled(1, 1, 255).adaptiveThresholdInverted(3, 0).pixels[0], 0);
    const GrayImage square = blackSquareOnWhite();
    const GrayImage marked = square.adaptiveThresholdInverted(5, 7);
    EXPECT_EQ(marked.at(10, 20), 255); // the square's edge band
    EXPECT_EQ(marked.at(11, 11), 255);
    EXPECT_EQ(marked.at(20, 20), 0); // its flat interior
    EXPECT_EQ(marked.at(9, 20), 0);  // the white just outside
    EXPECT_EQ(square.adaptiveThresholdInverted(1, 7).pixels, square.adaptiveThresholdInverted(3, 7).pixels);
}

TEST(GrayImage, bilinearSamplesClampAtTheEdges) {
    const GrayImage image(2, 2, {10, 20, 30, 40});
    EXPECT_DOUBLE_EQ(image.sampleBilinear(-5, -5), 10);
    EXPECT_DOUBLE_EQ(image.sampleBilinear(0.5, 0), 15);
    EXPECT_DOUBLE_EQ(image.sampleBilinear(0.5, 0.5), 25);
    EXPECT_DOUBLE_EQ(image.sampleBilinear(9, 9), 40);
}

TEST(GrayImage, otsuThreshold) {
    EXPECT_EQ(GrayImage::otsuThreshold({}), 128);
    EXPECT_EQ(GrayImage::otsuThreshold({10, 10, 10}), 0);
    EXPECT_EQ(GrayImage::otsuThreshold({0, 0, 255, 255}), 0);
    EXPECT_EQ(GrayImage::otsuThreshold({20, 22, 21, 200, 210, 205}), 22);
}
