/*
 * Draws a board with a dark disc on it in linear light and checks that the ground is turned white
 * while the object and its shadow stay. The scene follows simple arithmetic, so expected pixels
 * can be worked out by hand. prepare takes picture, matte and box and yields the circle and what
 * compose needs; compose makes the white picture, and check then counts what is not white outside
 * the circle. Steps that need a readable ground return an optional, expected empty when the ground
 * is too dark or wholly covered.
 */
#include "TessarinCore/Chart/StandardWhite.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessarin;

namespace {

// A light board lit more on the left, a dark round object in the middle and its shadow falling to the
// lower right; the matte is drawn with the object.
struct Board {
    LinearImage picture;
    Matte matte;
    // In pixels, and tight around the disc: radius 50 about (300, 200). The numbers here and in
    // board() must change together.
    QRectF box{250, 150, 100, 100};
};

Board board(bool shadow = true) {
    Board b;
    const int w = 600, h = 400;
    b.picture = LinearImage{w, h, LinearPixels(std::size_t(w) * h * 3, 0.0f)};
    b.matte = Matte{w, h, std::vector<float>(std::size_t(w) * h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Falls from 0.8 at the left edge to almost 0.65 at the right, so a single gain for
            // the whole board could not level it.
            const double ground = 0.8 - 0.15 * x / w;
            double v = ground;
            const bool object = std::hypot(x + 0.5 - 300, y + 0.5 - 200) < 50;
            // Along and across are the pixel's offset from the disc's centre turned by 45 degrees,
            // so along grows towards the lower right. The shadow strip starts at the centre, but
            // the object is tested first, so it shows from the disc's rim, 50 out, to 90.
            const double along = ((x - 300) + (y - 200)) / std::sqrt(2.0);
            const double across = ((x - 300) - (y - 200)) / std::sqrt(2.0);
            if (object) {
                v = 0.1;
                b.matte.values[std::size_t(y) * w + x] = 1;
            } else if (shadow && along > 0 && along < 90 && std::abs(across) < 40) {
                v = ground * 0.6;
            }
            for (int c = 0; c < 3; ++c)
                b.picture.pixels[(std::size_t(y) * w + x) * 3 + c] = float(v);
        }
    return b;
}

// The three channels of a Board are equal, so the middle one stands for the pixel. There is no
// bounds check: x and y must lie inside the picture.
float channel(const LinearImage& picture, int x, int y) {
    return picture.pixels[(std::size_t(y) * picture.width + x) * 3 + 1];
}

TEST(StandardWhite, SafetyCircleGrowsWithTheShadowUpToTheDiagonal) {
    const QRectF box(0, 0, 30, 40); // half diagonal 25
    EXPECT_EQ(StandardWhite::safetyCircle(box), (StandardWhite::Circle{{15, 20}, 1.15 * 25}));
    // A shadow reach below the half diagonal changes nothing: max(25, 10) is 25. A reach of 40
    // takes over and gives 46, while 500 is held at the full diagonal, 50, and gives 57.5.
    EXPECT_DOUBLE_EQ(StandardWhite::safetyCircle(box, 10).radius, 1.15 * 25);
    EXPECT_DOUBLE_EQ(StandardWhite::safetyCircle(box, 40).radius, 1.15 * 40);
    EXPECT_DOUBLE_EQ(StandardWhite::safetyCircle(box, 500).radius, 1.15 * 50);
    EXPECT_EQ(StandardWhite::safetyCircle(QRectF(7, 9, 0, 0)), (StandardWhite::Circle{{7, 9}, 0}));
    EXPECT_EQ(StandardWhite::cropSquare({{15, 20}, 10}), QRectF(5, 10, 20, 20));
}

TEST(StandardWhite, TheGroundIsWhiteOutsideTheCircleTheObjectKeptAndItsShadowStays) {
    const Board b = board();
    const std::optional<StandardWhite::Prepared> prepared =
        StandardWhite::prepare(b.picture, b.matte, b.box, 0);
    // ASSERT rather than EXPECT, because the lines below dereference the optional.
    ASSERT_TRUE(prepared);
    // The shadow widens the circle beyond 1.15 half diagonals.
    EXPECT_GT(prepared->circle.radius, 1.2 * std::hypot(100, 100) / 2);
    const LinearImage white = StandardWhite::compose(b.picture, *prepared, 0, 0);

    EXPECT_NEAR(channel(white, 300, 200), 0.1, 1e-4); // the object as photographed
    // This point is 60 right of and 60 below the disc's centre, 84.9 away, which the radius bound
    // above (1.2 times 70.7) just takes in. Its ground of 0.71 was drawn at 0.6 of that, 0.426, so
    // a value near 1 would mean that the shadow was wiped out.
    EXPECT_LT(channel(white, 360, 260), 0.85);        // its shadow
    EXPECT_GT(channel(white, 200, 120), 0.97);        // the ground beside it
    // About 333 from the disc's centre, far beyond the largest circle this box allows, 1.15 times
    // 141.4 or about 163.
    EXPECT_GE(channel(white, 20, 20), 1.0f - 1e-6);   // outside the circle
    const std::optional<StandardWhite::Check> check = StandardWhite::check(white, prepared->circle, 1024);
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->clean());

    // The object exposure acts on the object only.
    const LinearImage brighter = StandardWhite::compose(b.picture, *prepared, 0, 1);
    // One stop doubles the light: 0.1 becomes 0.2.
    EXPECT_NEAR(channel(brighter, 300, 200), 0.2, 1e-4);
    EXPECT_GE(channel(brighter, 20, 20), 1.0f - 1e-6);
}

TEST(StandardWhite, NoGroundLevelGivesNoStandardWhite) {
    Board dim = board(false);
    for (float& v : dim.picture.pixels)
        v = 0.01f;
    // The matte still marks the object, so what is missing is light on the ground, not ground to
    // look at. prepare has to report the same failure as the step before it.
    EXPECT_FALSE(StandardWhite::raisedToWhite(dim.picture, dim.matte, dim.box));
    EXPECT_FALSE(StandardWhite::prepare(dim.picture, dim.matte, dim.box, 0));

    // A matte over the whole picture leaves no ground to read.
    Board covered = board(false);
    std::fill(covered.matte.values.begin(), covered.matte.values.end(), 1.0f);
    EXPECT_FALSE(
        StandardWhite::groundLevel(covered.picture, covered.matte, StandardWhite::safetyCircle(covered.box)));
    EXPECT_FALSE(StandardWhite::boardGain(covered.picture, covered.matte, covered.matte, covered.box));
}

TEST(StandardWhite, TheBoardGainFollowsTheUnevenLight) {
    const Board b = board(false);
    // corridor is given the matte, the box and a size but no picture, so its direction cannot come
    // from a shadow seen in the photograph; this board has none.
    const Matte corridor = StandardWhite::corridor(b.matte, b.box, 600, 400);
    const std::optional<Matte> gain = StandardWhite::boardGain(b.picture, b.matte, corridor, b.box);
    ASSERT_TRUE(gain);
    // Left the board is at 0.8, right at 0.65.
    EXPECT_NEAR(gain->sampled(0.05, 0.5), 1.02 / (0.8 - 0.15 * 0.05), 0.02);
    EXPECT_NEAR(gain->sampled(0.95, 0.5), 1.02 / (0.8 - 0.15 * 0.95), 0.02);
    // The corridor reaches to the lower right of the object, not the upper left.
    EXPECT_GT(corridor.sampled(400.0 / 600, 300.0 / 400), 0.5f);
    EXPECT_LT(corridor.sampled(200.0 / 600, 100.0 / 400), 0.1f);
}

TEST(StandardWhite, ExposedLeavesThePictureAloneForTinyAmountsAndSplitsObjectAndGround) {
    const Board b = board(false);
    // Compared exactly, not nearly: applied as a gain, 0.0004 stops would already turn 0.8 into
    // about 0.8002.
    EXPECT_EQ(StandardWhite::exposed(b.picture, b.matte, 0.0004, -0.0004).pixels, b.picture.pixels);
    const LinearImage split = StandardWhite::exposed(b.picture, b.matte, 1, -1);
    EXPECT_NEAR(channel(split, 300, 200), 0.05, 1e-5);
    // The third argument acts on the ground and the fourth on the object. The ground here goes
    // from 0.7975 to 1.595, so values above 1 must not be clipped.
    EXPECT_NEAR(channel(split, 10, 200), 2 * channel(b.picture, 10, 200), 1e-5);
}

TEST(StandardWhite, AutomaticBackgroundLiftsAShadowedGroundAndNotAWhiteOne) {
    const Board shadowed = board();
    const std::optional<double> lift =
        StandardWhite::autoBackground(shadowed.picture, shadowed.matte, shadowed.box);
    ASSERT_TRUE(lift);
    EXPECT_GT(*lift, 0.1);
    EXPECT_LE(*lift, 3);
    const Board plain = board(false);
    // An empty optional does not equal 0.0, so this also demands an answer: no lift is needed, as
    // opposed to no ground found.
    EXPECT_EQ(StandardWhite::autoBackground(plain.picture, plain.matte, plain.box), 0.0);
}

TEST(StandardWhite, CheckCountsTheGroundThatIsNotWhite) {
    LinearImage white{20, 10, LinearPixels(20 * 10 * 3, 1.0f)};
    // A radius of 100 takes in the whole picture, which leaves nothing outside to count.
    const StandardWhite::Check none = *StandardWhite::check(white, {{10, 5}, 100}, 1024);
    EXPECT_EQ(none, (StandardWhite::Check{0, 0, std::nullopt, std::nullopt}));
    for (const auto& [x, y] : {std::pair{3, 1}, {15, 8}})
        for (int c = 0; c < 3; ++c)
            white.pixels[(std::size_t(y) * 20 + x) * 3 + c] = 0.2f;
    // With radius 0 the two dark pixels are outside, and the share is taken of the 200 pixels:
    // 0.01. They are equally dark, and the one expected as worst comes first in row order. Its
    // place is the pixel's middle as a fraction of the picture, 3.5 / 20 and 1.5 / 10.
    const StandardWhite::Check two = *StandardWhite::check(white, {{10, 5}, 0}, 1024);
    EXPECT_EQ(two.offenders, 2);
    EXPECT_DOUBLE_EQ(two.share, 2.0 / 200);
    EXPECT_EQ(two.worst, QPointF(3.5 / 20, 1.5 / 10));
    EXPECT_FALSE(two.clean());
}

TEST(StandardWhite, APreparedGroundScalesToAnotherSize) {
    const Board b = board();
    const StandardWhite::Prepared prepared = *StandardWhite::prepare(b.picture, b.matte, b.box, 0);
    const StandardWhite::Prepared wide = prepared.scaled(1200, 400);
    EXPECT_EQ(wide.width, 1200);
    EXPECT_DOUBLE_EQ(wide.circle.radius, 2 * prepared.circle.radius);
    // The width sets the one factor, 1200 / 600 = 2, and it applies to y too although the height
    // asked for is unchanged. The circle thus stays a circle.
    EXPECT_DOUBLE_EQ(wide.circle.centre.y(), 2 * prepared.circle.centre.y());
}

TEST(StandardWhite, TheMatteIsFoundAroundAnObjectOnTheBoard) {
    const Board b = board(false);
    const std::optional<Matte> matte = StandardWhite::matte(b.picture, 1600, {});
    ASSERT_TRUE(matte);
    EXPECT_GT(matte->sampled(0.5, 0.5), 0.9f);
    EXPECT_LT(matte->sampled(0.1, 0.1), 0.1f);
    EXPECT_LT(matte->sampled(0.9, 0.8), 0.1f);
    // A window away from the object finds nothing of it.
    const std::optional<Matte> beside = StandardWhite::matte(b.picture, 1600, {QRectF(0, 0, 0.3, 0.3)});
    // The window ends at pixel 180 of 600, left of the disc's edge at 250. Finding no matte and
    // finding one that is empty at the disc are both right answers.
    EXPECT_TRUE(!beside || beside->sampled(0.5, 0.5) < 0.1f);
}

} // namespace
