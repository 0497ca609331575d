/*
 * Tests the traffic-light checks on a picture's technical facts and the help texts that go with
 * them. Each check turns one fact into a light and a short detail, rollUp reduces the lights to
 * one, and validateImage does both for a whole input. ValidationHelp is keyed by the same check
 * and light, so a new check or light touches both halves. Details and sentence endings are
 * compared as literal text, so rewording them breaks these tests.
 */
#include "TessarinCore/Assessment/Validation.h"
#include "TessarinCore/Assessment/ValidationHelp.h"

#include <gtest/gtest.h>

using namespace tessarin;
using L = LightOrPending;

TEST(ValidationTest, BitDepth) {
    // A depth of 0 is treated like a missing one. Below 8 is red, 8 itself is amber, and 10 is
    // already green.
    const std::vector<std::tuple<std::optional<int>, L, QString>> cases = {
        {std::nullopt, L::red, "unreadable"},
        {0, L::red, "unreadable"},
        {7, L::red, "7-bit"},
        {8, L::amber, "8-bit"},
        {10, L::green, "10-bit"},
    };
    for (const auto& [depth, light, detail] : cases) {
        const CheckResult check = Validation::bitDepthCheck(depth);
        EXPECT_EQ(check.light, light) << detail.toStdString();
        EXPECT_EQ(check.detail, detail);
    }
}

TEST(ValidationTest, ColorSpace) {
    using O = std::optional<QString>;
    // With a profile its name decides and is shown; without one the colour model does. The last
    // two rows show that "Lab" must stand as a word: "Labrador" merely begins with it and stays
    // amber.
    const std::vector<std::tuple<O, O, L, QString>> cases = {
        {QString("Adobe RGB (1998)"), std::nullopt, L::green, "Adobe RGB (1998)"},
        {QString("eciRGB v2"), std::nullopt, L::amber, "eciRGB v2"},
        {std::nullopt, QString("RGB"), L::amber, "sRGB / RGB"},
        {std::nullopt, std::nullopt, L::amber, "unknown colour space"},
        {std::nullopt, QString("CMYK"), L::red, "CMYK"},
        {QString("Generic Lab Profile"), std::nullopt, L::red, "Generic Lab Profile"},
        {QString("Labrador"), std::nullopt, L::amber, "Labrador"},
    };
    for (const auto& [profile, model, light, detail] : cases) {
        const CheckResult check = Validation::colorSpaceCheck(profile, model);
        EXPECT_EQ(check.light, light) << detail.toStdString();
        EXPECT_EQ(check.detail, detail);
    }
}

TEST(ValidationTest, ResolutionFormatAndRollUp) {
    const auto profile = ValidationProfile::archaeology();
    EXPECT_EQ(Validation::resolutionCheck(12.0, profile).light, L::green);
    // The detail is rounded to one decimal but the light is judged on the unrounded value: 11.99
    // reads as 12.0 and is still amber, because it is below 12.
    EXPECT_EQ(Validation::resolutionCheck(11.99, profile).detail, "12.0 px/mm");
    EXPECT_EQ(Validation::resolutionCheck(11.99, profile).light, L::amber);
    EXPECT_EQ(Validation::resolutionCheck(5.96, profile).light, L::red);
    EXPECT_EQ(Validation::resolutionCheck(std::nullopt, profile).light, L::pending);
    EXPECT_EQ(Validation::formatCheck(QString("TIF")).light, L::green);
    EXPECT_EQ(Validation::formatCheck(QString("jpeg")).detail, "JPEG");
    EXPECT_EQ(Validation::formatCheck(std::nullopt).detail, "unknown");
    EXPECT_EQ(Validation::metadataCheck(5, 3).detail, "3/5 required fields");
    EXPECT_EQ(Validation::metadataCheck(0, 0).detail, "no required fields");
    // The order of weight is red, pending, amber, green. A pending check outweighs amber, as its
    // outcome is still open, but cannot hide a red.
    EXPECT_EQ(Validation::rollUp({L::pending, L::red, L::green}), L::red);
    EXPECT_EQ(Validation::rollUp({L::amber, L::pending}), L::pending);
    EXPECT_EQ(Validation::rollUp({L::green, L::amber}), L::amber);
    // With no checks there is nothing to object to, so the result is green.
    EXPECT_EQ(Validation::rollUp({}), L::green);

    ValidationInput input;
    input.format = "tif";
    input.bitDepth = 16;
    input.profileName = "Adobe RGB (1998)";
    input.hasICC = true;
    input.pxPerMm = 13;
    const ValidationReport report = Validation::validateImage(input, profile);
    ASSERT_EQ(report.checks.size(), 6u);
    // The position is tested as well as the key, so the order of the checks in a report is fixed.
    EXPECT_EQ(report.checks[2].key, CheckResult::Key::icc);
    // By the roll-up rule, green here means that none of the six checks is pending, amber or red.
    EXPECT_EQ(report.overall, L::green);
}

TEST(ValidationTest, SeverityRanksLights) {
    EXPECT_EQ(Validation::severity(Light::green), 0);
    EXPECT_EQ(Validation::severity(Light::amber), 1);
    EXPECT_EQ(Validation::severity(Light::red), 2);
    EXPECT_EQ(toString(Light::amber), "amber");
}

TEST(ValidationHelpTest, CitationsAreDroppedOnlyWhenAsked) {
    using K = CheckResult::Key;
    const auto bitsPlain = ValidationHelp::explain(K::bitDepth, L::green, false).now;
    EXPECT_TRUE(bitsPlain.endsWith("in a 16-bit file.")) << bitsPlain.toStdString();
    // Leaving out the third argument keeps the citations, so dropping them has to be asked for.
    EXPECT_TRUE(ValidationHelp::explain(K::bitDepth, L::green).now.endsWith("(FADGI, Metamorfoze)."));
    for (bool citing : {true, false})
        EXPECT_TRUE(ValidationHelp::explain(K::icc, L::green, citing).now.contains("(ISO 15076)"));
    EXPECT_TRUE(
        ValidationHelp::explain(K::resolution, L::green, false).now.endsWith("common archival targets."));
    EXPECT_TRUE(ValidationHelp::explain(K::format, L::green, false).now.endsWith("preservation master."));
    EXPECT_FALSE(ValidationHelp::explain(K::colorSpace, L::amber, false).now.contains("FADGI"));
}

TEST(ValidationHelpTest, MissingLightGivesEmptyText) {
    using K = CheckResult::Key;
    // The check still says what it looks at, but has no text for a red light. Callers must expect
    // an empty string here, not an error.
    const auto explanation = ValidationHelp::explain(K::icc, L::red);
    EXPECT_EQ(explanation.what, "Whether a colour (ICC) profile is embedded in the file.");
    EXPECT_TRUE(explanation.now.isEmpty());
    EXPECT_FALSE(ValidationHelp::explain(K::resolution, L::pending).now.isEmpty());
    // One help entry for each of the six checks that validateImage reports.
    EXPECT_EQ(ValidationHelp::help().size(), 6u);
}
