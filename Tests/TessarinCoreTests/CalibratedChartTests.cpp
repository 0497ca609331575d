// A chart photographed under a colour cast, read, profiled and developed: the developed picture's
// squares must come out at the chart's reference colours.

#include "Pictures/ChartRendering.h"

#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Chart/ChartPictures.h"
#include "TessarinCore/Chart/ChartProfile.h"
#include "TessarinCore/Chart/ChartReader.h"
#include "TessarinCore/Chart/ColorAccuracy.h"
#include "TessarinCore/Chart/DevelopCache.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace tessarin;
using namespace tessarin::test;

namespace {

// A warm light and a camera whose channels leak into each other.
ChartScene castScene() {
    ChartScene scene;
    scene.camera.rows = {{{0.98, 0.10, 0.00}, {0.04, 0.92, 0.04}, {0.00, 0.10, 0.78}}};
    scene.lightLeft = 0.85;
    scene.lightRight = 0.85;
    return scene;
}

std::vector<Point> cornerFractions(const ChartScene& scene) {
    std::vector<Point> corners;
    for (const auto& [c, r] : {std::pair{0, 0}, {5, 0}, {5, 3}, {0, 3}}) {
        const Point p = patchCentre(scene, c, r);
        corners.push_back({p.x / scene.width, p.y / scene.height});
    }
    return corners;
}

TEST(CalibratedChart, AChartUnderAColourCastDevelopsToItsReferenceColours) {
    QTemporaryDir dir;
    const ChartScene scene = castScene();
    const QString path = dir.filePath("chart.png");
    writePicture(render(scene).toPicture(), path, PictureFileType::png, 1);

    // The card, as the exposure tab makes it: read at half size, then profiled.
    const LinearImage half = LinearImage::of(ChartReader::develop(path, 0.5));
    const std::optional<ChartReading> reading = ChartReader::read(half, cornerFractions(scene));
    ASSERT_TRUE(reading);
    ReferenceCard card;
    card.tone = *reading->tone();
    card.balance = *reading->balance();
    card.squares = reading->squares;
    const std::optional<std::vector<Triple>> squares = ChartReader::linearSquares(half, *reading);
    ASSERT_TRUE(squares);
    card.profile = ChartProfile::fit(
        *squares, ChartProfile::Start{{card.tone.gain * card.balance.r, card.tone.gain * card.balance.g,
                                       card.tone.gain * card.balance.b},
                                      card.tone.lift});
    ASSERT_TRUE(card.profile);

    // Developed at full size through the cache, as the edit view does.
    DevelopCache cache(2400);
    CalibratedDevelop::Development development;
    development.original = path;
    development.card = card;
    development.cache = &cache;
    const std::optional<LinearImage> developed = CalibratedDevelop::image(development);
    ASSERT_TRUE(developed);
    ASSERT_EQ(developed->width, scene.width);

    const std::vector<Triple>& references = ColorAccuracy::colorChecker2005();
    double total = 0, worst = 0;
    for (int i = 0; i < 24; ++i) {
        const Point centre = patchCentre(scene, i % 6, i / 6);
        const auto mean = developed->areaAverage(centre.x - 12, centre.y - 12, 24, 24);
        ASSERT_TRUE(mean);
        const double dE = ColorAccuracy::deltaE2000(
            ColorAccuracy::labD50({(*mean)[0], (*mean)[1], (*mean)[2]}), references[size_t(i)]);
        total += dE;
        worst = std::max(worst, dE);
    }
    EXPECT_LT(total / 24, 2) << "worst square " << worst;

    // Without the profile the balance alone leaves the cross-talk: clearly worse.
    card.profile.reset();
    development.card = card;
    const std::optional<LinearImage> balancedOnly = CalibratedDevelop::image(development);
    double balancedTotal = 0;
    for (int i = 0; i < 24; ++i) {
        const Point centre = patchCentre(scene, i % 6, i / 6);
        const auto mean = balancedOnly->areaAverage(centre.x - 12, centre.y - 12, 24, 24);
        balancedTotal += ColorAccuracy::deltaE2000(
            ColorAccuracy::labD50({(*mean)[0], (*mean)[1], (*mean)[2]}), references[size_t(i)]);
    }
    EXPECT_GT(balancedTotal, total * 1.5);
}

} // namespace
