/*
 * Checks how the direction, height, softness and fill of a light are measured from the shadow of a
 * pin, and how the results are judged. Synthetic pictures with a known shadow go through
 * analyzeShadow, which gives either Measured or Failed with a message. The measured numbers then
 * go to evaluateLightGate together with the pin height. The edge fit and the formulas are also
 * tested alone, so a wrong measurement can be traced to its step.
 */
#include "TessarinCore/Assessment/LightVerification.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessarin;
using namespace tessarin::LightVerification;

namespace {

constexpr double pxPerMm = 10;
// 600 pixels at 10 per mm make a 60 mm square, with the pin base at its centre.
constexpr int side = 600;
const Point base{300, 300};

// A rectified picture of a pin's shadow: a 12 mm wide band falling from the pin base in the direction
// `alphaDeg` (picture axes), ending in a logistic edge of the given scale at `lengthMm`.
std::vector<float> shadowPicture(double alphaDeg, double lengthMm, double edgeScaleMm, float umbra = 0.2f,
                                 float lit = 0.6f, Point pin = base) {
    const double a = alphaDeg * M_PI / 180;
    std::vector<float> pixels(std::size_t(side) * side, lit);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double dx = (x - pin.x) / pxPerMm, dy = (y - pin.y) / pxPerMm;
            const double along = dx * std::cos(a) + dy * std::sin(a);
            const double across = -dx * std::sin(a) + dy * std::cos(a);
            if (along < 0 || std::abs(across) > 6)
                continue;
            // Runs from near 0 at the pin to 1 far out and is one half at lengthMm, where the
            // default levels 0.2 and 0.6 give 0.4.
            const double edge = 1 / (1 + std::exp(-(along - lengthMm) / edgeScaleMm));
            pixels[std::size_t(y) * side + x] = float(umbra + (lit - umbra) * edge);
        }
    return pixels;
}

std::vector<double> logisticProfile(int n, double centre, double scale) {
    std::vector<double> profile;
    for (int j = 0; j < n; ++j)
        profile.push_back(0.1 + 0.5 / (1 + std::exp(-(j - centre) / scale)));
    return profile;
}

} // namespace

TEST(LightVerificationTest, MeasuresKnownShadow) {
    const double pin = 10;
    // A logistic edge takes scale times logistic10to90 to rise from 10 to 90 percent, so this
    // scale should measure as 10 mm.
    const double scale = pin / logistic10to90; // an edge as wide as the pin is high
    const Shadow shadow = analyzeShadow(shadowPicture(45, pin, scale), side, side, pxPerMm, base, pin);
    // The message is read only when the assertion fails, so std::get does not throw on a measured
    // shadow.
    ASSERT_TRUE(std::holds_alternative<Measured>(shadow)) << std::get<Failed>(shadow).message.toStdString();
    const Measured m = std::get<Measured>(shadow);
    // The shadow falls to the lower right, so the light stands at the upper left: 315 degrees
    // clockwise from the top. Shadow and pin are both 10 mm, hence 45 degrees, and 0.6 over 0.2
    // gives the fill ratio of 3.
    EXPECT_NEAR(m.azimuthDeg, 315, 3);
    EXPECT_NEAR(m.elevationDeg, 45, 1.5);
    EXPECT_NEAR(m.penumbraMm, pin, 1);
    EXPECT_GE(m.esfProfilesUsed, 4);
    EXPECT_NEAR(m.fillRatio, 3, 0.25);
    EXPECT_TRUE(evaluateLightGate({m.azimuthDeg, m.elevationDeg, m.penumbraMm, m.fillRatio, pin}).overall);
}

TEST(LightVerificationTest, FailsOnPicturesWithoutShadow) {
    // Black is as even as the grey below, so darkness needs its own answer ahead of "no shadow
    // found".
    const std::vector<float> black(std::size_t(side) * side, 0.0f);
    EXPECT_EQ(analyzeShadow(black, side, side, pxPerMm, base, 10),
              Shadow(Failed{"too dark to measure — raise the exposure"}));
    const std::vector<float> grey(std::size_t(side) * side, 0.5f);
    EXPECT_EQ(analyzeShadow(grey, side, side, pxPerMm, base, 10),
              Shadow(Failed{"no shadow found (fill too high / no key light)"}));
    // A pin near the top-left corner, its shadow falling inwards: the lit ring behind it lies outside.
    const Shadow corner =
        analyzeShadow(shadowPicture(45, 10, 1, 0.2f, 0.6f, {60, 60}), side, side, pxPerMm, {60, 60}, 10);
    ASSERT_TRUE(std::holds_alternative<Failed>(corner));
    EXPECT_EQ(std::get<Failed>(corner).message, "pin area leaves the rectified frame — recentre the board");
}

// A cut-off shadow must fail: taken as the full length, it would make the light seem too high.
TEST(LightVerificationTest, ShadowRunningOffThePictureIsClipped) {
    // The shadow would end 40 mm out, but the picture ends 30 mm from the pin.
    EXPECT_EQ(analyzeShadow(shadowPicture(0, 40, 1), side, side, pxPerMm, base, 14),
              Shadow(Failed{"shadow clipped by object — clear the pin area"}));
}

TEST(LightVerificationTest, EdgeFit) {
    EXPECT_THROW(esfWidth(std::vector<double>(7, 0.5), 4), LightError);
    // A flat profile is no error, unlike one that is too short; it gives zero width and zero fit.
    EXPECT_EQ(esfWidth(std::vector<double>(20, 0.5), 4), (EsfFit{0, 0}));
    const auto rising = logisticProfile(40, 20, 2);
    const EsfFit fit = esfWidth(rising, 4);
    // A scale of 2 samples at 4 per mm is 0.5 mm, so the width is about 2.2 mm. The reversed
    // profile below must give the same fit.
    EXPECT_NEAR(fit.widthMm, 2 * logistic10to90 / 4, 0.05);
    EXPECT_GT(fit.r2, 0.99);
    const EsfFit mirrored = esfWidth(std::vector<double>(rising.rbegin(), rising.rend()), 4);
    EXPECT_DOUBLE_EQ(mirrored.widthMm, fit.widthMm);
    EXPECT_DOUBLE_EQ(mirrored.r2, fit.r2);
}

TEST(LightVerificationTest, Formulas) {
    EXPECT_DOUBLE_EQ(angularDiffDeg(359, 1), 2);
    EXPECT_DOUBLE_EQ(angularDiffDeg(10, 190), 180);
    EXPECT_NEAR(elevationFromShadow(10, 10), 45, 1e-12);
    EXPECT_THROW(elevationFromShadow(0, 10), LightError);
    EXPECT_THROW(fillRatio(1, 0), LightError);
    EXPECT_THROW(sourceRatioFromPenumbra(0, 10, 45), LightError);
    EXPECT_NEAR(sourceRatioFromPenumbra(10, 10, 45), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(srgbToLinear(255), 1);
    // Input is clamped to 0 to 255. The value 10 lies on the straight part of the sRGB curve,
    // hence the plain division.
    EXPECT_DOUBLE_EQ(srgbToLinear(300), 1);
    EXPECT_DOUBLE_EQ(srgbToLinear(-1), 0);
    EXPECT_DOUBLE_EQ(srgbToLinear(10), 10 / 255.0 / 12.92);
}

TEST(LightVerificationTest, GateLimitsAreInclusive) {
    // All four values sit on a limit at once: 315 - 5, 45 + 2, 10 mm plus 15 percent, and 3 + 0.3.
    EXPECT_TRUE(evaluateLightGate({310, 47, 11.5, 3.3, 10}).overall);
    const GateResult off = evaluateLightGate({309.9, 45, 10, 3, 10});
    EXPECT_FALSE(off.az);
    // The message rounds 309.9 to 310, so it names a direction that would itself pass.
    EXPECT_EQ(off.reasons, QStringList{"light direction 310° is off target 315° (±5°)"});
    const GateResult all = evaluateLightGate({300, 40, 5, 2, 10});
    // Each failed check adds its reason, in this order; the first does not end the evaluation.
    EXPECT_EQ(all.reasons, (QStringList{"light direction 300° is off target 315° (±5°)",
                                        "elevation 40.0° is off target 45° (±2°)",
                                        "shadow-edge softness 5.0 mm is off target 10 mm (±15%)",
                                        "fill ratio 2.00:1 is off target 3:1 (±0.3)"}));
}
