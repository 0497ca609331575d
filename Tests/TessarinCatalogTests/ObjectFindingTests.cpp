/*
 * Checks the path from an imported photograph to a measured object: references give a scale, the
 * search finds the object's box, and sizes, histograms and true-scale pictures are derived from
 * both. Most photographs are drawn from a described scene, so their homographies and outlines
 * serve as the truth for the results. Tests import the picture, run the board detection or the
 * object search, and read the stored box back from the catalogue. Others put a box, calibration or
 * crop in place themselves, to check what a search keeps, clears or renews and what sizes follow.
 */
#include "TessarinCatalog/Scale/ObjectFinding.h"

#include "PhotoLibraryFixture.h"
#include "Pictures/MarkerRendering.h"
#include "Pictures/SyntheticPhotographs.h"
#include "TessarinCatalog/ObjectPictures/ObjectHistogram.h"
#include "TessarinCatalog/Scale/BoardCalibration.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/CropSquares.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCatalog/Scale/ObjectBox.h"
#include "TessarinCatalog/Scale/PrintSize.h"
#include "TessarinCatalog/Scale/ScaleInfo.h"
#include "TessarinCatalog/Scale/TrueScale.h"
#include "TessarinCore/Capture/CaptureProtocol/LibraryRequests.h"
#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Geometry/Outline.h"
#include "TessarinCore/Picture/CropSquare.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"
#include "TessarinCore/Picture/StopFlag.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPolygonF>
#include <cmath>

using namespace tessarin;
using namespace tessarin::test;

namespace {

// Holds the ways of bringing drawn pictures into the library and the geometry for judging a found
// box. The helpers write PNG, which loses nothing, so the drawn pixels reach the import unchanged.
class ObjectFinding : public PhotoLibrary {
protected:
    // A grey photograph written as PNG and imported; its preview has the photograph's size.
    qint64 importGrey(const QString& name, const GrayImage& picture) {
        std::vector<std::uint8_t> rgb;
        for (std::uint8_t g : picture.pixels)
            rgb.insert(rgb.end(), {g, g, g});
        const QString path = photos + "/" + name;
        writePicture(Picture::fromSrgb8(picture.width, picture.height, rgb.data()), path,
                     PictureFileType::png);
        return importOne(path);
    }

    // A plain light ground with a dark 300 × 200 pixel object at (200, 150), 1200 × 800 pixels.
    qint64 importPlain(const QString& name, unsigned seed = 3) {
        Scene scene;
        // The transform below is the identity, so the scene's units are picture pixels and the
        // found box can be compared with these numbers directly.
        scene.covers.push_back({200, 150, 300, 200, 70});
        return importGrey(name, photograph(scene, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 1200, 800, {0, 2, seed}));
    }

    // A synthetic colour photograph written as PNG and imported.
    qint64 importPhotograph(const QString& name, const Synthetic::Photograph& photo) {
        const QImage rgb = photo.image.convertToFormat(QImage::Format_RGB888);
        std::vector<std::uint8_t> bytes;
        // QImage pads its rows to a multiple of four bytes. Copying just 3 × width bytes of each
        // row gives the packed buffer that the picture is made from; with the padding left in,
        // rows would shift.
        for (int y = 0; y < rgb.height(); ++y)
            bytes.insert(bytes.end(), rgb.constScanLine(y), rgb.constScanLine(y) + 3 * rgb.width());
        const QString path = photos + "/" + name;
        writePicture(Picture::fromSrgb8(rgb.width(), rgb.height(), bytes.data()), path, PictureFileType::png);
        return importOne(path);
    }

    // The box round the points, in the points' own pixels.
    static QRectF boxOf(const std::vector<Point>& points) {
        const PixelBox b = PixelBox::extentOf(points);
        return QRectF(b.x, b.y, b.w, b.h);
    }

    // Intersection over union of two boxes.
    static double overlap(const QRectF& a, const QRectF& b) {
        const QRectF both = a.intersected(b);
        const double inter = both.isEmpty() ? 0 : both.width() * both.height();
        // Equal boxes give 1 and separate ones 0. Two 10 × 10 boxes that lie 5 apart share 50 of
        // 150, about 0.33. At least one box must have an area, or this divides by zero.
        return inter / (a.width() * a.height() + b.width() * b.height() - inter);
    }

    // The mean luma of the photograph's pixels inside the outline, as the histogram weighs them.
    static double meanLuma(const QImage& image, const std::vector<Point>& outline) {
        QPolygonF polygon;
        for (const Point& p : outline)
            polygon << QPointF(p.x, p.y);
        // Cutting the box to the image keeps the reads below inside it. The last row and column of
        // a QRect belong to it, hence the <= in the loops.
        const QRect around = polygon.boundingRect().toAlignedRect() & image.rect();
        double sum = 0;
        int count = 0;
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = around.left(); x <= around.right(); ++x)
                if (polygon.containsPoint(QPointF(x + 0.5, y + 0.5), Qt::OddEvenFill)) {
                    const QRgb c = image.pixel(x, y);
                    sum += Histogram::lumaOf(qRed(c), qGreen(c), qBlue(c));
                    ++count;
                }
        return count > 0 ? sum / count : 0;
    }

    // Reads the stored JSON itself, so a test sees the keys as they were written; an object
    // without a box gives an empty JSON object.
    QJsonObject dims(qint64 id) {
        return QJsonDocument::fromJson(text("SELECT auto_dims_json FROM objects WHERE id = ?", {id}).toUtf8())
            .object();
    }
};

} // namespace

TEST_F(ObjectFinding, anObjectOnABoardIsMeasuredWithinHalfAPercent) {
    constexpr int width = 1100, height = 1600;
    Scene scene = Scene::board(SheetModel::PMINI);
    // The covered area is 26 × 64 in the board's millimetres. The longer side is reported as the
    // length, whichever way it lies.
    scene.covers.push_back({37, 43, 26, 64, 80});
    const Homography toPlane = cameraToPlane({50, 75}, 10.0, width, height, 6, 0.00004, 0.00002);
    const qint64 id = importGrey("board.png", photograph(scene, toPlane, width, height, {0.6, 2, 5}));
    // The board has to be stored first: the search takes its windows and its millimetres from it.
    ASSERT_TRUE(std::holds_alternative<RectifyRecipe>(detectBoard(*library, id, std::nullopt)));
    EXPECT_FALSE(boardWindows(*library, id, derivative(id, "preview")).empty());
    EXPECT_FALSE(matteWindows(*library, id).empty());

    const std::optional<AutoDims> found = detectObject(*library, id, ObjectShape::box);
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->manual);
    ASSERT_TRUE(found->quad);
    EXPECT_EQ(found->quad->size(), 4u);
    ASSERT_TRUE(found->lengthMm && found->breadthMm);
    // Half a percent allows 0.32 mm on the length and, below, 0.13 mm on the breadth.
    EXPECT_NEAR(*found->lengthMm, 64, 0.005 * 64) << found->lengthMm.value();
    EXPECT_NEAR(*found->breadthMm, 26, 0.005 * 26) << found->breadthMm.value();

    const std::optional<AutoDims> outline = detectObject(*library, id, ObjectShape::outline);
    ASSERT_TRUE(outline && outline->quad);
    // For an outline the same field holds the corners of the shape, at most eight, instead of a
    // box's four.
    EXPECT_LE(outline->quad->size(), 8u);
    EXPECT_EQ(outline->shape, ObjectShape::outline);
}

// Every photograph of the set, through what a user does: Detect board where there are references,
// the object found where there are none. The object's longest side is within 2 % of the truth, its
// box is never a reference, the Sort inspector's object histogram counts the object's own pixels and
// the Width sort's lineup draws the object's box at the object's true scale; a photograph without an
// object keeps no box.
TEST_F(ObjectFinding, everyPhotographOfTheSetGivesTheObject) {
    const std::vector<Synthetic::Photograph>& photos = Synthetic::standardPhotographs();
    for (size_t k = 0; k < photos.size(); ++k) {
        // The photographs and the shots are two lists in the same order, so one index serves both.
        const Synthetic::Shot& shot = Synthetic::standardSet()[k];
        const Synthetic::Photograph& photo = photos[k];
        SCOPED_TRACE(shot.name.toStdString());
        const qint64 id = importPhotograph(QStringLiteral("shot-%1.png").arg(k), photo);
        if (shot.board || !shot.tiles.empty())
            ASSERT_TRUE(std::holds_alternative<RectifyRecipe>(detectBoard(*library, id, std::nullopt)));
        else
            detectObject(*library, id, std::nullopt);
        const std::optional<AutoDims> found = autoDims(catalog, id);
        const std::optional<Histogram> histogram = objectHistogram(*library, id, true);
        // A histogram is there with or without an object; objectOnly tells whether it counts the
        // object or the whole frame.
        ASSERT_TRUE(histogram);
        if (!shot.withObject) {
            EXPECT_FALSE(found) << "a box where there is no object";
            EXPECT_FALSE(histogram->objectOnly) << "the histogram says it counted the frame";
            continue;
        }
        ASSERT_TRUE(found);
        // The box is in preview pixels while the true homographies are in photograph pixels. Equal
        // widths let the checks below use one for the other without scaling.
        EXPECT_EQ(found->imgW, photo.image.width()) << "the preview is the photograph itself";

        // The found corners go through the camera's true homography, so this length judges the
        // outline alone. The length that the board gave is checked separately, as it also carries
        // the error of the calibration.
        const std::vector<Point> onPlane = Geometry::applyHomographyAll(photo.toPlane, found->corners());
        const double length = Outline::size(onPlane)->length;
        std::printf("%-50s %7.2f mm (board %7.2f) for %7.2f: %+6.2f %%\n", qPrintable(shot.name), length,
                    found->lengthMm.value_or(0), photo.lengthMm,
                    100 * (length - photo.lengthMm) / photo.lengthMm);
        EXPECT_NEAR(length, photo.lengthMm, 0.02 * photo.lengthMm);
        if (shot.board || !shot.tiles.empty()) {
            ASSERT_TRUE(found->lengthMm);
            EXPECT_NEAR(*found->lengthMm, photo.lengthMm, 0.02 * photo.lengthMm) << "as the board reads it";
        }

        const QRectF box(found->bbox.x, found->bbox.y, found->bbox.w, found->bbox.h);
        // Markers, tile papers, chart and board are gathered into one list, so that the box can be
        // held against each reference in the picture.
        std::vector<std::array<Point, 4>> references = photo.markersPx;
        references.insert(references.end(), photo.tilePapersPx.begin(), photo.tilePapersPx.end());
        if (photo.chartPx)
            references.push_back(*photo.chartPx);
        if (photo.boardPx)
            references.push_back(*photo.boardPx);
        for (const auto& reference : references)
            EXPECT_LT(overlap(box, boxOf({reference.begin(), reference.end()})), 0.3)
                << "the box is a reference";

        const QRectF truth = boxOf(Geometry::applyHomographyAll(photo.toPicture, photo.outlineMm));
        // The truth is the upright box round the projected outline, as the found box is upright
        // too.
        EXPECT_GT(overlap(box, truth), 0.85) << "the found box against the object's own";
        const ScaleInfo lineup = scaleInfo(catalog).at(id);
        ASSERT_TRUE(lineup.hasBox());
        EXPECT_EQ(QRectF(*lineup.boxX, *lineup.boxY, *lineup.boxW, *lineup.boxH), box) << "the lineup's box";
        if (shot.board || !shot.tiles.empty()) {
            ASSERT_TRUE(lineup.pxPerMm);
            EXPECT_NEAR(*lineup.pxPerMm,
                        Geometry::pxPerMmFromHomography(photo.toPlane, {box.center().x(), box.center().y()}),
                        0.01 * *lineup.pxPerMm)
                << "the lineup draws the object at its true scale";
        }

        EXPECT_TRUE(histogram->objectOnly);
        const double objectLuma =
            meanLuma(photo.image, Geometry::applyHomographyAll(photo.toPicture, photo.outlineMm));
        std::printf("%50s histogram mean %6.1f, object %6.1f\n", "", histogram->meanLuma(), objectLuma);
        // The means are luma levels out of 255, so 10 leaves room for pixels along the edge but
        // not for counting a large part of the ground.
        EXPECT_NEAR(histogram->meanLuma(), objectLuma, 10) << "the histogram counts the object";
    }
}

// Where nothing but the references lies, no box is stored, and a box found earlier is cleared.
TEST_F(ObjectFinding, noObjectLeavesNoBox) {
    const qint64 id =
        importPhotograph(QStringLiteral("empty.png"), Synthetic::take(Synthetic::standardSet()[10]));
    // A found box from an earlier search is put in place by hand. Marked as not manual, it has to
    // go when the new search finds nothing.
    execute("UPDATE objects SET auto_dims_json = ? WHERE id = ?",
            {R"({"bbox":{"x":1,"y":1,"w":900,"h":700},"imgW":1200,"imgH":800,"manual":false})", id});
    EXPECT_FALSE(detectObject(*library, id, std::nullopt));
    EXPECT_FALSE(autoDims(catalog, id));

    execute("UPDATE objects SET auto_dims_json = ? WHERE id = ?",
            {R"({"bbox":{"x":100,"y":100,"w":90,"h":70},"imgW":1200,"imgH":800,"manual":true})", id});
    // The result tells what this search found, not what is stored: it is empty although the manual
    // box remains.
    EXPECT_FALSE(detectObject(*library, id, std::nullopt));
    EXPECT_TRUE(autoDims(catalog, id)) << "a box drawn by hand stays";
}

// A search that fails (here on a stored board whose plane lies far beyond the picture, its frame too
// wide to draw) is reported as an error, and the box found before stays: nothing was read of the
// ground.
TEST_F(ObjectFinding, aFailedSearchIsAnErrorAndKeepsTheFoundBox) {
    const qint64 id = importPlain("plain.png");
    // Each pixel covers 1 / 5000 of a unit on the plane, so the 1200 pixels of the picture span
    // only 0.24 of a unit.
    const Homography farBeyond{1.0 / 5000, 0, 0, 0, 1.0 / 5000, 0, 0, 0, 1};
    applyBoard(catalog, id,
               RectifyRecipe(farBeyond, QStringLiteral("P40"), std::nullopt, QStringLiteral("nominal"),
                             {4, 5, 6, 7}, 0.5, 1, 5000));
    execute("UPDATE objects SET auto_dims_json = ? WHERE id = ?",
            {R"({"bbox":{"x":190,"y":140,"w":320,"h":220},"imgW":1200,"imgH":800,"manual":false})", id});
    // The failure has to come out as an exception: an empty result would mean that no object was
    // found, and that clears a found box.
    EXPECT_THROW(detectObject(*library, id, std::nullopt), SubjectBox::SearchError);
    const std::optional<AutoDims> kept = autoDims(catalog, id);
    ASSERT_TRUE(kept) << "the found box is kept";
    EXPECT_EQ(kept->bbox, (PixelBox{190, 140, 320, 220}));
}

// A search stopped at any of its stages ends there and writes nothing: the box found earlier stays,
// on a picture with an object as on one without, where the full search would change or clear it.
TEST_F(ObjectFinding, aSearchStoppedAtAnyStageWritesNothing) {
    const QString earlier = R"({"bbox":{"x":1,"y":1,"w":90,"h":70},"imgW":1200,"imgH":800,"manual":false})";
    const std::vector<qint64> objects{
        importPlain("plain.png"),
        importPhotograph(QStringLiteral("empty.png"), Synthetic::take(Synthetic::standardSet()[10]))};
    for (const qint64 id : objects) {
        SCOPED_TRACE(id);
        int stages = 0;
        // Each round stops the search one question later. If it asks four times, rounds 0 to 3 are
        // stopped and round 4 runs to its end, so the loop leaves with stages at 5.
        for (bool finished = false; !finished; ++stages) {
            SCOPED_TRACE(stages);
            // The earlier box is written again for each round, so every stop is judged from the
            // same start.
            execute("UPDATE objects SET auto_dims_json = ? WHERE id = ?", {earlier, id});
            int asked = 0;
            try {
                // The answer is yes at one question only. A search that went on after it would ask
                // again, and the count below would come out too high.
                detectObject(*library, id, std::nullopt, [&] { return asked++ == stages; });
                finished = true;
            } catch (const CancellationError&) {
                EXPECT_EQ(asked, stages + 1) << "it ends at the first stop";
                const std::optional<AutoDims> kept = autoDims(catalog, id);
                ASSERT_TRUE(kept);
                EXPECT_EQ(kept->bbox, (PixelBox{1, 1, 90, 70}));
            }
        }
        // The round that finishes is counted as well, so 5 stands for at least four questions
        // during one search.
        EXPECT_GE(stages, 5) << "it is asked between its stages";
        const std::optional<AutoDims> after = autoDims(catalog, id);
        // On the plain picture the new box differs from the earlier one, and on the empty picture
        // there is none; either shows that only a finished search writes.
        EXPECT_TRUE(!after || after->bbox != (PixelBox{1, 1, 90, 70})) << "the whole search renews the box";
    }
}

// The object histogram of a nail beside two tiles is the nail's, not the tiles' white paper.
TEST_F(ObjectFinding, theObjectHistogramIsTheObjects) {
    const qint64 id =
        importPhotograph(QStringLiteral("nail.png"), Synthetic::take(Synthetic::standardSet()[1]));
    const std::optional<Histogram> object = objectHistogram(*library, id, true);
    ASSERT_TRUE(object);
    ASSERT_TRUE(object->objectOnly);
    int bright = 0;
    // Levels from 180 up stand for the paper here. Even a small strip of it in the count would
    // pass the limit of 2% of the counted pixels.
    for (size_t level = 180; level < 256; ++level)
        bright += object->luma[level];
    EXPECT_LT(bright, 0.02 * object->counted) << "no white paper in the nail's histogram";
}

// The silhouettes are cut round the found box: finding it again lets go of them, board or none.
TEST_F(ObjectFinding, withoutABoardTheWholePictureIsSearchedAndCutOutsAreMadeAgain) {
    const qint64 id = importPlain("plain.png");
    // Only the row matters here; it is counted at the end, and the file it names is not made.
    execute("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'silhouette', 'derivatives/cut.png')",
            {id});
    EXPECT_TRUE(boardWindows(*library, id, derivative(id, "preview")).empty());
    EXPECT_TRUE(matteWindows(*library, id).empty());
    // With objects taken as lying straight and no shape asked for, the search gives an upright
    // box, which bbox holds completely.
    library->setObjectsLieStraight(true);
    const std::optional<AutoDims> found = detectObject(*library, id, std::nullopt);
    ASSERT_TRUE(found);
    // The drawn object comes back to the pixel.
    EXPECT_EQ(found->bbox, (PixelBox{200, 150, 300, 200}));
    EXPECT_FALSE(found->quad) << "an upright box without a board needs no corners";
    EXPECT_EQ(found->imgW, 1200);
    EXPECT_EQ(value("SELECT count(*) FROM derivatives WHERE object_id = ? AND kind = 'silhouette'", {id}), 0);
}

TEST_F(ObjectFinding, strayFramesTakeThePreviewsFrameUnlessTurned) {
    const qint64 stray = importPlain("stray.png");
    const qint64 turned = importPlain("turned.png", 4);
    // Both pictures have a 1200 × 800 preview. This 500 × 500 frame fits inside it, so it is taken
    // as stray. The other one, 800 × 1200, is the preview's frame turned by 90 degrees.
    execute("UPDATE objects SET auto_dims_json = ? WHERE id = ?",
            {R"({"bbox":{"x":1,"y":1,"w":10,"h":10},"imgW":500,"imgH":500,"manual":true,"shape":"outline"})",
             stray});
    execute("UPDATE objects SET auto_dims_json = ? WHERE id = ?",
            {R"({"bbox":{"x":1,"y":1,"w":10,"h":10},"imgW":800,"imgH":1200,"manual":true})", turned});
    // Without a width in the row, the right frame has to come from the preview.
    execute("UPDATE objects SET width = NULL WHERE id IN (?, ?)", {stray, turned});
    // The result is the number of boxes changed. The second call below returns 0, so the repair
    // can be run again without harm.
    EXPECT_EQ(repairStrayFrames(catalog), 1);
    EXPECT_EQ(dims(stray)["imgW"].toDouble(), 1200);
    // Only the frame is changed; other keys such as the shape have to survive the rewriting.
    EXPECT_EQ(dims(stray)["shape"].toString(), "outline");
    EXPECT_EQ(dims(turned)["imgW"].toDouble(), 800);
    EXPECT_EQ(repairStrayFrames(catalog), 0);

    // Saving a new box keeps the turned frame: its height of 1200 is more than the preview's 800.
    const std::optional<AutoDims> redrawn = saveBox(catalog, turned, {1100, 700, 500, 500}, std::nullopt);
    EXPECT_EQ(redrawn->imgW, 800) << "a turned frame does not fit inside the preview and is kept";
}

TEST_F(ObjectFinding, printSizesAreExact) {
    const qint64 id = importPlain("print.png");
    EXPECT_FALSE(printSize(catalog, id, 0));
    EXPECT_FALSE(printSize(catalog, id, -300));
    // 254 dots per inch are 10 pixels per mm, so 1200 × 800 pixels print at 120 × 80 mm.
    auto size = printSize(catalog, id, 254);
    ASSERT_TRUE(size);
    EXPECT_DOUBLE_EQ(size->picture.w, 120);
    EXPECT_DOUBLE_EQ(size->picture.h, 80);
    EXPECT_FALSE(size->object) << "no scale yet";
    // 100 pixels for 10 mm give 10 pixels per mm, the same as the print at 254 dots per inch. The
    // life-size factor is therefore 1, and the object of 300 × 200 pixels measures 30 × 20 mm.
    saveCalibration(catalog, id, 100, 10, std::nullopt, "segment", true);
    saveBox(catalog, id, {200, 150, 300, 200}, std::nullopt);
    size = printSize(catalog, id, 254);
    EXPECT_DOUBLE_EQ(*size->lifeSize, 1);
    EXPECT_EQ(size->object, (PrintSize::ObjectSize{30, 20}));
    // Half the resolution prints everything twice as large: 5 pixels per mm against the object's
    // 10.
    size = printSize(catalog, id, 127);
    EXPECT_DOUBLE_EQ(*size->lifeSize, 2);
    EXPECT_DOUBLE_EQ(size->picture.w, 240);

    // The size in the row now counts instead of the preview's, and the quarter turn swaps its
    // sides: 4000 / 300 × 25.4 = 338.67 mm wide and 6000 / 300 × 25.4 = 508 mm high.
    execute("UPDATE objects SET width = 6000, height = 4000 WHERE id = ?", {id});
    execute("INSERT INTO adjustments (object_id, recipe_json, provenance_json) VALUES (?, '{\"rotate\":90}', "
            "'[]')",
            {id});
    size = printSize(catalog, id, 300);
    EXPECT_NEAR(size->picture.w, 338.6666666667, 1e-9);
    EXPECT_NEAR(size->picture.h, 508, 1e-9);
}

TEST_F(ObjectFinding, trueScalePicturesFollowTheirKey) {
    const qint64 id = importPlain("true.png");
    EXPECT_FALSE(trueScaleInfo(*library, id));
    // The last argument marks the scale as metric or not. The same numbers give no true-scale
    // picture with false and one with true.
    saveCalibration(catalog, id, 100, 10, std::nullopt, "segment", false);
    EXPECT_FALSE(trueScaleInfo(*library, id)) << "a scale that is not metric";
    EXPECT_FALSE(trueScaleFile(*library, id));
    saveCalibration(catalog, id, 100, 10, std::nullopt, "segment", true);
    saveBox(catalog, id, {200, 150, 300, 200}, std::nullopt);
    const auto whole = trueScaleInfo(*library, id);
    ASSERT_TRUE(whole);
    EXPECT_DOUBLE_EQ(whole->widthMm, 120);
    // The box is given as shares of the picture, rounded to four places: 200 / 1200 = 0.1667, 150
    // / 800 = 0.1875, and a quarter for both sides.
    EXPECT_EQ(whole->box, (LibraryBox{0.1667, 0.1875, 0.25, 0.25}));

    // The crop runs from 100.4 to 500.4. Widened to whole pixels it runs from 100 to 501, which is
    // 401 pixels or 40.1 mm at 10 pixels per mm.
    setCrop(catalog, id, CropSquare{100.4, 100, 400});
    const auto cropped = trueScaleInfo(*library, id);
    EXPECT_DOUBLE_EQ(cropped->widthMm, 40.1) << "the crop widened outward to whole pixels";
    // The key has to change with the crop, since it is part of the file's name and tells an
    // outdated picture from a current one.
    EXPECT_NE(cropped->key, whole->key);
    const std::optional<QString> file = trueScaleFile(*library, id);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->endsWith("_truescale_" + cropped->key + ".jpg"));
    const Picture made = decodedPicture(*file);
    EXPECT_EQ(made.width(), 401);
    // With nothing changed, a second request gives the same path.
    EXPECT_EQ(trueScaleFile(*library, id), file);

    // This square reaches to 1400 × 1000, past the picture's 1200 × 800, and still has to come out
    // 400 pixels wide so that its scale holds.
    setCrop(catalog, id, CropSquare{1000, 600, 400});
    const std::optional<QString> edge = trueScaleFile(*library, id);
    ASSERT_TRUE(edge);
    EXPECT_FALSE(QFileInfo::exists(*file)) << "the older picture is removed";
    EXPECT_EQ(decodedPicture(*edge).width(), 400) << "a crop over the edge keeps its whole square";
    // A crop of size 0 counts as no crop, so the width is that of the whole picture again,
    // wherever its corner lies.
    setCrop(catalog, id, CropSquare{5000, 5000, 0});
    EXPECT_DOUBLE_EQ(trueScaleInfo(*library, id)->widthMm, 120);
}

// A bone pin lying on the uncut tile sheet: the sheet's sixteen markers give the scale, and the
// object measured is the pin, not the sheet's paper.
TEST_F(ObjectFinding, onTheUncutTileSheetTheObjectIsWhatLiesOnIt) {
    const Synthetic::Shot& shot = Synthetic::fieldSet()[0];
    const Synthetic::Photograph photo = Synthetic::take(shot);
    const qint64 id = importPhotograph(QStringLiteral("pin.png"), photo);
    const SheetCalibration::Outcome outcome = detectBoard(*library, id, std::nullopt);
    // GoogleTest evaluates the streamed message only when the assertion fails. The outcome then
    // holds the refusal, so reading the reasons does not throw.
    ASSERT_TRUE(std::holds_alternative<RectifyRecipe>(outcome))
        << std::get<SheetCalibration::Refused>(outcome).reasons.join("; ").toStdString();
    // No object search is called here: the box was stored while the board was detected.
    const std::optional<AutoDims> found = autoDims(catalog, id);
    ASSERT_TRUE(found && found->lengthMm);
    std::printf("pin on the sheet: %.2f × %.2f mm for %.2f × %.2f\n", *found->lengthMm,
                found->breadthMm.value_or(0), photo.lengthMm, photo.breadthMm);
    EXPECT_NEAR(*found->lengthMm, photo.lengthMm, 0.02 * photo.lengthMm);
    const QRectF box(found->bbox.x, found->bbox.y, found->bbox.w, found->bbox.h);
    const QRectF truth = boxOf(Geometry::applyHomographyAll(photo.toPicture, photo.outlineMm));
    EXPECT_GT(overlap(box, truth), 0.8) << "the found box against the pin's own";
    // The pin lies on the sheet, so some overlap is expected; a box round the sheet itself would
    // come near 1.
    EXPECT_LT(overlap(box, boxOf({photo.tileSheetPx->begin(), photo.tileSheetPx->end()})), 0.3)
        << "the box is the sheet";
}

// Without a board, every object that lies on the ground is in the box, and only the ground's
// texture is left out of it: seven beads on velvet, and a sherd and a dark blade on gravel as dark
// and as grey as the blade, under several lays of stones, the box inside the picture.
TEST_F(ObjectFinding, withoutABoardTheBoxHoldsEveryObjectOnTheGround) {
    std::vector<Synthetic::Shot> shots{Synthetic::fieldSet()[1], Synthetic::fieldSet()[2]};
    shots.insert(shots.end(), Synthetic::gravelSet().begin(), Synthetic::gravelSet().end());
    for (size_t k = 0; k < shots.size(); ++k) {
        const Synthetic::Shot& shot = shots[k];
        SCOPED_TRACE(shot.name.toStdString());
        const Synthetic::Photograph photo = Synthetic::take(shot);
        const qint64 id = importPhotograph(QStringLiteral("field-%1.png").arg(k), photo);
        detectObject(*library, id, std::nullopt);
        const std::optional<AutoDims> found = autoDims(catalog, id);
        ASSERT_TRUE(found);
        const QRectF box(found->bbox.x, found->bbox.y, found->bbox.w, found->bbox.h);
        QRectF all = boxOf(Geometry::applyHomographyAll(photo.toPicture, photo.outlineMm));
        // The main object and the others are joined into one upright box, which the found box has
        // to match as a whole.
        for (const std::vector<Point>& other : photo.othersMm)
            all |= boxOf(Geometry::applyHomographyAll(photo.toPicture, other));
        std::printf("%s: box %.0f,%.0f %.0f × %.0f, objects %.0f,%.0f %.0f × %.0f\n", qPrintable(shot.name),
                    box.x(), box.y(), box.width(), box.height(), all.x(), all.y(), all.width(), all.height());
        // Half a pixel is allowed on each side for rounding at the picture's edge.
        EXPECT_TRUE(QRectF(photo.image.rect()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(box))
            << "the box runs past the picture";
        // Four pixels of slack are allowed on each side. This check alone would accept the whole
        // picture, so the overlap below also limits how much ground the box may hold.
        EXPECT_TRUE(box.adjusted(-4, -4, 4, 4).contains(all)) << "an object is left out of the box";
        EXPECT_GT(overlap(box, all), 0.8) << "the box holds ground beyond the objects";
    }
}

// Gravel, velvet and the grain of wood are ground: Detect board finds no marker in them.
TEST_F(ObjectFinding, theGroundsTextureShowsNoMarker) {
    for (size_t k : {size_t(1), size_t(2)}) {
        const Synthetic::Shot& shot = Synthetic::fieldSet()[k];
        SCOPED_TRACE(shot.name.toStdString());
        const qint64 id = importPhotograph(QStringLiteral("ground-%1.png").arg(k), Synthetic::take(shot));
        const SheetCalibration::Outcome outcome = detectBoard(*library, id, std::nullopt);
        ASSERT_TRUE(std::holds_alternative<SheetCalibration::Refused>(outcome));
        // The exact text matters: a refusal for another reason, with markers already found in the
        // ground, would not pass.
        EXPECT_EQ(std::get<SheetCalibration::Refused>(outcome).reasons,
                  QStringList{"no ArUco markers found in this image"});
    }
}
// A square of earth between stones, as a JPEG, carries a marker's code in cells of nearly one grey:
// Detect board finds no marker in it, nor in the same gravel under other stones.
TEST_F(ObjectFinding, gravelThatTracesAMarkerShowsNone) {
    for (const Synthetic::Shot& shot : Synthetic::gravelSet()) {
        SCOPED_TRACE(shot.name.toStdString());
        const QImage rgb = Synthetic::take(shot).image.convertToFormat(QImage::Format_RGB888);
        std::vector<std::uint8_t> bytes;
        for (int y = 0; y < rgb.height(); ++y)
            bytes.insert(bytes.end(), rgb.constScanLine(y), rgb.constScanLine(y) + 3 * rgb.width());
        const QString path = photos + "/" + QStringLiteral("gravel-%1.jpg").arg(shot.seed);
        // JPEG is written here instead of using the PNG helper, because the changes made by the
        // lossy compression are part of the case. The seed in the name keeps the files of the set
        // apart.
        writePicture(Picture::fromSrgb8(rgb.width(), rgb.height(), bytes.data()), path,
                     PictureFileType::jpeg);
        const SheetCalibration::Outcome outcome = detectBoard(*library, importOne(path), std::nullopt);
        ASSERT_TRUE(std::holds_alternative<SheetCalibration::Refused>(outcome));
        EXPECT_EQ(std::get<SheetCalibration::Refused>(outcome).reasons,
                  QStringList{"no ArUco markers found in this image"});
    }
}

// Loose tiles of both sizes, tilted 0 to 4.5 %: the scale at the object is the camera's own within
// 0.1 %, as the printed size of a tile is its only length.
TEST_F(ObjectFinding, looseTilesGiveTheScaleAtTheObjectWithinATenthOfAPercent) {
    const std::vector<Synthetic::Shot>& shots = Synthetic::looseTileSet();
    for (size_t k = 0; k < shots.size(); ++k) {
        const Synthetic::Shot& shot = shots[k];
        SCOPED_TRACE(shot.name.toStdString());
        const Synthetic::Photograph photo = Synthetic::take(shot);
        const qint64 id = importPhotograph(QStringLiteral("tiles-%1.png").arg(k), photo);
        const SheetCalibration::Outcome outcome = detectBoard(*library, id, std::nullopt);
        ASSERT_TRUE(std::holds_alternative<RectifyRecipe>(outcome))
            << std::get<SheetCalibration::Refused>(outcome).reasons.join("; ").toStdString();
        // The object's true outline read through the stored scale, against the outline itself.
        const std::vector<Point> outlinePx = Geometry::applyHomographyAll(photo.toPicture, photo.outlineMm);
        // The true outline is read instead of a found box, so an error in the search cannot hide
        // or add to the error of the scale.
        const std::optional<std::vector<Point>> read = millimetres(catalog, id, outlinePx);
        ASSERT_TRUE(read);
        const double length = Outline::size(*read)->length;
        // The sign shows whether the stored scale reads too long or too short. For a length of 50
        // mm the limit of 0.1% is 0.05 mm.
        const double errorPct = 100 * (length - photo.lengthMm) / photo.lengthMm;
        std::printf("%-36s %8.3f mm for %8.3f: %+6.3f %%\n", qPrintable(shot.name), length, photo.lengthMm,
                    errorPct);
        EXPECT_LT(std::abs(errorPct), 0.1);
    }
}
