/*
 * Checks how the description of one image file is graded against three standards. grades returns
 * them in a fixed order that the tests index by: FADGI, ISO 19264, Metamorfoze. Most cases start
 * from one good file, spoil a field or two and look at the level reached, the light and the
 * reasons given. Those reasons are compared word for word, so a change of wording has to be made
 * here as well. The last cases cover the recognising of colour spaces and the choice of article,
 * which such phrases rely on.
 */
#include "TessarinCore/Assessment/Article.h"
#include "TessarinCore/Assessment/Standards.h"

#include <gtest/gtest.h>

using namespace tessarin;
using namespace tessarin::Standards;
using L = LightOrPending;

namespace {

// Passes at the top in FADGI and ISO when ppi is above 594. The first colour number is the mean
// ΔE2000, here 1.5 and so under the limit of 2 for 4★.
Input goodTiff(double ppi) {
    Input input;
    input.format = "tiff";
    input.bitDepth = 14;
    input.fileBitDepth = 16;
    input.profileName = "Adobe RGB (1998)";
    input.colorModel = "rgb";
    input.ppiAtObject = ppi;
    input.color = ColorMetrics{1.5, 3, 5, 1, 1};
    return input;
}

} // namespace

TEST(StandardsTest, GoodTiffReachesTopLevels) {
    const auto result = grades(goodTiff(600));
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(result[0].level, "4★");
    EXPECT_EQ(result[0].light, L::green);
    EXPECT_TRUE(result[0].limitedBy.isEmpty());
    EXPECT_EQ(result[1].level, "Level A");
    EXPECT_EQ(result[1].light, L::green);
    EXPECT_TRUE(result[1].limitedBy.isEmpty());
    EXPECT_EQ(result[2].level, "Light");
    EXPECT_EQ(result[2].light, L::green);
    // An entry in limitedBy is not a failure as such: it tells what the next level up asks for.
    // The light is green although Full is out of reach.
    EXPECT_EQ(result[2].limitedBy, QStringList{"Full needs eciRGB v2 (this is Adobe RGB (1998))"});
    for (const Grade& grade : result)
        EXPECT_TRUE(grade.notes.contains("16-bit file, photographed in 14 bits"));
    EXPECT_EQ(result[1].notes.last(), "graded through FADGI's correspondence (FADGI 2023, §2.1)");
}

TEST(StandardsTest, ResolutionLimitsAreTranslatedForIso) {
    const auto at594 = grades(goodTiff(594));
    EXPECT_EQ(at594[0].level, "3★");
    // The bound is strict: exactly 594 misses 4★. ISO takes over the FADGI result under its own
    // level names, 3★ as Level B, with the same figures in the reason.
    EXPECT_EQ(at594[0].limitedBy, QStringList{"4★ needs more than 594 ppi at the object (this is 594)"});
    EXPECT_EQ(at594[1].level, "Level B");
    EXPECT_EQ(at594[1].light, L::green);
    EXPECT_EQ(at594[1].limitedBy, QStringList{"Level A needs more than 594 ppi at the object (this is 594)"});

    const auto at250 = grades(goodTiff(250));
    // Below the lowest level there is no level at all, and the reason names that lowest one: 1★,
    // Level C or Extra Light.
    EXPECT_FALSE(at250[0].level);
    EXPECT_EQ(at250[0].light, L::red);
    EXPECT_EQ(at250[0].limitedBy, QStringList{"1★ needs more than 292.5 ppi at the object (this is 250)"});
    EXPECT_EQ(at250[1].light, L::red);
    EXPECT_EQ(at250[1].limitedBy,
              QStringList{"Level C needs more than 292.5 ppi at the object (this is 250)"});
    EXPECT_EQ(at250[2].light, L::red);
    EXPECT_EQ(at250[2].limitedBy, QStringList{"Extra Light needs 300 ppi at the object (this is 250)"});
}

TEST(StandardsTest, UnusablePpiMakesEveryGradePending) {
    // NaN needs its own attention, since each ordered comparison with it is false and a plain test
    // for ppi <= 0 would let it through.
    for (double ppi : {0.0, -5.0, 1'000'000.0, std::nan("")}) {
        for (const Grade& grade : grades(goodTiff(ppi))) {
            EXPECT_EQ(grade.light, L::pending) << ppi;
            EXPECT_FALSE(grade.level);
            // The hint stands alone: without a scale no other shortfall is listed.
            EXPECT_EQ(grade.limitedBy, QStringList{"set a scale in Measure"});
            EXPECT_EQ(grade.notes.first(), flatOriginalsLight());
            // ISO always adds how it was derived from FADGI.
            EXPECT_EQ(grade.notes.size(), grade.standard == Standard::iso19264 ? 2 : 1);
        }
    }
}

TEST(StandardsTest, JpegAndEightBitSrgbAreHeldBack) {
    Input jpeg = goodTiff(600);
    jpeg.format = "jpeg";
    const auto jpegGrades = grades(jpeg);
    EXPECT_EQ(jpegGrades[0].light, L::red);
    EXPECT_EQ(jpegGrades[1].light, L::red);
    // Just the first reason is compared, so the format has to be named ahead of whatever else
    // falls short.
    EXPECT_EQ(jpegGrades[0].limitedBy.first(), "1★ needs a TIFF or JPEG 2000 master (this is JPEG)");

    Input srgb = goodTiff(600);
    srgb.profileName = "sRGB IEC61966-2.1";
    // Both depths are set to 8, which gives the short "this is 8-bit"; differing depths give the
    // longer phrase tested below.
    srgb.bitDepth = 8;
    srgb.fileBitDepth = 8;
    const Grade fadgi = grades(srgb)[0];
    EXPECT_EQ(fadgi.level, "2★");
    EXPECT_EQ(fadgi.light, L::amber);
    // Both shortfalls against 3★ are listed, depth before colour space, not merely the first one
    // met.
    EXPECT_EQ(fadgi.limitedBy,
              (QStringList{"3★ needs 16-bit (this is 8-bit)",
                           "3★ needs Adobe RGB (1998), ProPhoto RGB, eciRGB v2 (this is sRGB)"}));
}

TEST(StandardsTest, DepthPhraseUsesArticle) {
    Input input = goodTiff(600);
    input.fileBitDepth = 8;
    input.bitDepth = 14;
    EXPECT_EQ(depthPhrase(input), "this is an 8-bit file, photographed in 14 bits");
    // Index 2 is the 3★ level. The failure text puts the depth phrase in its brackets unchanged,
    // so the phrase must read well there too.
    EXPECT_EQ(fadgiFailures(fadgiLevels()[2], input).first(),
              "3★ needs 16-bit (this is an 8-bit file, photographed in 14 bits)");
    input.fileBitDepth.reset();
    input.bitDepth.reset();
    EXPECT_EQ(depthPhrase(input), "this is unread");
}

TEST(StandardsTest, UnknownRawDepthIsNotHeldAgainst) {
    Input raw = goodTiff(600);
    raw.format = "tiff";
    raw.fileBitDepth.reset();
    raw.bitDepth.reset();
    // The depths are empty just as for a file not yet read; this flag makes the difference. The
    // grade stays at 4★ and the depth moves to notMeasured instead of counting as a failure.
    raw.bitDepthUnknown = true;
    const auto result = grades(raw);
    EXPECT_EQ(result[0].level, "4★");
    EXPECT_EQ(result[0].notMeasured.first(), "the bit depth the camera recorded");
    EXPECT_EQ(result[2].notMeasured.first(), "the bit depth the camera recorded");
    for (const QString& limit : result[2].limitedBy)
        EXPECT_FALSE(limit.contains("8-bit"));
}

TEST(StandardsTest, ColorThresholdsFadgiStrictMetamorfozeInclusive) {
    Input input = goodTiff(600);
    input.color = ColorMetrics{2, 3, 5, 1, 1};
    const auto onFadgi = grades(input);
    EXPECT_EQ(onFadgi[0].level, "3★");
    // A mean of exactly 2 fails, because FADGI asks for less than 2.
    EXPECT_EQ(onFadgi[0].limitedBy, QStringList{"4★ needs mean ΔE2000 below 2 (this is 2.0)"});

    // Full also needs eciRGB v2; with the Adobe RGB profile the level would stop at Light whatever
    // the colour values.
    input.profileName = "eciRGB v2";
    input.color = ColorMetrics{3, 3, 7, 3, 2};
    const Grade metamorfoze = grades(input)[2];
    EXPECT_EQ(metamorfoze.level, "Full");
    EXPECT_TRUE(metamorfoze.limitedBy.isEmpty());
}

TEST(StandardsTest, MissingColorIsNotMeasured) {
    Input input = goodTiff(700);
    input.color.reset();
    const auto result = grades(input);
    // Without colour metrics these three come first and in this order; more entries may follow.
    EXPECT_EQ(result[0].notMeasured.mid(0, 3),
              (QStringList{"colour accuracy", "white balance", "tone response"}));
    EXPECT_EQ(result[0].notes.first(),
              "colour accuracy not measured — set a reference card for the sitting in Exposure");
    EXPECT_EQ(
        result[2].notes[1],
        "sampled at 700 ppi; Metamorfoze allows at most 600 ppi, so an export for it would be scaled down");
}

TEST(StandardsTest, RecognisesColorSpaces) {
    using O = std::optional<QString>;
    // Case and separators do not matter, as ECI-RGB and eci_rgb show, yet speciRGB must not match
    // although it contains eciRGB. A file without a profile but with the rgb model counts as sRGB,
    // and a gray model overrules an RGB profile name. ROMM RGB is another name for ProPhoto RGB.
    const std::vector<std::tuple<O, O, ColorSpace>> cases = {
        {QString("eciRGB v2"), O{}, ColorSpace::eciRGB},
        {QString("ECI-RGB"), O{}, ColorSpace::eciRGB},
        {QString("eci_rgb"), O{}, ColorSpace::eciRGB},
        {QString("speciRGB"), O{}, ColorSpace::other},
        {QString("ROMM RGB"), O{}, ColorSpace::proPhoto},
        {O{}, QString("rgb"), ColorSpace::sRGB},
        {QString("Adobe RGB (1998)"), QString("gray"), ColorSpace::other},
        {QString("Generic Lab Profile"), O{}, ColorSpace::other},
        {QString("Display P3"), O{}, ColorSpace::other},
    };
    for (const auto& [profile, model, space] : cases)
        EXPECT_EQ(recognise(profile, model), space) << profile.value_or("-").toStdString();
}

TEST(StandardsTest, Articles) {
    EXPECT_EQ(Assessment::article("8-bit file"), "an 8-bit file");
    // Both 18 and 16 begin with the digit 1, so the first character does not settle the article:
    // eighteen is spoken with a vowel first, sixteen is not.
    EXPECT_EQ(Assessment::article("18 bits"), "an 18 bits");
    EXPECT_EQ(Assessment::article("16-bit file"), "a 16-bit file");
    EXPECT_EQ(Assessment::article("eciRGB"), "an eciRGB");
    EXPECT_EQ(Assessment::article("Adobe"), "a Adobe");
}
