/*
 * Burns a scale bar into an evenly grey picture and samples pixels where the layout puts bar and
 * plate, then checks that a picture without room for a bar comes back unchanged.
 */
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Scale/ScaleBarPlate.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

// Rows follow one another with three floats per pixel, and the first is returned. In a picture
// 1000 wide, x 500 and y 100 give index (100 * 1000 + 500) * 3 = 301500.
float at(const LinearImage& picture, int x, int y) {
    return picture.pixels[(std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 3];
}

} // namespace

TEST(ScaleBarBurnIn, PlateSitsInTheLowerLeftCornerWithItsBar) {
    LinearImage picture;
    picture.width = 1000;
    picture.height = 500;
    picture.pixels.assign(std::size_t(1000) * 500 * 3, 0.2f);
    const auto layout = scaleBarLayout(1000, 500, 10);
    ASSERT_TRUE(layout);

    burnInScaleBar(picture, 10);

    const int left = layout->offset;
    // The offset counts from the lower edge, while y counts down from the top, so offset and plate
    // height are both subtracted.
    const int top = 500 - layout->offset - layout->plateHeight;
    const int barTop = top + layout->margin + (layout->thickness + 1) / 2;
    EXPECT_LT(at(picture, left + layout->margin + layout->barPixels / 2, barTop + 1), 0.01f) << "the bar";
    // Three pixels inside the right edge and halfway down, the sample meets bare plate.
    EXPECT_GT(at(picture, left + layout->plateWidth - 3, top + layout->plateHeight / 2), 0.8f) << "the plate";
    EXPECT_FLOAT_EQ(at(picture, left + layout->plateWidth + 5, top + 5), 0.2f) << "beside the plate";
    EXPECT_FLOAT_EQ(at(picture, 500, 100), 0.2f);
}

TEST(ScaleBarBurnIn, NoBarLeavesThePictureAsItWas) {
    LinearImage picture;
    picture.width = 30;
    picture.height = 30;
    picture.pixels.assign(std::size_t(30) * 30 * 3, 0.2f);
    const LinearPixels before = picture.pixels;
    burnInScaleBar(picture, 4);
    EXPECT_EQ(picture.pixels, before);
}
