/*
 * Checks how a linear picture is developed with a reference card, along with the exposure and
 * turning arithmetic around it. Every card starts from one shared card of gain 2, lift 0.01 and
 * uneven balance, and the develop tests push a single pixel through, so each expected number can
 * be worked by hand. They go from the card's own numbers, through overrides of gain and lift, to
 * the full presentation look. The other tests cover exposure values, straightening and what makes
 * two cards equal.
 */
#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Chart/ReferenceCard.h"
#include "TessarinCore/Picture/ExposureValue.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Presentation.h"
#include "TessarinCore/Picture/TurnedImage.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessarin;

namespace {

LinearImage onePixel(float r, float g, float b) {
    return LinearImage{1, 1, {r, g, b}};
}

// The balance differs for each channel, so a swapped or skipped channel shows up in the results.
ReferenceCard balanceCard() {
    ReferenceCard card;
    card.tone = {2, 0.01};
    card.balance = {1.5, 1, 0.5};
    return card;
}

TEST(CalibratedDevelop, CardWithoutProfileScalesEachChannelByGainAndBalanceAndAddsTheLift) {
    // With both overrides absent the card's own gain and lift apply: red gives 0.01 + 2 * 1.5 *
    // 0.1 = 0.31, green and blue 0.41 each.
    const LinearImage out =
        CalibratedDevelop::apply(balanceCard(), onePixel(0.1f, 0.2f, 0.4f), std::nullopt, std::nullopt);
    EXPECT_NEAR(out.pixels[0], 0.01 + 2 * 1.5 * 0.1, 1e-6);
    EXPECT_NEAR(out.pixels[1], 0.01 + 2 * 1.0 * 0.2, 1e-6);
    EXPECT_NEAR(out.pixels[2], 0.01 + 2 * 0.5 * 0.4, 1e-6);
}

TEST(CalibratedDevelop, ClassicProfileIsScaledToTheGivenGainAndLiftButAnEnhancementCardIgnoresIt) {
    ReferenceCard card = balanceCard();
    ChartProfile profile;
    profile.matrix.rows = {{{1, 0.5, 0}, {0, 1, 0}, {0, 0, 2}}};
    profile.offset = {0.02, 0, 0.04};
    card.profile = profile;
    // Twice the card's own gain doubles the matrix; half its lift halves the offset.
    const LinearImage out = CalibratedDevelop::apply(card, onePixel(0.1f, 0.2f, 0.3f), 4.0, 0.005);
    // The profile takes the place of the balance: red is 2 * 0.2 + 0.01 = 0.41, with no factor of
    // 1.5 in it.
    EXPECT_NEAR(out.pixels[0], 2 * (0.1 + 0.5 * 0.2) + 0.5 * 0.02, 1e-6);
    EXPECT_NEAR(out.pixels[1], 2 * 0.2, 1e-6);
    EXPECT_NEAR(out.pixels[2], 2 * 2 * 0.3 + 0.5 * 0.04, 1e-6);

    // The profile is still set, but for this target gain and balance are used instead, so red is 4
    // * 1.5 * 0.1 = 0.6.
    card.target = ChartReading::Target::enhancement;
    const LinearImage balanced = CalibratedDevelop::apply(card, onePixel(0.1f, 0.2f, 0.3f), 4.0, 0.0);
    EXPECT_NEAR(balanced.pixels[0], 4 * 1.5 * 0.1, 1e-6);
    EXPECT_EQ(card.gainForExposure(3), 1);
}

TEST(CalibratedDevelop, ShownAppliesExposureBlackPointWhiteGainsAndSaturation) {
    const LinearImage pixel = onePixel(0.2f, 0.3f, 0.1f);
    // Compared exactly, because without a card this look must leave the values untouched and not
    // merely close.
    EXPECT_EQ(CalibratedDevelop::shown(pixel, {}, std::nullopt, Presentation::chartTrue()).pixels,
              pixel.pixels);

    Presentation look;
    look.exposure = 1;
    // A black point of 0 replaces the card's lift of 0.01. Red is then 0.2 times balance 1.5, gain
    // 2, white gain 2 and one stop of exposure, which makes 2.4, so results above 1 are not
    // clipped.
    look.blackPoint = 0;
    look.whiteRed = 2;
    const LinearImage withCard = CalibratedDevelop::shown(pixel, {}, balanceCard(), look);
    EXPECT_NEAR(withCard.pixels[0], 2 * (2 * 2 * 1.5 * 0.2), 1e-5);
    EXPECT_NEAR(withCard.pixels[1], 2 * 2 * 0.3, 1e-5);

    Presentation grey;
    grey.saturation = -1;
    const LinearImage flat = CalibratedDevelop::shown(pixel, {}, std::nullopt, grey);
    EXPECT_NEAR(flat.pixels[0], flat.pixels[1], 1e-5);
    EXPECT_NEAR(flat.pixels[1], flat.pixels[2], 1e-5);
}

TEST(ReferenceCard, GainFollowsTheExposureDifferenceFromTheChartPhotograph) {
    ReferenceCard card = balanceCard();
    EXPECT_EQ(card.gainForExposure(11), 2);
    // Each stop of difference doubles or halves the gain: 2 * 2^(11 - 10) = 4 and 2 * 2^(9 - 10) =
    // 1. If either exposure is absent, the plain gain of 2 stands.
    card.exposureEV = 10;
    EXPECT_EQ(card.gainForExposure(std::nullopt), 2);
    EXPECT_DOUBLE_EQ(card.gainForExposure(11), 4);
    EXPECT_DOUBLE_EQ(card.gainForExposure(9), 1);
}

TEST(ExposureValue, FromExposureTimeApertureAndIso) {
    EXPECT_DOUBLE_EQ(*ExposureValue::fromExif(1.0 / 125, 8, 100), std::log2(64 * 125.0));
    // Aperture squared over time is 1, whose logarithm is 0, and ISO 400 is two doublings of 100,
    // which takes off 2.
    EXPECT_DOUBLE_EQ(*ExposureValue::fromExif(1, 1, 400), -2);
    EXPECT_FALSE(ExposureValue::fromExif(std::nullopt, 8, 100));
    EXPECT_FALSE(ExposureValue::fromExif(0, 8, 100));
    EXPECT_FALSE(ExposureValue::of(QStringLiteral("/nowhere/photo.jpg")));
}

TEST(Straighten, QuarterTurnClockwiseMovesTheTopLeftCornerToTheTopRight) {
    LinearImage picture{3, 2, LinearPixels(18, 0.5f)};
    picture.pixels[0] = 0; // red of the top-left pixel
    const LinearImage turned = Straighten::turned(picture, 90);
    ASSERT_EQ(turned.width, 2);
    ASSERT_EQ(turned.height, 3);
    // Pixels lie row by row with three values each, so row 0, column 1 of the two-wide result
    // starts at index 3.
    EXPECT_NEAR(turned.pixels[(0 * 2 + 1) * 3], 0, 1e-5);
    EXPECT_NEAR(turned.pixels[(0 * 2 + 0) * 3], 0.5, 1e-5);
    // An angle this small counts as no turn, so the pixels come back without resampling.
    EXPECT_EQ(Straighten::turned(picture, 0.0004).pixels, picture.pixels);
}

// The size checked before a full-size picture is decoded must be the size the turn gives.
TEST(Straighten, TheTurnedSizeIsKnownBeforeDecoding) {
    const LinearImage picture{37, 21, LinearPixels(37 * 21 * 3, 0.5f)};
    for (const double degrees : {0.0, 0.0004, 0.5, -3.0, 45.0, 90.0, 135.0, -90.0, 180.0}) {
        const LinearImage turned = Straighten::turned(picture, degrees);
        EXPECT_EQ(Straighten::turnedSize(QSize(37, 21), degrees), QSize(turned.width, turned.height))
            << degrees << " degrees";
    }
}

} // namespace

TEST(ReferenceCard, EqualityFollowsTheReadingAndTheTextsOnly) {
    ReferenceCard a = balanceCard();
    a.name = "North trench";
    a.sessionDate = "2024-05-03";
    ReferenceCard b = a;
    b.sourceObjectID = 4;
    b.found = ChartReading::Found::pointed;
    b.corners = std::vector<Point>{{0.1, 0.1}};
    b.exposureEV = 9;
    b.createdAt = "2024-05-03 10:00:00";
    EXPECT_EQ(a, b);
    b.description = "Trench 2";
    EXPECT_NE(a, b);
    // Copying a again clears the changed description, so the next inequality can only come from
    // the profile: an empty profile is not the same as none.
    b = a;
    b.profile = ChartProfile{};
    EXPECT_NE(a, b);
    EXPECT_EQ(a.label(), QStringLiteral("North trench \u00b7 2024-05-03"));
    a.sessionDate = QString();
    EXPECT_EQ(a.label(), "North trench");
}

TEST(CalibratedDevelop, ACardWithoutLiftKeepsItsWholeProfileOffsetWhateverTheBlackPoint) {
    ReferenceCard card = balanceCard();
    // A zero lift cannot be the divisor in a ratio of black point to lift, so the offset is added
    // whole: 0.1 + 0.02 = 0.12, whatever the 0.5 says.
    card.tone.lift = 0;
    ChartProfile profile;
    profile.offset = {0.02, 0.02, 0.02};
    card.profile = profile;
    Presentation look;
    look.blackPoint = 0.5;
    const LinearImage out = CalibratedDevelop::shown(onePixel(0.1f, 0.1f, 0.1f), {}, card, look);
    EXPECT_NEAR(out.pixels[0], 0.1 + 0.02, 1e-6);
}
