#include "Markers/ArucoDetector.h"

#include "Geometry/Geometry.h"
#include "MarkerRendering.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tessarin;
using namespace tessarin::test;

namespace {

// Every printed marker of the scene that lies wholly inside the picture must be found once, with
// its corners within `tolerancePx` of where the homography puts them.
void expectFound(const Scene& scene, const Homography& toPlane, const GrayImage& picture,
                 const std::vector<DetectedMarker>& found, double tolerancePx = 1.0) {
    const Homography toPicture = Geometry::invertHomography(toPlane);
    size_t visible = 0;
    for (const PrintedMarker& printed : scene.markers) {
        std::array<Point, 4> truth;
        for (int k = 0; k < 4; ++k)
            truth[k] = Geometry::applyHomography(toPicture, printed.cornersMm()[k]);
        const bool inside = std::all_of(truth.begin(), truth.end(), [&](const Point& p) {
            return p.x >= 4 && p.y >= 4 && p.x <= picture.width - 4 && p.y <= picture.height - 4;
        });
        if (!inside)
            continue;
        SCOPED_TRACE(printed.id);
        const auto match = std::find_if(found.begin(), found.end(),
                                        [&](const DetectedMarker& m) { return m.id == printed.id; });
        ASSERT_NE(match, found.end());
        ++visible;
        for (int k = 0; k < 4; ++k)
            EXPECT_LT(Geometry::pixelDistance(match->corners[k], truth[k]), tolerancePx) << "corner " << k;
    }
    EXPECT_EQ(found.size(), visible);
}

} // namespace

struct ViewCase {
    const char* name;
    double rollDeg;
    double tiltX;
    double tiltY;
    Blemishes blemishes;
};

void PrintTo(const ViewCase& view, std::ostream* out) { *out << view.name; }

class DetectorViews : public ::testing::TestWithParam<ViewCase> {};

TEST_P(DetectorViews, findsEveryBoardMarkerWithCornersWithinAPixel) {
    const ViewCase& view = GetParam();
    const Scene scene = Scene::board(SheetModel::P40);
    const Homography toPlane = cameraToPlane({200, 200}, 1.7, 1000, 900, view.rollDeg, view.tiltX, view.tiltY);
    const GrayImage picture = photograph(scene, toPlane, 1000, 900, view.blemishes);
    const std::vector<DetectedMarker> found = ArucoDetector::detect(picture);
    EXPECT_EQ(found.size(), 4u);
    expectFound(scene, toPlane, picture, found);
}

INSTANTIATE_TEST_SUITE_P(Views, DetectorViews,
                         ::testing::Values(ViewCase{"straight", 0, 0, 0, {}},
                                           ViewCase{"turned30", 30, 0, 0, {}},
                                           ViewCase{"turned90", 90, 0, 0, {}},
                                           ViewCase{"turned180", 180, 0, 0, {}},
                                           ViewCase{"turned270", 270, 0, 0, {}},
                                           ViewCase{"perspective", 12, 0.0006, -0.0004, {}},
                                           ViewCase{"blurred", 5, 0.0003, 0, {1.5, 0, 1}},
                                           ViewCase{"noisy", -20, 0, 0.0005, {0.7, 8, 7}}),
                         [](const auto& info) { return std::string(info.param.name); });
