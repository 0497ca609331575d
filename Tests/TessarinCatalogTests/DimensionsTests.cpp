/*
 * Checks how a measurement stored in pixels becomes millimetres. The cases put measurement JSON,
 * calibrations and board data on one object and read the result through autoDims(),
 * objectSizeMm(), millimetres() and objectFactor(). Width, height and area need a valid newest
 * calibration, while length and breadth can also come from the board's homography. Where no scale
 * holds or the text cannot be read, the answer is an empty optional and not an exception.
 */
#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCatalog/Scale/ObjectFactor.h"

using namespace tessarin;

class DimensionsTest : public ObjectCatalogTest {
protected:
    qint64 obj = 0;
    void SetUp() override { obj = addObject("sherd.jpg"); }
    // Stores the text unchecked, so a test can plant JSON that the reader must refuse. Each call
    // replaces the measurement before it.
    void dims(const char* json) { setColumn(obj, "auto_dims_json", json); }
};

TEST_F(DimensionsTest, UnreadableMeasurementGivesNothing) {
    EXPECT_EQ(autoDims(*catalog, obj), std::nullopt);
    EXPECT_EQ(autoDims(*catalog, 4242), std::nullopt);
    // Each text breaks one rule: not JSON, no box, a box without h, no imgH, and manual given as
    // text. The last shows that a key which may be left out still spoils the measurement when its
    // type is wrong.
    for (const char* json :
         {"not json", R"({"imgW":10,"imgH":10})", R"({"bbox":{"x":0,"y":0,"w":4},"imgW":1,"imgH":1})",
          R"({"bbox":{"x":0,"y":0,"w":4,"h":2},"imgW":1})",
          R"({"bbox":{"x":0,"y":0,"w":4,"h":2},"imgW":1,"imgH":1,"manual":"yes"})"}) {
        dims(json);
        EXPECT_EQ(autoDims(*catalog, obj), std::nullopt) << json;
    }
}

TEST_F(DimensionsTest, BoxAtFourPixelsPerMillimetre) {
    dims(R"({"bbox":{"x":10,"y":20,"w":400,"h":200},"imgW":1000,"imgH":800,"shape":"Outline"})");
    calibrate(obj, 4);
    const auto read = autoDims(*catalog, obj);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->widthMm, 100.0);
    EXPECT_EQ(read->heightMm, 50.0);
    // 400 / 4 is 100 mm and 200 / 4 is 50 mm, so the area is 5000 mm².
    EXPECT_EQ(read->areaMm2, 5000.0);
    EXPECT_EQ(read->lengthMm, 100.0);
    EXPECT_EQ(read->breadthMm, 50.0);
    EXPECT_TRUE(read->metric);
    EXPECT_FALSE(read->manual);
    EXPECT_EQ(read->shape, ObjectShape::box) << "only the exact text reads as outline";
    EXPECT_EQ(read->quad, std::nullopt);
    // The shorter side comes first, whichever way the object lies: the tall box of 30 × 90 px
    // further down gives 15 before 45.
    EXPECT_EQ(objectSizeMm(*catalog, obj), (ObjectSizeMm{50, 100}));
}

TEST_F(DimensionsTest, QuadsOfThreeToEightPointsAreUsed) {
    dims(
        R"({"bbox":{"x":0,"y":0,"w":10,"h":10},"imgW":100,"imgH":100,"areaPx":30,"manual":true,"shape":"outline",
             "quad":[{"x":0,"y":0},{"x":10,"y":0},{"x":0,"y":6}]})");
    calibrate(obj, 2);
    auto read = autoDims(*catalog, obj);
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->quad);
    EXPECT_EQ(read->quad->size(), 3u);
    // Area shrinks by the square of the scale: 30 px² / 2² = 7.5 mm². The box of 10 × 10 px would
    // have given 25.
    EXPECT_EQ(read->areaMm2, 7.5);
    EXPECT_EQ(read->shape, ObjectShape::outline);
    EXPECT_TRUE(read->manual);

    dims(
        R"({"bbox":{"x":0,"y":0,"w":10,"h":10},"imgW":100,"imgH":100,"quad":[{"x":0,"y":0},{"x":10,"y":0}]})");
    read = autoDims(*catalog, obj);
    // Two points make no shape, so the quad is dropped while the measurement stays, and corners()
    // falls back to the four corners of the box.
    EXPECT_EQ(read->quad, std::nullopt);
    EXPECT_EQ(read->corners().size(), 4u);
}

TEST_F(DimensionsTest, NoValidLatestCalibrationMeansNoMillimetres) {
    dims(R"({"bbox":{"x":0,"y":0,"w":400,"h":200},"imgW":1000,"imgH":800})");
    calibrate(obj, 4, true, "2024-01-01 00:00:00");
    // The later date makes this the calibration that counts; being invalid, it is not passed over
    // for the valid one before it.
    calibrate(obj, 4, false, "2024-02-01 00:00:00");
    const auto read = autoDims(*catalog, obj);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->metric);
    EXPECT_EQ(read->widthMm, std::nullopt);
    EXPECT_EQ(read->lengthMm, std::nullopt);
    // Even an empty list of points gives no value, so a caller can tell "no scale" from "no
    // points".
    EXPECT_EQ(millimetres(*catalog, obj, {}), std::nullopt);
    EXPECT_EQ(objectSizeMm(*catalog, obj), std::nullopt);
}

TEST_F(DimensionsTest, BoardHomographyGivesLengthWithoutACalibration) {
    dims(R"({"bbox":{"x":0,"y":0,"w":300,"h":100},"imgW":1000,"imgH":800})");
    setColumn(obj, "is_metric", 1);
    setColumn(obj, "rectify_json", R"({"homography":[0.1,0,0,0,0.1,0,0,0,1]})");
    const auto read = autoDims(*catalog, obj);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->lengthMm, 30.0);
    EXPECT_EQ(read->breadthMm, 10.0);
    // Both metric and widthMm follow the calibration, and there is none yet; the board alone fills
    // length and breadth.
    EXPECT_FALSE(read->metric);
    EXPECT_EQ(read->widthMm, std::nullopt);
    EXPECT_EQ(millimetres(*catalog, obj, {{10, 20}}), (std::vector<Point>{{1, 2}}));

    // Eight numbers, or an object not marked metric, fall back to the calibration.
    calibrate(obj, 5);
    setColumn(obj, "rectify_json", R"({"homography":[0.1,0,0,0,0.1,0,0,0]})");
    // With the homography one number short, the new calibration of 5 px per mm is used: 10 / 5 and
    // 20 / 5.
    EXPECT_EQ(millimetres(*catalog, obj, {{10, 20}}), (std::vector<Point>{{2, 4}}));
}

TEST_F(DimensionsTest, SizeFallsBackToTheCalibrationBoxThenTheMeasuredBox) {
    calibrate(obj, 2, true, "2024-01-01 00:00:00", "box", R"([{"x":10,"y":10},{"x":110,"y":50}])");
    // No measurement is stored yet, so the box drawn for the calibration serves: 100 × 40 px at 2
    // px per mm is 50 × 20 mm.
    EXPECT_EQ(objectSizeMm(*catalog, obj), (ObjectSizeMm{20, 50}));

    // This newer box is only one pixel wide, 11 − 10, and is not taken as a size. The measured box
    // of 30 × 90 px is used at the same scale.
    calibrate(obj, 2, true, "2024-02-01 00:00:00", "box", R"([{"x":10,"y":10},{"x":11,"y":50}])");
    dims(R"({"bbox":{"w":30,"h":90}})");
    EXPECT_EQ(objectSizeMm(*catalog, obj), (ObjectSizeMm{15, 45})) << "a one-pixel side passes to the box";
    dims(R"({"bbox":{"w":1,"h":90}})");
    // A side of one pixel is refused in the measured box too, and nothing is left to fall back to.
    EXPECT_EQ(objectSizeMm(*catalog, obj), std::nullopt);
}

TEST_F(DimensionsTest, ObjectFactorOfAThickObjectOnABoard) {
    dims(R"({"bbox":{"x":0,"y":0,"w":400,"h":200},"imgW":1000,"imgH":800})");
    calibrate(obj, 4, true, "2024-01-01 00:00:00", "sheet");
    setMetadata(*catalog, obj, "thickness_mm", "40");
    EXPECT_EQ(objectFactor(*catalog, obj), 1.0) << "no camera distance yet";
    setMetadata(*catalog, obj, "camera_distance_mm", "400");
    // 0.95 is (400 − 40 / 2) / 400, which fits a scale taken at half the object's thickness. The
    // width follows: 400 px / 4 × 0.95 = 95 mm.
    EXPECT_DOUBLE_EQ(objectFactor(*catalog, obj), 0.95);
    EXPECT_DOUBLE_EQ(autoDims(*catalog, obj)->widthMm.value(), 95);
    // An area takes the factor twice, 100 × 0.5 × 0.5 = 25, while an angle does not change with
    // scale.
    EXPECT_DOUBLE_EQ(onObject(100, QString::fromUtf8("mm²"), 0.5), 25);
    EXPECT_DOUBLE_EQ(onObject(100, QString::fromUtf8("°"), 0.5), 100);
}

TEST(PixelBoxTest, ExtentOfPoints) {
    // Sides are at least 1, even for no points or a single one, so that a box always has an
    // extent.
    EXPECT_EQ(PixelBox::extentOf({}), (PixelBox{0, 0, 1, 1}));
    EXPECT_EQ(PixelBox::extentOf({{5, 6}}), (PixelBox{5, 6, 1, 1}));
    // A side is the difference of the extremes, 5 − 1 = 4 and 9 − 2 = 7, not the number of pixels
    // touched.
    EXPECT_EQ(PixelBox::extentOf({{5, 6}, {1, 9}, {3, 2}}), (PixelBox{1, 2, 4, 7}));
    AutoDims dims;
    dims.widthMm = 3;
    dims.metric = true;
    dims.shape = ObjectShape::outline;
    // A box moved by hand is marked manual and keeps metric and shape. The old width is dropped
    // because it belonged to the old box.
    const AutoDims moved = dims.adjusted({1, 2, 3, 4}, std::nullopt);
    EXPECT_TRUE(moved.manual);
    EXPECT_TRUE(moved.metric);
    EXPECT_EQ(moved.shape, ObjectShape::outline);
    EXPECT_EQ(moved.widthMm, std::nullopt);
}
