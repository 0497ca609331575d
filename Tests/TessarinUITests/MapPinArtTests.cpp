// The pictures of the objects map: era pins and gathering discs at their sizes.
#include "TessarinUI/Map/MapPinArt.h"

#include <gtest/gtest.h>

using namespace tessarin;

TEST(MapPinArt, PinsAndGatheringsHaveTheirSizesAndOffsets) {
    const auto plain = MapPinArt::pin({}, false, 2);
    ASSERT_TRUE(plain);
    // At ratio 2 the height of 57.0416 comes to 114.08 pixels while the image has 115, so a part
    // of a pixel is rounded up and not cut off.
    EXPECT_EQ(plain->image.size(), QSize(100, 115));
    EXPECT_NEAR(plain->size.height(), 57.0416, 1e-4);
    EXPECT_NEAR(plain->offset.y(), -20.5208, 1e-4);
    const auto chosen = MapPinArt::pin({Epoch::iron}, true, 2);
    EXPECT_EQ(chosen->image.size(), QSize(112, 129));
    EXPECT_NEAR(chosen->offset.y(), -24.1421, 1e-4);
    const auto disc = MapPinArt::gathering(10000, 2);
    EXPECT_EQ(disc->image.size(), QSize(116, 116));
    EXPECT_EQ(disc->offset, QPointF(0, 0));
    // A ratio of zero, or one that is not a number, yields no picture, so the result has to be
    // tested before it is read.
    EXPECT_FALSE(MapPinArt::pin({}, false, 0));
    EXPECT_FALSE(MapPinArt::gathering(1, std::nan("")));
}

TEST(MapPinArt, AnEraPinIsFilledWithItsColourAndFourErasGoClockwiseFromTwelve) {
    const auto one = MapPinArt::pin({Epoch::bronze}, false, 1);
    const QColor fill = one->image.pixelColor(25, 25);
    const quint32 bronze = hex(Epoch::bronze);
    EXPECT_EQ(fill, QColor(int(bronze >> 16 & 0xff), int(bronze >> 8 & 0xff), int(bronze & 0xff)));
    const auto four = MapPinArt::pin({Epoch::stone, Epoch::bronze, Epoch::iron, Epoch::medieval}, false, 1);
    const quint32 stone = hex(Epoch::stone);
    // A pin is 50 pixels wide at ratio 1, so (31, 19) lies 6 to the right of and 6 above (25, 25),
    // midway through the first quarter.
    EXPECT_EQ(four->image.pixelColor(31, 19),
              QColor(int(stone >> 16 & 0xff), int(stone >> 8 & 0xff), int(stone & 0xff)))
        << "the first slice runs from twelve to three o'clock";
}
