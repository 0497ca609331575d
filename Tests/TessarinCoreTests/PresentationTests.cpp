/*
 * Pins down the numbers behind a picture's presentation: how settings are limited and rounded,
 * which combinations count as unchanged, how they travel through JSON, and what contrast and tone
 * reading do to linear pixels. Settings can be out of range until tidied is called, and the stored
 * form keeps them that way. The contrast and tone tests build their LinearImage by hand, three
 * floats to a pixel, so the expected values can be worked out from the input.
 */
#include "TessarinCore/Json/JsonReader.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Presentation.h"
#include "TessarinCore/Picture/PresentationContrast.h"
#include "TessarinCore/Picture/PresentationTones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tessarin;

TEST(Presentation, TidyingClampsAndRoundsToEachStep) {
    struct Case {
        // A pointer to member lets one loop set and read a different setting for each row.
        double Presentation::*field;
        double given;
        double tidied;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Limits apply as well as rounding: exposure 2.345 stops at 2, while 0.123 becomes 0.12. White
    // gains keep four decimals, halves go away from zero (-0.005 to -0.01), and NaN lands on
    // exposure's lower limit, -2.
    const Case cases[] = {
        {&Presentation::exposure, 2.345, 2},        {&Presentation::exposure, 0.123, 0.12},
        {&Presentation::exposure, -7, -2},          {&Presentation::exposure, nan, -2},
        {&Presentation::saturation, 1.5, 1},        {&Presentation::sharpen, 1.25, 1.2},
        {&Presentation::whiteRed, 0.1, 0.25},       {&Presentation::whiteBlue, 5, 4},
        {&Presentation::whiteRed, 1.23456, 1.2346}, {&Presentation::contrast, -0.005, -0.01},
        {&Presentation::backgroundExposure, -1, 0}, {&Presentation::blackPoint, 0.555, 0.56},
    };
    for (const Case& c : cases) {
        Presentation p;
        p.*c.field = c.given;
        EXPECT_NEAR(p.tidied().*c.field, c.tidied, 1e-12) << c.given;
    }
}

TEST(Presentation, ChartTrueAndTheDerivedFlags) {
    EXPECT_TRUE(Presentation::chartTrue().isChartTrue());
    Presentation small;
    // 0.004 rounds to 0 at two decimals, so it counts as a change only until it is tidied.
    small.exposure = 0.004;
    EXPECT_FALSE(small.isChartTrue());
    EXPECT_TRUE(small.tidied().isChartTrue());
    Presentation negativeZero;
    negativeZero.exposure = -0.0;
    EXPECT_TRUE(negativeZero.isChartTrue());

    Presentation p;
    p.objectExposure = 0.0005;
    EXPECT_TRUE(p.exposesThroughMatte());
    p.objectExposure = 0.0004;
    EXPECT_FALSE(p.exposesThroughMatte());
    p.objectExposure = 1;
    // The standard white overrides even an object exposure of 1. Taking the whitening off has to
    // clear both settings, or the result would not equal chartTrue.
    p.standardWhite = true;
    EXPECT_FALSE(p.exposesThroughMatte());
    EXPECT_EQ(p.unwhitened(), Presentation::chartTrue());
    p.whiteBlue = 1.1;
    EXPECT_TRUE(p.hasWhiteBalance());
}

TEST(Presentation, CodableFormNeedsAllTenKeys) {
    Presentation p;
    p.exposure = 0.5;
    p.standardWhite = true;
    p.whiteRed = 1.2;
    EXPECT_EQ(Presentation::fromJson(p.toJson()), p);
    EXPECT_EQ(p.toJson().size(), 10);
    QJsonObject partial = p.toJson();
    partial.remove("sharpen");
    EXPECT_THROW(Presentation::fromJson(partial), Json::DecodeError);
}

TEST(Presentation, StoredFormFallsBackPerKeyWithoutClamping) {
    // Unlike fromJson, this throws for neither fault: 9 is kept though tidied would make it 2, the
    // text under contrast falls back to 0, and the absent black point to 1.
    const Presentation p = Presentation::fromStored(QJsonObject{{"exposure", 9}, {"contrast", "high"}});
    EXPECT_EQ(p.exposure, 9);
    EXPECT_EQ(p.contrast, 0);
    EXPECT_EQ(p.blackPoint, 1);
}

TEST(PresentationContrast, CurvePassesItsPointsAndSmallAmountsChangeNothing) {
    // The curve is symmetrical about 0.5: 0.25 goes to 0.13 and 0.75 to 1 - 0.13 = 0.87, while the
    // middle stays put.
    EXPECT_NEAR(CalibratedDevelop::contrastCurve(0.25, 1), 0.13, 1e-12);
    EXPECT_NEAR(CalibratedDevelop::contrastCurve(0.75, 1), 0.87, 1e-12);
    EXPECT_NEAR(CalibratedDevelop::contrastCurve(0.5, -1), 0.5, 1e-12);
    LinearImage picture;
    picture.width = 2;
    picture.height = 1;
    picture.pixels = {0.05f, 0.2f, 0.5f, 0.8f, 1.5f, -0.1f};
    // Below a small threshold the pixels come back untouched, even 1.5 and -0.1, which a real
    // contrast step clamps to 1 and 0.
    EXPECT_EQ(CalibratedDevelop::contrast(picture, 0.0005).pixels, picture.pixels);
    const LinearImage steeper = CalibratedDevelop::contrast(picture, 1);
    EXPECT_LT(steeper.pixels[0], picture.pixels[0]) << "shadows go down";
    EXPECT_GT(steeper.pixels[3], picture.pixels[3]) << "highlights go up";
    EXPECT_FLOAT_EQ(steeper.pixels[4], 1.f) << "clamped first";
    EXPECT_FLOAT_EQ(steeper.pixels[5], 0.f);
}

TEST(PresentationTones, DarkObjectOnALightGround) {
    LinearImage picture;
    picture.width = 400;
    picture.height = 400;
    picture.pixels.assign(size_t(400 * 400 * 3), 0.8f);
    // The object covers pixels 150 to 249 both ways, which as fractions of 400 is a start of 0.375
    // and an extent of 0.25. Its left half is darker than its right.
    for (int row = 150; row < 250; ++row)
        for (int col = 150; col < 250; ++col)
            for (int c = 0; c < 3; ++c)
                picture.pixels[(size_t(row) * 400 + col) * 3 + c] = col < 200 ? 0.02f : 0.2f;
    const auto tones = Tones::read(picture, 0.375, 0.375, 0.25, 0.25, 320);
    ASSERT_TRUE(tones);
    // Tones are on the 0 to 255 sRGB scale: linear 0.8 encodes to about 231, 0.02 to 39 and 0.2 to
    // 124, so the spread is the distance between the object's two halves.
    EXPECT_NEAR(tones->surround, 231, 1);
    EXPECT_NEAR(tones->shadow, 39, 1);
    EXPECT_NEAR(tones->spread, 124 - 39, 2);
    EXPECT_FALSE(Tones::read(picture, 0.375, 0.375, 0.25, 0.25, 8));
    EXPECT_FALSE(Tones::read(picture, 0.375, 0.375, 0.01, 0.01, 320)) << "too few pixels in the core";
}
