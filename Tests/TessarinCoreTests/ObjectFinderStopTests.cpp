#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/StopFlag.h"
#include "TessarinCore/Scale/ObjectFinder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <random>

namespace tessarin {
namespace {

// Three dark objects and a few specks on a grained pale ground: the search weighs several pieces.
Picture severalObjects() {
    constexpr int width = 1200, height = 800;
    QImage image(width, height, QImage::Format_RGB888);
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0, 3);
    const QRect objects[] = {{150, 200, 260, 180}, {560, 260, 200, 300}, {900, 120, 160, 140}};
    const QRect specks[] = {{80, 700, 5, 5}, {1100, 650, 4, 6}, {600, 60, 6, 4}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int level = 230;
            for (const QRect& r : objects)
                if (r.contains(x, y))
                    level = 70;
            for (const QRect& r : specks)
                if (r.contains(x, y))
                    level = 150;
            const int v = std::clamp(int(std::lround(level + noise(random))), 0, 255);
            image.setPixel(x, y, qRgb(v, v, v));
        }
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < height; ++y)
        bytes.insert(bytes.end(), image.constScanLine(y), image.constScanLine(y) + 3 * width);
    return Picture::fromSrgb8(width, height, bytes.data());
}

} // namespace

// The search asks whether to stop for each piece it weighs, not only once: stopped at any of its
// asks it ends there with CancellationError; never stopped, it finds exactly what a search with
// nothing to ask finds.
TEST(ObjectFinderStop, TheSearchCanBeStoppedAtEachPieceItWeighsAndFindsTheSameWhenNot) {
    const Picture picture = severalObjects();
    const SubjectBox::Finding plain = SubjectBox::find(picture, {});
    ASSERT_TRUE(std::holds_alternative<SubjectMask>(plain));

    int asks = 0;
    const SubjectBox::Finding asked = SubjectBox::find(picture, {}, [&] {
        ++asks;
        return false;
    });
    ASSERT_TRUE(std::holds_alternative<SubjectMask>(asked));
    EXPECT_EQ(std::get<SubjectMask>(asked).alpha, std::get<SubjectMask>(plain).alpha);
    EXPECT_GE(asks, 4) << "each of the three objects, and once more before the edge is settled";

    for (int stop = 0; stop < asks; ++stop) {
        SCOPED_TRACE(stop);
        int count = 0;
        EXPECT_THROW(SubjectBox::find(picture, {}, [&] { return count++ == stop; }), CancellationError);
        EXPECT_EQ(count, stop + 1) << "it ends at the first stop";
    }
}

} // namespace tessarin
