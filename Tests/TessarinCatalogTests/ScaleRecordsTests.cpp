/*
 * Tests how pixels become millimetres and what is recorded about it: calibrations, measurements,
 * object boxes, crops, the margin for an object's depth, and the scale written with an export. A
 * calibration gives pixels per millimetre, a board's homography takes precedence over it, and an
 * object factor corrects for depth and camera distance. Most tests store such facts, often as raw
 * columns, and then read the derived figure, so the expected numbers can be worked out by hand.
 * The last tests check that facts read in bulk stay with their own objects.
 */
#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/Objects/ObjectCards.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/CropSquares.h"
#include "TessarinCatalog/Scale/ExportScale.h"
#include "TessarinCatalog/Scale/HeightMarginCatalog.h"
#include "TessarinCatalog/Scale/Measurements.h"
#include "TessarinCatalog/Scale/ObjectBox.h"
#include "TessarinCatalog/Scale/ObjectFactor.h"
#include "TessarinCatalog/Scale/PlaneScale.h"
#include "TessarinCatalog/Scale/ScaleBasis.h"
#include "TessarinCatalog/Scale/ScaleInfo.h"
#include "TessarinCore/Geometry/GeometryError.h"
#include "TessarinCore/Picture/CropSquare.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace tessarin;

namespace {

class ScaleRecords : public ObjectCatalogTest {
protected:
    qint64 obj = 0;
    void SetUp() override { obj = addObject("sherd.jpg"); }
    // Writes the text as it stands, without the clamping and completing that saveBox does, so
    // tests can store incomplete or unreadable boxes.
    void box(qint64 id, const char* json) { setColumn(id, "auto_dims_json", QString::fromUtf8(json)); }
    // Looks at the stored JSON itself, for keys that autoDims might not show. Text that is not a
    // JSON object gives an empty object here, so a missing key and a broken column look alike.
    QJsonObject storedDims(qint64 id) {
        return QJsonDocument::fromJson(
                   value("SELECT auto_dims_json FROM objects WHERE id = ?", {id}).toText().toUtf8())
            .object();
    }
};

} // namespace

TEST_F(ScaleRecords, calibrationBoundsAndOneRowPerObject) {
    // Arguments are a length in pixels and the same length in millimetres: 500 over 50 gives 10
    // pixels per millimetre.
    EXPECT_DOUBLE_EQ(saveCalibration(*catalog, obj, 500, 50, std::nullopt, "segment", true).pxPerMm, 10);
    // The limits are themselves allowed: 1 over 10 is the lowest scale, 0.1, and 10000 over 1 the
    // highest on the next line. A length of 10.000001 mm falls just under 0.1 and is refused.
    EXPECT_NO_THROW(saveCalibration(*catalog, obj, 1, 10, std::nullopt, "segment", true));
    EXPECT_NO_THROW(saveCalibration(*catalog, obj, 10000, 1, std::nullopt, "segment", true));
    try {
        saveCalibration(*catalog, obj, 1, 10.000001, std::nullopt, "segment", true);
        FAIL();
    } catch (const MeasureError& error) {
        EXPECT_EQ(error.kind(), MeasureError::Case::implausibleScale);
    }
    // A zero length is a fault in the geometry and not an implausible scale, so it has an error
    // type of its own.
    EXPECT_THROW(saveCalibration(*catalog, obj, 0, 10, std::nullopt, "segment", true), GeometryError);
    const std::vector<Point> line{{0, 0}, {200, 0}};
    // Saving again replaces the object's calibration, so one row remains after all the saves
    // above, and it carries the reference line of this last one.
    saveCalibration(*catalog, obj, 200, 20, line, "segment", true);
    EXPECT_EQ(value("SELECT count(*) FROM calibrations WHERE object_id = ?", {obj}).toInt(), 1);
    EXPECT_EQ(calibration(*catalog, obj)->refCoords, line);
}

TEST_F(ScaleRecords, restoreWithoutACalibrationClearsAndMeasurementsTurnToPixels) {
    saveCalibration(*catalog, obj, 100, 10, std::nullopt, "segment", true);
    // A linear measurement adds up its segments: 100 px from (0, 0) to (60, 80), then 80 px down
    // to (60, 0). That is 180 px, or 18 mm at 10 pixels per millimetre.
    const MeasurementRow length = saveMeasurement(*catalog, obj, "linear", {{0, 0}, {60, 80}, {60, 0}});
    EXPECT_DOUBLE_EQ(length.value, 18);
    EXPECT_EQ(length.unit, "mm");
    const MeasurementRow area =
        saveMeasurement(*catalog, obj, "area", {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    // Areas divide by the scale twice: 10000 square pixels over 10 × 10 give 100 square
    // millimetres.
    EXPECT_DOUBLE_EQ(area.value, 100);
    const MeasurementRow angle = saveMeasurement(*catalog, obj, "angle", {{10, 0}, {0, 0}, {0, 10}});
    // Restoring "no calibration" removes the row and recalculates the stored measurements, so none
    // keeps a millimetre value whose scale is gone. The length returns to 180 px and the area to
    // 10000 px², while the angle stays at 90.
    restoreCalibration(*catalog, obj, std::nullopt);
    EXPECT_FALSE(calibration(*catalog, obj));
    const auto rows = measurements(*catalog, obj);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, angle.id) << "newest first, by id within one second";
    EXPECT_DOUBLE_EQ(rows[0].value, 90);
    EXPECT_EQ(rows[1].unit, QString::fromUtf8("px²"));
    EXPECT_DOUBLE_EQ(rows[1].value, 10000);
    EXPECT_EQ(rows[2].unit, "px");
    EXPECT_DOUBLE_EQ(rows[2].value, 180);
}

TEST_F(ScaleRecords, measurementsNeedAScaleAndAnObject) {
    // A length needs a scale when it is first saved, even though an existing one may fall back to
    // pixels. An angle does not depend on scale and is accepted without one.
    EXPECT_THROW(saveMeasurement(*catalog, obj, "linear", {{0, 0}, {10, 0}}), std::exception);
    EXPECT_EQ(saveMeasurement(*catalog, obj, "angle", {{10, 0}, {0, 0}, {0, 10}}).unit,
              QString::fromUtf8("°"));
    try {
        // An angle is used so that the missing scale cannot be the reason for the refusal; what
        // remains is the unknown object.
        saveMeasurement(*catalog, 999, "angle", {{10, 0}, {0, 0}, {0, 10}});
        FAIL();
    } catch (const MeasureError& error) {
        EXPECT_EQ(error.kind(), MeasureError::Case::noSuchObject);
    }
}

// A drawing's X and Y extent: along the board's axes when there is one, on the object's plane.
TEST_F(ScaleRecords, extentsFollowTheSameScaleAsTheValue) {
    const std::vector<Point> vertical = {{5, 0}, {5, 50}};
    // The members are the board's homography, the pixels per millimetre and the object factor.
    // Here 50 px at 10 per millimetre give 5 mm upwards and 0 across.
    EXPECT_EQ((PlaneScale{std::nullopt, 10, 1}.extentMm(vertical)), (std::pair<double, double>(0, 5)));
    EXPECT_FALSE(PlaneScale{}.extentMm(vertical)) << "no scale";
    // The homography makes a pixel half a millimetre, so 100 px are 50 mm, and the factor 0.9
    // brings them to 45. The 40 px upwards become 20 and then 18. Using the calibration would have
    // given 9 and 3.6.
    const PlaneScale onBoard{Homography{0.5, 0, 0, 0, 0.5, 0, 0, 0, 1}, 10, 0.9};
    const auto extent = onBoard.extentMm({{0, 0}, {100, 40}});
    ASSERT_TRUE(extent);
    EXPECT_NEAR(extent->first, 45, 1e-9) << "the board wins over the calibration; the factor applies";
    EXPECT_NEAR(extent->second, 18, 1e-9);
    EXPECT_NEAR(*onBoard.shown("linear", {{0, 0}, {100, 0}}), 45, 1e-9);
}

TEST_F(ScaleRecords, boardHomographyWinsOverTheCalibrationUnlessItIsIncomplete) {
    calibrate(obj, 10);
    setColumn(obj, "is_metric", 1);
    // Through the board 100 px measure 50 mm, through the calibration 10 mm, so the value shows
    // which of the two was used.
    setColumn(obj, "rectify_json", R"({"homography":[0.5,0,0,0,0.5,0,0,0,1]})");
    EXPECT_DOUBLE_EQ(saveMeasurement(*catalog, obj, "linear", {{0, 0}, {100, 0}}).value, 50);
    // A homography has nine numbers and this one has eight. It is ignored as a whole, and the
    // calibration takes over: 100 px over 10 give 10 mm.
    setColumn(obj, "rectify_json", R"({"homography":[0.5,0,0,0,0.5,0,0,0]})");
    EXPECT_DOUBLE_EQ(saveMeasurement(*catalog, obj, "linear", {{0, 0}, {100, 0}}).value, 10);
}

TEST_F(ScaleRecords, scaleInfoBoxesAndTrash) {
    calibrate(obj, 4);
    // The position is left out, and x must then read as 0. The size still follows from width and
    // height: 40 and 20 px at 4 per millimetre are 10 by 5 mm.
    box(obj, R"({"bbox":{"w":40,"h":20}})");
    const qint64 flat = addObject("flat.jpg");
    // A box with no width does not count as a box, nor does unreadable text. Both objects stay in
    // the result all the same, whereas the trashed one is missing from it.
    box(flat, R"({"bbox":{"x":1,"y":1,"w":0,"h":20}})");
    const qint64 broken = addObject("broken.jpg");
    box(broken, "not json");
    const qint64 gone = addObject("gone.jpg");
    trash(gone);
    const auto info = scaleInfo(*catalog);
    EXPECT_EQ(info.at(obj).boxX, 0.0);
    EXPECT_EQ(info.at(obj).sizeMm(), (std::pair<double, double>(10, 5)));
    EXPECT_FALSE(info.at(flat).hasBox());
    EXPECT_FALSE(info.at(broken).hasBox());
    EXPECT_FALSE(info.count(gone));
}

// Each object's latest calibration decides (an invalid or zero latest one gives no scale, however
// good an older one), its first preview by id is the one shown, and calibrations and previews of
// other or trashed objects never cross over.
TEST_F(ScaleRecords, scaleInfoTakesTheLatestCalibrationAndTheFirstPreview) {
    const qint64 newerInvalid = addObject("newer-invalid.jpg");
    const qint64 zero = addObject("zero.jpg");
    const qint64 bare = addObject("bare.jpg");
    const qint64 gone = addObject("gone.jpg");
    // Entered out of date order on purpose: the March calibration, 5, must win, although 4 was
    // inserted last.
    calibrate(obj, 3, true, "2024-01-01 00:00:00");
    calibrate(obj, 5, true, "2024-03-01 00:00:00");
    calibrate(obj, 4, true, "2024-02-01 00:00:00");
    calibrate(newerInvalid, 6, true, "2024-01-01 00:00:00");
    // The newer calibration is invalid and hides the valid older one. Falling back to 6 would
    // bring back a scale that has since been superseded.
    calibrate(newerInvalid, 7, false, "2024-05-01 00:00:00");
    calibrate(zero, 0, true);
    calibrate(gone, 9, true);
    trash(gone);
    for (const auto& [id, path] :
         std::vector<std::pair<qint64, QString>>{{zero, "derivatives/zero-first.jpg"},
                                                 {obj, "derivatives/obj-first.jpg"},
                                                 {zero, "derivatives/zero-second.jpg"},
                                                 {obj, "derivatives/obj-second.jpg"},
                                                 {gone, "derivatives/gone.jpg"}})
        sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', ?)", {id, path});
    // A thumbnail is a derivative too, but not a preview, so this object must show no preview
    // path.
    sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'thumb', 'derivatives/bare-thumb.jpg')",
        {bare});
    box(obj, R"({"bbox":{"x":2,"y":3,"w":40,"h":20},"imgW":400,"imgH":300})");

    const auto info = scaleInfo(*catalog);
    // Four live objects: the trashed one is absent, though it has both a calibration and a
    // preview.
    ASSERT_EQ(info.size(), 4u);
    EXPECT_EQ(info.at(obj),
              (ScaleInfo{5.0, 2.0, 3.0, 40.0, 20.0, 400.0, 300.0, "derivatives/obj-first.jpg"}));
    EXPECT_EQ(info.at(newerInvalid), ScaleInfo{});
    // A scale of zero is treated as none, as sizes are divided by it. The object's preview is
    // unaffected.
    EXPECT_EQ(info.at(zero).pxPerMm, std::nullopt);
    EXPECT_EQ(info.at(zero).previewPath, "derivatives/zero-first.jpg");
    EXPECT_EQ(info.at(bare), ScaleInfo{});
}

// The previews are read beside the objects in id order: a trashed object's previews, an object
// without one and an object with several between the others must not shift a preview onto the
// wrong object, and every live object is found by its id, none by another.
TEST_F(ScaleRecords, scaleInfoPairsEachObjectWithItsOwnFirstPreviewAmongGapsAndTrash) {
    const qint64 trashed = addObject("trashed.jpg");
    const qint64 without = addObject("without.jpg");
    const qint64 several = addObject("several.jpg");
    const qint64 last = addObject("last.jpg");
    // By id the trashed object comes second, before one without a preview and one with two, so a
    // reader that walks both lists in step has to skip preview rows as well as objects.
    trash(trashed);
    // The rows are inserted in a different order from the objects, so matching by position would
    // give wrong pairs.
    for (const auto& [id, path] :
         std::vector<std::pair<qint64, QString>>{{last, "derivatives/last.jpg"},
                                                 {several, "derivatives/several-1.jpg"},
                                                 {trashed, "derivatives/trashed.jpg"},
                                                 {several, "derivatives/several-2.jpg"},
                                                 {obj, "derivatives/obj.jpg"}})
        sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', ?)", {id, path});

    const auto info = scaleInfo(*catalog);
    ASSERT_EQ(info.size(), 4u);
    const std::vector<std::pair<qint64, std::optional<QString>>> expected = {
        {obj, "derivatives/obj.jpg"},
        {without, std::nullopt},
        {several, "derivatives/several-1.jpg"},
        {last, "derivatives/last.jpg"},
    };
    for (const auto& [id, path] : expected) {
        ASSERT_EQ(info.count(id), 1u) << id;
        EXPECT_EQ(info.at(id).previewPath, path) << id;
    }
    // One id below all, one in the gap left by the trashed object and one above the last. count,
    // find and at must agree that each is absent, or a caller would get a neighbour's facts.
    for (const qint64 absent : {qint64(0), trashed, last + 1}) {
        EXPECT_EQ(info.count(absent), 0u) << absent;
        EXPECT_TRUE(info.find(absent) == info.end()) << absent;
        EXPECT_THROW(info.at(absent), std::out_of_range) << absent;
    }
}

TEST_F(ScaleRecords, boxesWithoutAPreviewClampAndKeepTheirShape) {
    box(obj, R"({"bbox":{"x":0,"y":0,"w":10,"h":10},"imgW":400,"imgH":300,"shape":"outline"})");
    // There is no preview to measure, so the picture size comes from the stored 400 by 300. The
    // box is moved and not cut: x goes from -10 to 0 and the width stays 50, which gives the area
    // 50 × 30 = 1500.
    auto saved = saveBox(*catalog, obj, {-10, 20, 50, 30}, std::nullopt);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->bbox, (PixelBox{0, 20, 50, 30}));
    EXPECT_EQ(saved->shape, ObjectShape::outline);
    EXPECT_TRUE(saved->manual);
    EXPECT_EQ(storedDims(obj)["areaPx"].toDouble(), 1500);
    // From x = 390 there is room for 10 of the 50 pixels, and a height of 0 is raised to 1 so that
    // the box stays one. An outline of nine points is not kept as a quad.
    saved = saveBox(*catalog, obj, {390, 290, 50, 0}, std::vector<Point>(9, Point{1, 1}));
    EXPECT_EQ(saved->bbox, (PixelBox{390, 290, 10, 1}));
    EXPECT_FALSE(storedDims(obj).contains("quad"));
    // Each corner is clamped on its own to the 400 by 300 picture: (-5, -5) becomes (0, 0) and
    // (500, 400) becomes (400, 300).
    saveBox(*catalog, obj, {0, 0, 100, 100}, std::vector<Point>{{-5, -5}, {500, 0}, {500, 400}, {0, 400}});
    EXPECT_EQ(autoDims(*catalog, obj)->quad, (std::vector<Point>{{0, 0}, {400, 0}, {400, 300}, {0, 300}}));

    const qint64 fresh = addObject("fresh.jpg");
    // No picture size is known for this object, so the far edges of the box serve as one: 10 + 30
    // = 40 wide and 20 + 40 = 60 high.
    saveBox(*catalog, fresh, {10, 20, 30, 40}, std::nullopt);
    EXPECT_EQ(storedDims(fresh)["imgW"].toDouble(), 40);
    EXPECT_EQ(storedDims(fresh)["imgH"].toDouble(), 60);
    EXPECT_EQ(repairStrayFrames(*catalog), 0) << "a catalogue without a folder has no previews";
}

TEST_F(ScaleRecords, foundBoxesAndUndo) {
    // A detected box is not marked manual, unlike one from saveBox, and it stores its area in the
    // same way: 70 × 80 = 5600.
    saveDetected(*catalog, obj, {5, 6, 70, 80}, 400, 300, std::nullopt, ObjectShape::outline);
    const auto found = autoDims(*catalog, obj);
    EXPECT_FALSE(found->manual);
    EXPECT_EQ(found->shape, ObjectShape::outline);
    EXPECT_EQ(storedDims(obj)["areaPx"].toDouble(), 5600);
    saveBox(*catalog, obj, {1, 1, 2, 2}, std::nullopt);
    // Undo has to bring back the manual flag as well as the box, or a detected box would return
    // looking like one drawn by hand.
    restoreBox(*catalog, obj, found);
    EXPECT_EQ(autoDims(*catalog, obj)->bbox, found->bbox);
    EXPECT_FALSE(autoDims(*catalog, obj)->manual);
    // If there was no box before, the column goes back to NULL and not to an empty object.
    restoreBox(*catalog, obj, std::nullopt);
    EXPECT_TRUE(value("SELECT auto_dims_json FROM objects WHERE id = ?", {obj}).isNull());
}

TEST_F(ScaleRecords, cropSquaresKeepTheRecipeAndStaleTheDevelopedPicture) {
    // Clearing a crop on an object without adjustments still writes a row: a recipe holding just
    // its version, and a note of the step in the provenance.
    setCrop(*catalog, obj, std::nullopt);
    EXPECT_EQ(value("SELECT recipe_json FROM adjustments WHERE object_id = ?", {obj}).toText(),
              R"({"version":1})");
    EXPECT_TRUE(value("SELECT provenance_json FROM adjustments WHERE object_id = ?", {obj})
                    .toText()
                    .contains("crop cleared"));
    // One derivative depends on the recipe and the other does not, which shows that the crop marks
    // just the developed picture as out of date.
    sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'adjusted', 'a.jpg'), (?, 'preview', "
        "'p.jpg')",
        {obj, obj});
    setCrop(*catalog, obj, CropSquare{10, 20, 300});
    EXPECT_EQ(crop(*catalog, obj), (CropSquare{10, 20, 300}));
    // The inner query sorts the kinds, so the joined text can be compared as a whole. The
    // developed picture's row is kept under a new kind and not deleted, and the preview is
    // untouched.
    EXPECT_EQ(
        value("SELECT group_concat(kind) FROM (SELECT kind FROM derivatives WHERE object_id = ? ORDER BY "
              "kind)",
              {obj})
            .toText(),
        "adjusted-stale,preview");
}

TEST_F(ScaleRecords, scaleBasisByReference) {
    box(obj, R"({"bbox":{"x":150,"y":50,"w":100,"h":100}})");
    // The reference line runs from (100, 100) to (300, 100) and so crosses the first box, which
    // spans 150 to 250 by 50 to 150. It counts as a measure of the object itself, and the scale
    // then holds at the outline.
    const char* line = R"([{"x":100,"y":100},{"x":300,"y":100}])";
    sql("INSERT INTO calibrations (object_id, px_per_mm, ref_type, ref_pixel_length, ref_real_mm, "
        "ref_coords_json, "
        "is_metric_valid) VALUES (?, 2, 'segment', 200, 100, ?, 1)",
        {obj, line});
    auto basis = scaleBasis(*catalog, obj);
    EXPECT_EQ(basis->method, ImageScaleMetadata::Method::calipers);
    EXPECT_EQ(basis->plane, HeightMargin::Plane::outline);
    // The same line no longer touches the box, so it is taken for a ruler lying beside the object,
    // and the scale holds on the surface the object rests on.
    box(obj, R"({"bbox":{"x":400,"y":400,"w":100,"h":100}})");
    basis = scaleBasis(*catalog, obj);
    EXPECT_EQ(basis->methodNote, "Ruler in the picture: 100 mm over 200 px");
    EXPECT_EQ(basis->plane, HeightMargin::Plane::surface);
    // The figure equals √2 / 200, as an uncertainty of one pixel at each end of the 200 px line
    // gives when the two are combined in quadrature.
    EXPECT_NEAR(basis->figure->relative, 0.00707107, 1e-8);

    // Calipers are named by the reference type here, with no reference line in question. The
    // length is written without its trailing zero, 120.5.
    sql("UPDATE calibrations SET ref_type = 'box', ref_real_mm = 120.50 WHERE object_id = ?", {obj});
    EXPECT_EQ(scaleBasis(*catalog, obj)->methodNote,
              "Calipers: the object's longest side, 120.5 mm, entered against its outline");
    sql("UPDATE calibrations SET ref_type = 'manual' WHERE object_id = ?", {obj});
    EXPECT_EQ(scaleBasis(*catalog, obj)->methodNote, "Scale set in TESSARIN (manual)");
    // With a scale set by hand nobody knows at which height it holds, so no relative margin is
    // given, which is better than a number without a basis.
    EXPECT_EQ(heightMargin(*catalog, obj)->state, HeightMargin::State::unknownPlane);
    EXPECT_FALSE(heightMargin(*catalog, obj)->relative());
    sql("UPDATE calibrations SET ref_type = 'sheet' WHERE object_id = ?", {obj});
    EXPECT_EQ(scaleBasis(*catalog, obj)->methodNote, "TESSARIN board, its markers detected in the picture");
    // A detected board names its method but carries no figure for the uncertainty.
    EXPECT_FALSE(scaleBasis(*catalog, obj)->figure);
    sql("UPDATE calibrations SET is_metric_valid = 0 WHERE object_id = ?", {obj});
    EXPECT_FALSE(scaleBasis(*catalog, obj));
    // Without a valid calibration there is no basis to describe, and the factor is a neutral 1.0,
    // so multiplying by it changes nothing.
    EXPECT_EQ(objectFactor(*catalog, obj), 1.0);
}

TEST_F(ScaleRecords, depthDistanceAndTheObjectFactor) {
    calibrate(obj, 10, true, "2024-01-01 00:00:00", "sheet");
    // The depth has a decimal comma and spaces round it and must still be read as 40. What is
    // missing then is the camera distance.
    setMetadata(*catalog, obj, "thickness_mm", " 40,0 ");
    EXPECT_EQ(heightMargin(*catalog, obj)->state, HeightMargin::State::needsDistance);
    const qint64 other = addObject("other.jpg");
    // Linking both objects to one card puts them in the same sitting, which is how sittingIDs
    // finds them.
    const qint64 card = addReferenceCard("card", {}, obj);
    setColumn(obj, "reference_card_id", card);
    setColumn(other, "reference_card_id", card);
    // With the last argument true the distance goes to the whole sitting, and the return value
    // counts the objects written. 400.4 is stored rounded to 400.
    EXPECT_EQ(setCameraDistance(*catalog, 400.4, obj, true), 2);
    EXPECT_EQ(metadataValues(*catalog, other).at("camera_distance_mm"), "400");
    EXPECT_EQ(cameraDistanceIsEstimated(*catalog, obj), false);
    // The scale is taken at the object's middle height, half of 40 mm above the surface. That is
    // 20 mm nearer to a camera 400 mm away, so the factor is 1 - 20 / 400 = 0.95.
    EXPECT_DOUBLE_EQ(objectFactor(*catalog, obj), 0.95);
    EXPECT_EQ(sittingIDs(*catalog, obj), (std::vector<qint64>{obj, other}));
    // Text with a unit is not read as a number, so the depth counts as not given. The margin then
    // asks for the depth first, although a distance is stored.
    setMetadata(*catalog, obj, "thickness_mm", "12 mm");
    EXPECT_EQ(heightMargin(*catalog, obj)->state, HeightMargin::State::needsDepth);
    EXPECT_FALSE(heightMargin(*catalog, obj)->distanceMm) << "no distance is looked for without a depth";
    // A distance of 0 removes the field, and with false this reaches the one object and not its
    // sitting, hence 1.
    EXPECT_EQ(setCameraDistance(*catalog, 0, obj, false), 1);
    EXPECT_FALSE(metadataValues(*catalog, obj).count("camera_distance_mm"));
    EXPECT_FALSE(cameraDistanceIsEstimated(*catalog, obj));

    setColumn(other, "view_of", obj);
    setColumn(other, "view_angle", "atl");
    calibrate(other, 10, true, "2024-01-01 00:00:00", "sheet");
    // A view taken at an angle is reported as such although it has a calibration and a distance of
    // its own. heroID leads from the view to the object it shows.
    EXPECT_EQ(measurementMargin(*catalog, other)->state, HeightMargin::State::angle);
    EXPECT_EQ(heroID(*catalog, other), obj);
}

TEST_F(ScaleRecords, exportRecordCarriesTheScaleToTheExportedPixels) {
    calibrate(obj, 10, true, "2024-03-04 05:06:07", "sheet");
    box(obj, R"({"bbox":{"x":100,"y":100,"w":200,"h":100},"imgW":1000,"imgH":800})");
    setSoftwareVersion(std::nullopt);
    // The geometry holds the enlargement, the exported size and the crop origin. At twice the size
    // 10 pixels per millimetre become 20, so one pixel is 0.05 mm and the box doubles to 200, 200,
    // 400, 200. Its real width stays 200 / 10 = 20 mm.
    auto record = imageScaleMetadata(*catalog, obj, ScaleGeometry{2, 2000, 1600, {0, 0}});
    ASSERT_TRUE(record);
    EXPECT_DOUBLE_EQ(record->scale, 0.05);
    EXPECT_EQ(record->method, ImageScaleMetadata::Method::target);
    EXPECT_EQ(record->measuredAt, "2024-03-04");
    EXPECT_EQ(record->software, "TESSARIN");
    EXPECT_EQ(record->objectBox, (std::vector<qint64>{200, 200, 400, 200}));
    EXPECT_DOUBLE_EQ(*record->objectWidthMm, 20);
    EXPECT_TRUE(record->methodNote->endsWith("its depth was not given")) << record->methodNote->toStdString();

    // The exported box ends at 200 + 400 = 600, one more than this width of 599. A box that does
    // not fit is left out and not trimmed, as a trimmed one would no longer match the object's
    // size.
    record = imageScaleMetadata(*catalog, obj, ScaleGeometry{2, 599, 1600, {0, 0}});
    EXPECT_FALSE(record->objectBox) << "the box reaches one pixel past the right edge";
    record = imageScaleMetadata(*catalog, obj, ScaleGeometry{2, 2000, 1600, {250, 0}});
    EXPECT_FALSE(record->objectBox) << "a crop origin right of the box";

    setMetadata(*catalog, obj, "thickness_mm", "40");
    setMetadata(*catalog, obj, "camera_distance_mm", "400");
    record = imageScaleMetadata(*catalog, obj, ScaleGeometry{2, 2000, 1600, {0, 0}});
    // The depth factor of 0.95 applies to the exported scale as well, 0.05 × 0.95 = 0.0475, and
    // the plane text says so in words.
    EXPECT_DOUBLE_EQ(record->scale, 0.0475);
    EXPECT_EQ(record->plane,
              "The object's middle height: the surface it rests on, corrected for its depth of 40 mm "
              "seen from about 400 mm");
    // An enlargement of 0 has no scale that could be stated, so there is no record. An invalid
    // calibration, below, has the same result.
    EXPECT_FALSE(imageScaleMetadata(*catalog, obj, ScaleGeometry{0, 2000, 1600, {0, 0}}));
    sql("UPDATE calibrations SET is_metric_valid = 0");
    EXPECT_FALSE(imageScaleMetadata(*catalog, obj, ScaleGeometry{2, 2000, 1600, {0, 0}}));
}

// The at-scale read takes each card's facts from the same rows as the card: for every query, in
// whatever order its cards come, each card's facts are the ones read alone, and no other object has
// any (an angle view, a card the query leaves out). Trashing an object takes its facts away;
// restoring it brings the same ones back.
TEST_F(ScaleRecords, cardsAtScaleCarryEachCardsOwnFactsWhateverTheQuery) {
    const qint64 amphora = addObject("amphora.jpg", "2024-03-01 00:00:00");
    const qint64 textual = addObject("textual.jpg", "2023-01-01 00:00:00");
    const qint64 broken = addObject("broken.jpg", "2024-02-01 00:00:00");
    const qint64 view = addObject("amphora-side.jpg");
    const qint64 flat = addObject("flat.jpg", "2024-04-01 00:00:00");
    setColumn(view, "view_of", amphora);
    calibrate(obj, 4);
    calibrate(amphora, 8.5);
    calibrate(textual, 2, false);
    box(obj, R"({"bbox":{"x":2,"y":3,"w":40,"h":20},"imgW":400,"imgH":300})");
    // The long decimal width shows that numbers arrive at full double precision, not rounded on
    // the way through the JSON.
    box(amphora, R"({"bbox":{"x":1.25,"y":0.5,"w":812.3456789012345,"h":500},"imgW":2000,"imgH":1333})");
    // Numbers stored as text are accepted, with spaces round them too. A word where a number
    // belongs reads as 0, while a key that is missing altogether stays absent, as imgW and imgH
    // show.
    box(textual, R"({"bbox":{"x":"7","y":" 8 ","w":"80","h":"60"},"imgW":"wide"})");
    box(broken, "not json");
    box(flat, R"({"bbox":{"x":1,"y":1,"w":0,"h":20}})");
    box(view, R"({"bbox":{"w":10,"h":10}})");
    setColumn(amphora, "rating", 4);
    setColumn(flat, "rating", 3);
    for (const auto& [id, path] :
         std::vector<std::pair<qint64, QString>>{{amphora, "derivatives/amphora-1.jpg"},
                                                 {obj, "derivatives/sherd.jpg"},
                                                 {amphora, "derivatives/amphora-2.jpg"},
                                                 {view, "derivatives/side.jpg"}})
        sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', ?)", {id, path});

    using O = CardQuery::Order;
    const std::vector<std::pair<const char*, CardQuery>> queries = {
        {"newest first", cardQuery(O::newest)},
        {"oldest first", cardQuery(O::oldest)},
        {"by name", cardQuery(O::name)},
        {"by rating", cardQuery(O::rating)},
        {"by width", cardQuery(O::width)},
        {"a search", cardQuery(O::newest, "amphora")},
        {"rated 3 and up", cardQuery(O::name, {}, 3)},
    };
    const auto expectOwnFacts = [this](const char* what, const CardQuery& q) {
        // The facts are read afresh on each call, so the same check still holds after an object
        // has been trashed.
        const ScaleFacts alone = scaleInfo(*catalog);
        const CardsAtScale read = cardsAtScale(*catalog, q);
        EXPECT_EQ(read.cards, cards(*catalog, q)) << what;
        // Equal sizes, together with the lookups below, mean that each card has facts and that
        // nothing else does.
        EXPECT_EQ(read.scale.size(), read.cards.size()) << what;
        for (const ObjectCard& card : read.cards) {
            // Must stop here if the facts are missing, because at would throw. Being inside a
            // lambda, it ends just this check and the calling test goes on.
            ASSERT_EQ(read.scale.count(card.id), 1u) << what << " " << card.id;
            EXPECT_EQ(read.scale.at(card.id), alone.at(card.id)) << what << " " << card.id;
        }
    };
    for (const auto& [what, q] : queries)
        expectOwnFacts(what, q);

    const ScaleFacts all = cardsAtScale(*catalog, CardQuery()).scale;
    EXPECT_EQ(all.at(amphora), (ScaleInfo{8.5, 1.25, 0.5, 812.3456789012345, 500.0, 2000.0, 1333.0,
                                          "derivatives/amphora-1.jpg"}));
    EXPECT_EQ(all.at(textual),
              (ScaleInfo{std::nullopt, 7.0, 8.0, 80.0, 60.0, 0.0, std::nullopt, std::nullopt}));
    EXPECT_FALSE(all.at(broken).hasBox());
    EXPECT_FALSE(all.at(flat).hasBox());
    // The view has a box and a preview, yet it is no card of its own, so it has no facts in this
    // read.
    EXPECT_EQ(all.count(view), 0u);
    EXPECT_EQ(cardsAtScale(*catalog, cardQuery(O::newest, "amphora")).scale.count(obj), 0u);

    trash(amphora);
    EXPECT_EQ(cardsAtScale(*catalog, CardQuery()).scale.count(amphora), 0u);
    expectOwnFacts("after a trashing", CardQuery());
    // Clearing deleted_at is all that restoring takes: calibration, box and preview stayed in
    // place, and the whole map must equal the one read before.
    setColumn(amphora, "deleted_at", SqlValue());
    EXPECT_EQ(cardsAtScale(*catalog, CardQuery()).scale, all);
}

// The facts of objects asked for by id: the live ones among them, angle views included.
TEST_F(ScaleRecords, scaleInfoOfChosenObjectsHoldsTheLiveOnesAskedFor) {
    const qint64 view = addObject("side.jpg");
    const qint64 other = addObject("other.jpg");
    const qint64 gone = addObject("gone.jpg");
    setColumn(view, "view_of", obj);
    trash(gone);
    calibrate(view, 3);
    // The ids are passed out of order and with a trashed one among them. The view is included
    // because it was asked for by id, unlike in cardsAtScale.
    const ScaleFacts chosen = scaleInfo(*catalog, std::vector<qint64>{gone, view, obj});
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen.at(view).pxPerMm, 3.0);
    EXPECT_EQ(chosen.at(obj), scaleInfo(*catalog).at(obj));
    EXPECT_EQ(chosen.count(other), 0u);
    // An empty list means no objects; it must not be taken as "no restriction" and return them
    // all.
    EXPECT_TRUE(scaleInfo(*catalog, std::vector<qint64>{}).empty());
}
