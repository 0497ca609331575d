#include "Pictures/SyntheticPhotographs.h"

#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Geometry/GrayImage.h"
#include "TessarinCore/Markers/SheetFrame.h"
#include "TessarinCore/Markers/SheetGeometry.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cmath>

namespace tessarin {
namespace {

using namespace test::Synthetic;

// The truth the object finding tests lean on: the object lies where its outline says, the camera's
// two homographies agree, and the ground differs from the object there.
TEST(SyntheticPhotographs, CarryTheirTruth) {
    const Shot& shot = standardSet().front();
    const Photograph photo = take(shot);
    ASSERT_EQ(photo.image.size(), QSize(shot.width, shot.height));
    EXPECT_NEAR(photo.lengthMm, shot.lengthMm, 0.2);
    EXPECT_NEAR(photo.breadthMm, shot.breadthMm, 0.6);
    const Point centre = Geometry::applyHomography(photo.toPicture, shot.centreMm);
    const Point back = Geometry::applyHomography(photo.toPlane, centre);
    EXPECT_NEAR(back.x, shot.centreMm.x, 1e-6);
    EXPECT_NEAR(back.y, shot.centreMm.y, 1e-6);
    const QColor object = photo.image.pixelColor(int(centre.x), int(centre.y));
    const QColor ground = photo.image.pixelColor(5, shot.height / 2);
    EXPECT_LT(object.lightness() + 40, ground.lightness()) << "a dark flint on grey card";
    EXPECT_EQ(photo.markersPx.size(), 2u);
    EXPECT_EQ(photo.tilePapersPx.size(), 2u);

    QDir().mkpath(QStringLiteral(TESSARIN_TEST_OUTPUT_DIR "/object-finding"));
    photo.image.save(QStringLiteral(TESSARIN_TEST_OUTPUT_DIR "/object-finding/synthetic-blade.png"));
}

// The centre of a marker's ink in its own millimetres, from its centre: its art drawn finely.
Point inkOffsetMm(int id, double sizeMm) {
    constexpr int side = 360;
    const std::optional<GrayImage> art =
        SheetArt::render(SheetModel::PMINI, side, side,
                         Homography{side / sizeMm, 0, side / 2.0 - 50 * side / sizeMm, 0, side / sizeMm,
                                    side / 2.0 - 75 * side / sizeMm, 0, 0, 1},
                         std::vector<PlacedMarker>{{id, sizeMm, 50, 75, 0}});
    double sx = 0, sy = 0, sum = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double ink = 255 - art->pixels[size_t(y) * side + size_t(x)];
            sx += ink * (x + 0.5), sy += ink * (y + 0.5), sum += ink;
        }
    return {(sx / sum - side / 2.0) * sizeMm / side, (sy / sum - side / 2.0) * sizeMm / side};
}

// The centre of the marker's ink in the picture, in the light the camera saw: how far each pixel
// within a millimetre of its square falls below the paper's, the brightest there.
Point inkCentrePx(const Photograph& photo, int width, const PlacedMarker& m) {
    const double a = m.angleDeg * M_PI / 180, reach = m.sizeMm / 2 + 1;
    const auto near = [&](int x, int y) {
        const Point mm = Geometry::applyHomography(photo.toPlane, {x + 0.5, y + 0.5});
        const double dx = mm.x - m.x, dy = mm.y - m.y;
        return std::abs(std::cos(a) * dx + std::sin(a) * dy) <= reach &&
               std::abs(-std::sin(a) * dx + std::cos(a) * dy) <= reach;
    };
    const auto at = [&](int x, int y) {
        return photo.linear[3 * (size_t(y) * size_t(width) + size_t(x)) + 1];
    };
    const Point centre = Geometry::applyHomography(photo.toPicture, {m.x, m.y});
    const double span = reach * std::sqrt(2.0) * Geometry::pxPerMmFromHomography(photo.toPlane, centre);
    const int left = int(centre.x - span), right = int(centre.x + span);
    const int top = int(centre.y - span), bottom = int(centre.y + span);
    double paper = 0, sx = 0, sy = 0, sum = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                if (!near(x, y))
                    continue;
                if (pass == 0) {
                    paper = std::max(paper, double(at(x, y)));
                    continue;
                }
                const double ink = paper - at(x, y);
                sx += ink * (x + 0.5), sy += ink * (y + 0.5), sum += ink;
            }
    return {sx / sum, sy / sum};
}

// Every printed marker lies where the photograph records it: the centre of its ink, in the light the
// camera saw, is where its art puts it, mapped through the camera. The plane is drawn coarser than
// the picture, as the generated scenes draw it, and the camera turned only a little, so that no
// error along the plane's pixel grid averages out along a marker's side.
TEST(SyntheticPhotographs, PrintEveryMarkerWhereTheyRecordIt) {
    Shot shot;
    shot.withObject = false;
    shot.board = SheetModel::P40;
    shot.boardAtMm = {-201.37, -198.71};
    shot.tiles = {{12, 25, 230.3, 40.7, 0}, {20, 18, -240.2, -60.1, 17}};
    shot.width = 2400, shot.height = 1600, shot.pxPerMm = 3.1, shot.viewCentreMm = {0.3, 0.2};
    shot.rollDeg = 0.4, shot.detail = 0.8, shot.noise = 0, shot.blurPx = 0.7, shot.falloff = 1;
    shot.lightGains = {1, 1, 1};
    shot.keepLinear = true;
    const Photograph photo = take(shot);

    std::vector<PlacedMarker> markers = shot.tiles;
    const SheetGeometry& board = SheetGeometry::of(*shot.board);
    for (int id : board.idRange)
        markers.push_back({id, board.markerSizeMm, shot.boardAtMm.x + board.markerCentresMm.at(id).x,
                           shot.boardAtMm.y + board.markerCentresMm.at(id).y, 0});
    for (const PlacedMarker& m : markers) {
        const Point offset = inkOffsetMm(m.id, m.sizeMm);
        const double a = m.angleDeg * M_PI / 180;
        const Point expected = Geometry::applyHomography(
            photo.toPicture, {m.x + std::cos(a) * offset.x - std::sin(a) * offset.y,
                              m.y + std::sin(a) * offset.x + std::cos(a) * offset.y});
        const Point found = inkCentrePx(photo, shot.width, m);
        EXPECT_NEAR(found.x, expected.x, 0.02) << "marker " << m.id;
        EXPECT_NEAR(found.y, expected.y, 0.02) << "marker " << m.id;
    }
}

TEST(SyntheticPhotographs, AreTheSameEveryTime) {
    const Shot& shot = standardSet()[1];
    EXPECT_EQ(takeAfresh(shot).image, takeAfresh(shot).image);
}

} // namespace
} // namespace tessarin
