/*
 * Paints strokes onto uniform grey mattes and checks sampled values and the JSON round trip.
 * Points and radius are fractions of the picture, which lets one stroke be tried at two sizes.
 */
#include "TessarinCore/Corrections/MatteEdits.h"
#include "TessarinCore/Picture/Matte.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

Matte grey(int w, int h, float value) {
    return Matte{w, h, std::vector<float>(std::size_t(w) * h, value)};
}

} // namespace

TEST(MatteStrokes, AStrokeLandsInThePlaceAndThicknessAtEverySize) {
    const MatteStroke stroke{true, 0.01, {{0.2, 0.3}, {0.7, 0.3}}};
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{400, 300}, Size{4000, 3000}}) {
        SCOPED_TRACE(size.w);
        const Matte painted = MatteEdits::apply(grey(size.w, size.h, 0.0f), {stroke});
        const int y = int(0.3 * size.h);
        // The radius scales with the width: 0.01 gives 4 pixels at 400 wide and 40 at 4000. The
        // samples below sit 2 and 6 pixels off the centre line, or 28 and 53, so the edge itself
        // is left untested.
        const int half = int(0.01 * size.w); // the brush radius in pixels
        EXPECT_GT(painted.at(size.w / 2, y), 0.99f);
        EXPECT_GT(painted.at(size.w / 2, y + half * 7 / 10), 0.99f);
        EXPECT_LT(painted.at(size.w / 2, y + half * 13 / 10 + 1), 0.01f);
        EXPECT_LT(painted.at(int(0.1 * size.w), y), 0.01f) << "round cap ends at the radius";
    }
}

TEST(MatteStrokes, UnusablePointsAreSkippedAndTheMaskIsKeptElsewhere) {
    const Matte half = grey(200, 100, 0.5f);
    // One or three coordinates make no point, so nothing is painted.
    const MatteStroke broken{false, 0.05, {{0.5}, {0.1, 0.2, 0.3}}};
    EXPECT_EQ(MatteEdits::apply(half, {broken}).values, half.values);
    // The bad point does not stop the good one after it, which paints a lone dot of radius 10
    // pixels.
    const MatteStroke dot{false, 0.05, {{0.5}, {0.5, 0.5}}};
    const Matte removed = MatteEdits::apply(half, {dot});
    EXPECT_LT(removed.at(100, 50), 0.01f);
    EXPECT_FLOAT_EQ(removed.at(10, 10), 0.5f);
}

TEST(MatteStrokes, TheStoredFormReadsBack) {
    const std::vector<MatteStroke> strokes{{true, 0.02, {{0.1, 0.2}, {0.3, 0.4}}}, {false, 0.5, {}}};
    EXPECT_EQ(MatteStroke::listFromJson(MatteStroke::listToJson(strokes)), strokes);
}
