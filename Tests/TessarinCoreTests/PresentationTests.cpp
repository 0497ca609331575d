#include "Json/JsonReader.h"
#include "Picture/Presentation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tessarin;

TEST(Presentation, TidyingClampsAndRoundsToEachStep) {
    struct Case {
        double Presentation::*field;
        double given;
        double tidied;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {&Presentation::exposure, 2.345, 2},          {&Presentation::exposure, 0.123, 0.12},
        {&Presentation::exposure, -7, -2},            {&Presentation::exposure, nan, -2},
        {&Presentation::saturation, 1.5, 1},          {&Presentation::sharpen, 1.25, 1.2},
        {&Presentation::whiteRed, 0.1, 0.25},         {&Presentation::whiteBlue, 5, 4},
        {&Presentation::whiteRed, 1.23456, 1.2346},   {&Presentation::contrast, -0.005, -0.01},
        {&Presentation::backgroundExposure, -1, 0},   {&Presentation::blackPoint, 0.555, 0.56},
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
    const Presentation p = Presentation::fromStored(QJsonObject{{"exposure", 9}, {"contrast", "high"}});
    EXPECT_EQ(p.exposure, 9);
    EXPECT_EQ(p.contrast, 0);
    EXPECT_EQ(p.blackPoint, 1);
}
