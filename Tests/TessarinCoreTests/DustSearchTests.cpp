/*
 * Exercises dust removal on pictures drawn in memory, so no image file is needed. The tests make a
 * ground with grainy, put dark discs on it with drawSpeck, then hand pixel positions to
 * outlineCrumb or fractions of the picture to spot. The first test follows one click to its end:
 * the outline, the chosen source, the heal, and a meanLevel comparison of the healed disc with its
 * surroundings. The others cover ties between sources, refusals, the brush fallback, raw pixel
 * reads and the stored form.
 */
#include "TessarinCore/Corrections/DustRemoval.h"
#include "TessarinCore/Picture/LinearImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace tessarin;

namespace {

// A grey background with a fine, even grain, and dark round specks drawn on it.
LinearImage grainy(int w, int h, bool grain = true) {
    LinearImage image{w, h, LinearPixels(std::size_t(w) * h * 3, 0.0f)};
    // The fixed seed gives the same grain on each run, so the tolerances below cannot fail by
    // chance.
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
        state = state * 1664525u + 1013904223u;
        // The low eight bits are dropped because they repeat quickly in a generator of this kind.
        // The result runs from -0.01 to just under 0.01 and is added to all three channels alike,
        // so the tint stays the same.
        const float noise = grain ? float((state >> 8) % 1000) / 1000.0f * 0.02f - 0.01f : 0.0f;
        image.pixels[i] = 0.40f + noise;
        image.pixels[i + 1] = 0.35f + noise;
        image.pixels[i + 2] = 0.30f + noise;
    }
    return image;
}

// Distances run to pixel centres, hence the 0.5: a disc at (150, 120) is centred on the corner
// where four pixels meet.
void drawSpeck(LinearImage& image, double cx, double cy, double radius) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius)
                for (int c = 0; c < 3; ++c)
                    image.pixels[(std::size_t(y) * image.width + x) * 3 + c] = 0.02f;
}

// The mean 8-bit sRGB green level of the pixels whose centres lie between two distances of a point.
double meanLevel(const LinearImage& image, double cx, double cy, double from, double to) {
    // Converted once, before the loops, as this makes bytes for the whole picture.
    const std::vector<unsigned char> bytes = image.srgb8();
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d >= from && d <= to) {
                sum += bytes[(std::size_t(y) * image.width + x) * 3 + 1];
                ++count;
            }
        }
    // The ring must hold at least one pixel centre; with a count of 0 the mean would be NaN.
    return sum / count;
}

} // namespace

TEST(DustSearch, AClickedSpeckIsOutlinedAndHealedToItsSurroundings) {
    LinearImage picture = grainy(400, 300);
    drawSpeck(picture, 150, 120, 3);
    // The click is one pixel off on both axes, so the checks on x and y show that the outline
    // finds the speck's own centre and does not just return the click.
    const auto crumb = DustRemoval::outlineCrumb(picture, 151, 121, 24);
    ASSERT_TRUE(crumb);
    EXPECT_NEAR(crumb->x, 150, 0.6);
    EXPECT_NEAR(crumb->y, 120, 0.6);
    EXPECT_GT(crumb->r * 0.7, 3.0) << "the fully replaced part covers the speck";
    EXPECT_LT(crumb->r, 9.0);

    const auto spot = DustRemoval::spot(151.0 / 400, 121.0 / 300, picture, 0.004, {});
    ASSERT_TRUE(spot);
    // Spots are stored as fractions: x and r of the width, y of the height. That is why the
    // distance to the source is scaled by 400 and 300 before it is compared with 2.4 radii.
    EXPECT_DOUBLE_EQ(spot->x, crumb->x / 400);
    EXPECT_DOUBLE_EQ(spot->r, crumb->r / 400);
    EXPECT_GE(std::hypot((spot->sx - spot->x) * 400, (spot->sy - spot->y) * 300), 2.4 * crumb->r - 1e-9);
    const LinearImage healed = DustRemoval::heal(picture, {*spot});
    const double patch = meanLevel(healed, 150, 120, 0, 3);
    // The ring starts at 10 pixels, beyond the limit of 9 set for the radius above, so it measures
    // ground outside the spot.
    const double around = meanLevel(healed, 150, 120, 10, 20);
    EXPECT_LT(meanLevel(picture, 150, 120, 0, 3), around - 50) << "the speck was dark";
    EXPECT_NEAR(patch, around, 2.0);
}

TEST(DustSearch, OnEqualTermsTheNearestSourceAtTheSmallestAngleWins) {
    // Without grain no source matches better than another, which leaves distance and angle to
    // decide: 2.4 radii away, straight to the right.
    LinearImage picture = grainy(200, 200, false);
    drawSpeck(picture, 100, 100, 2);
    const auto spot = DustRemoval::spot(0.5, 0.5, picture, 0.004, {});
    ASSERT_TRUE(spot);
    EXPECT_NEAR(spot->sx, spot->x + 2.4 * spot->r, 1e-9);
    EXPECT_NEAR(spot->sy, spot->y, 1e-9);
    EXPECT_NEAR(spot->dg, 0, 1e-6) << "a flat ground needs no bias";
}

TEST(DustSearch, NoSpotNearTheEdgeOrWhereEverySourceIsTaken) {
    LinearImage picture = grainy(300, 200);
    drawSpeck(picture, 6, 100, 3);
    EXPECT_FALSE(DustRemoval::spot(6.0 / 300, 0.5, picture, 0.004, {}));

    drawSpeck(picture, 150, 100, 3);
    // A radius of 1.0 is the full width, 300 pixels, while the farthest corner is about 180 pixels
    // from the centre, so this spot covers the picture. The same click with an empty list
    // succeeds, which shows that the list caused the refusal.
    const DustSpot everywhere{0.5, 0.5, 1.0, 0.5, 0.5, 0, 0, 0};
    EXPECT_FALSE(DustRemoval::spot(0.5, 0.5, picture, 0.004, {everywhere}));
    EXPECT_TRUE(DustRemoval::spot(0.5, 0.5, picture, 0.004, {}));
}

TEST(DustSearch, AFeatureLargerThanTheWindowFallsBackToTheBrush) {
    LinearImage picture = grainy(400, 300);
    // The last argument of outlineCrumb is half the window's side: 24 gives 48 pixels, which lie
    // wholly inside a disc of radius 40, so no edge is in view.
    drawSpeck(picture, 200, 150, 40);
    EXPECT_FALSE(DustRemoval::outlineCrumb(picture, 200, 150, 24));
    EXPECT_FALSE(DustRemoval::outlineCrumb(picture, 200, 150, 4)) << "window of 8 pixels";
    const LinearImage flat = grainy(400, 300);
    EXPECT_FALSE(DustRemoval::outlineCrumb(flat, 200, 150, 24)) << "nothing stands out";
    // With nothing to outline, spot keeps the click as its centre and takes the radius from the
    // brush: 0.004 * 400 = 1.6 pixels, raised to 2.
    const auto spot = DustRemoval::spot(0.1, 0.5, flat, 0.004, {});
    ASSERT_TRUE(spot);
    EXPECT_DOUBLE_EQ(spot->r, 2.0 / 400) << "brush radius 1.6 pixels, at least 2";
    EXPECT_DOUBLE_EQ(spot->x, 0.1);
}

TEST(DustSearch, PixelsAreReadTopDownWithZerosOutside) {
    LinearImage picture = grainy(10, 10, false);
    // The red value of column 3, row 2 counted from the top; the read below starts at that same
    // pixel.
    picture.pixels[(std::size_t(2) * 10 + 3) * 3] = 0.9f;
    const auto read = DustRemoval::pixels(picture, 3, 2, 2, 2);
    ASSERT_TRUE(read);
    // Four floats a pixel, 2 * 2 * 4 = 16, the fourth being 1 inside the picture and 0 outside it.
    ASSERT_EQ(read->size(), 16u);
    EXPECT_FLOAT_EQ((*read)[0], 0.9f);
    EXPECT_FLOAT_EQ((*read)[3], 1.0f);
    // Starts at the last pixel, so the second one, at column 10, is already outside.
    const auto edge = DustRemoval::pixels(picture, 9, 9, 2, 1);
    EXPECT_FLOAT_EQ((*edge)[3], 1.0f);
    EXPECT_FLOAT_EQ((*edge)[7], 0.0f);
    EXPECT_FALSE(DustRemoval::pixels(picture, 0, 0, 0, 5));
}

TEST(DustSearch, ASpotOnItsOwnSourceChangesNothingAndTheStoredFormReadsBack) {
    const LinearImage picture = grainy(60, 40);
    // Source and target coincide and the bias is zero, so healing must give back the very same
    // floats, not just close ones.
    const DustSpot still{0.5, 0.5, 0.1, 0.5, 0.5, 0, 0, 0};
    EXPECT_EQ(DustRemoval::heal(picture, {still}).pixels, picture.pixels);
    const std::vector<DustSpot> spots{{0.1, 0.2, 0.01, 0.3, 0.4, 0.5, -0.25, 0.125}, still};
    EXPECT_EQ(DustSpot::listFromJson(DustSpot::listToJson(spots)), spots);
}
