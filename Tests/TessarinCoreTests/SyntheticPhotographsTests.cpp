#include "Pictures/SyntheticPhotographs.h"

#include "TessarinCore/Geometry/Geometry.h"

#include <gtest/gtest.h>

#include <QDir>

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

TEST(SyntheticPhotographs, AreTheSameEveryTime) {
    const Shot& shot = standardSet()[1];
    EXPECT_EQ(take(shot).image, take(shot).image);
}

} // namespace
} // namespace tessarin
