#include "TessarinCatalog/Scale/ObjectFinding.h"

#include "PhotoLibraryFixture.h"
#include "Pictures/MarkerRendering.h"
#include "Pictures/SyntheticPhotographs.h"
#include "TessarinCatalog/ObjectPictures/ObjectHistogram.h"
#include "TessarinCatalog/Scale/BoardCalibration.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/CropSquares.h"
#include "TessarinCatalog/Scale/ObjectBox.h"
#include "TessarinCatalog/Scale/PrintSize.h"
#include "TessarinCatalog/Scale/TrueScale.h"
#include "TessarinCore/Capture/CaptureProtocol/LibraryRequests.h"
#include "TessarinCore/Picture/CropSquare.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

using namespace tessarin;
using namespace tessarin::test;

namespace {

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
        scene.covers.push_back({200, 150, 300, 200, 70});
        return importGrey(name, photograph(scene, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 1200, 800, {0, 2, seed}));
    }

    // A synthetic colour photograph written as PNG and imported.
    qint64 importPhotograph(const QString& name, const Synthetic::Photograph& photo) {
        const QImage rgb = photo.image.convertToFormat(QImage::Format_RGB888);
        std::vector<std::uint8_t> bytes;
        for (int y = 0; y < rgb.height(); ++y)
            bytes.insert(bytes.end(), rgb.constScanLine(y), rgb.constScanLine(y) + 3 * rgb.width());
        const QString path = photos + "/" + name;
        writePicture(Picture::fromSrgb8(rgb.width(), rgb.height(), bytes.data()), path, PictureFileType::png);
        return importOne(path);
    }

    QJsonObject dims(qint64 id) {
        return QJsonDocument::fromJson(text("SELECT auto_dims_json FROM objects WHERE id = ?", {id}).toUtf8())
            .object();
    }
};

} // namespace

TEST_F(ObjectFinding, anObjectOnABoardIsMeasuredWithinHalfAPercent) {
    constexpr int width = 1100, height = 1600;
    Scene scene = Scene::board(SheetModel::PMINI);
    scene.covers.push_back({37, 43, 26, 64, 80});
    const Homography toPlane = cameraToPlane({50, 75}, 10.0, width, height, 6, 0.00004, 0.00002);
    const qint64 id = importGrey("board.png", photograph(scene, toPlane, width, height, {0.6, 2, 5}));
    ASSERT_TRUE(std::holds_alternative<RectifyRecipe>(detectBoard(*library, id, std::nullopt)));
    EXPECT_FALSE(boardWindows(*library, id, derivative(id, "preview")).empty());
    EXPECT_FALSE(matteWindows(*library, id).empty());

    const std::optional<AutoDims> found = detectObject(*library, id, ObjectShape::box);
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->manual);
    ASSERT_TRUE(found->quad);
    EXPECT_EQ(found->quad->size(), 4u);
    ASSERT_TRUE(found->lengthMm && found->breadthMm);
    EXPECT_NEAR(*found->lengthMm, 64, 0.005 * 64) << found->lengthMm.value();
    EXPECT_NEAR(*found->breadthMm, 26, 0.005 * 26) << found->breadthMm.value();

    const std::optional<AutoDims> outline = detectObject(*library, id, ObjectShape::outline);
    ASSERT_TRUE(outline && outline->quad);
    EXPECT_LE(outline->quad->size(), 8u);
    EXPECT_EQ(outline->shape, ObjectShape::outline);
}

// Detect board finds the object again on the plane it read: the object, not a tile's paper, the board
// or the chart, measured within 2 %.
TEST_F(ObjectFinding, theBoardReadingMeasuresTheObjectNotItsReferences) {
    for (const size_t shot : {0u, 1u, 2u, 4u}) {
        const Synthetic::Shot& setUp = Synthetic::standardSet()[shot];
        SCOPED_TRACE(setUp.name.toStdString());
        const Synthetic::Photograph photo = Synthetic::take(setUp);
        const qint64 id = importPhotograph(QStringLiteral("shot-%1.png").arg(shot), photo);
        ASSERT_TRUE(std::holds_alternative<RectifyRecipe>(detectBoard(*library, id, std::nullopt)));
        const std::optional<AutoDims> found = autoDims(catalog, id);
        ASSERT_TRUE(found && found->lengthMm);
        EXPECT_NEAR(*found->lengthMm, photo.lengthMm, 0.02 * photo.lengthMm);
    }
}

// Where nothing but the references lies, no box is stored, and a box found earlier is cleared.
TEST_F(ObjectFinding, noObjectLeavesNoBox) {
    const qint64 id =
        importPhotograph(QStringLiteral("empty.png"), Synthetic::take(Synthetic::standardSet()[10]));
    execute("UPDATE objects SET auto_dims_json = ? WHERE id = ?",
            {R"({"bbox":{"x":1,"y":1,"w":900,"h":700},"imgW":1200,"imgH":800,"manual":false})", id});
    EXPECT_FALSE(detectObject(*library, id, std::nullopt));
    EXPECT_FALSE(autoDims(catalog, id));

    execute("UPDATE objects SET auto_dims_json = ? WHERE id = ?",
            {R"({"bbox":{"x":100,"y":100,"w":90,"h":70},"imgW":1200,"imgH":800,"manual":true})", id});
    EXPECT_FALSE(detectObject(*library, id, std::nullopt));
    EXPECT_TRUE(autoDims(catalog, id)) << "a box drawn by hand stays";
}

// The object histogram of a nail beside two tiles is the nail's, not the tiles' white paper.
TEST_F(ObjectFinding, theObjectHistogramIsTheObjects) {
    const qint64 id =
        importPhotograph(QStringLiteral("nail.png"), Synthetic::take(Synthetic::standardSet()[1]));
    const std::optional<Histogram> object = objectHistogram(*library, id, true);
    ASSERT_TRUE(object);
    ASSERT_TRUE(object->objectOnly);
    int bright = 0;
    for (size_t level = 180; level < 256; ++level)
        bright += object->luma[level];
    EXPECT_LT(bright, 0.02 * object->counted) << "no white paper in the nail's histogram";
}

TEST_F(ObjectFinding, withoutABoardTheWholePictureIsSearchedAndCutOutsStay) {
    const qint64 id = importPlain("plain.png");
    execute("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'silhouette', 'derivatives/cut.png')",
            {id});
    EXPECT_TRUE(boardWindows(*library, id, derivative(id, "preview")).empty());
    EXPECT_TRUE(matteWindows(*library, id).empty());
    library->setObjectsLieStraight(true);
    const std::optional<AutoDims> found = detectObject(*library, id, std::nullopt);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->bbox, (PixelBox{200, 150, 300, 200}));
    EXPECT_FALSE(found->quad) << "an upright box without a board needs no corners";
    EXPECT_EQ(found->imgW, 1200);
    EXPECT_EQ(value("SELECT count(*) FROM derivatives WHERE object_id = ? AND kind = 'silhouette'", {id}), 1);
}

TEST_F(ObjectFinding, strayFramesTakeThePreviewsFrameUnlessTurned) {
    const qint64 stray = importPlain("stray.png");
    const qint64 turned = importPlain("turned.png", 4);
    execute("UPDATE objects SET auto_dims_json = ? WHERE id = ?",
            {R"({"bbox":{"x":1,"y":1,"w":10,"h":10},"imgW":500,"imgH":500,"manual":true,"shape":"outline"})",
             stray});
    execute("UPDATE objects SET auto_dims_json = ? WHERE id = ?",
            {R"({"bbox":{"x":1,"y":1,"w":10,"h":10},"imgW":800,"imgH":1200,"manual":true})", turned});
    execute("UPDATE objects SET width = NULL WHERE id IN (?, ?)", {stray, turned});
    EXPECT_EQ(repairStrayFrames(catalog), 1);
    EXPECT_EQ(dims(stray)["imgW"].toDouble(), 1200);
    EXPECT_EQ(dims(stray)["shape"].toString(), "outline");
    EXPECT_EQ(dims(turned)["imgW"].toDouble(), 800);
    EXPECT_EQ(repairStrayFrames(catalog), 0);

    const std::optional<AutoDims> redrawn = saveBox(catalog, turned, {1100, 700, 500, 500}, std::nullopt);
    EXPECT_EQ(redrawn->imgW, 800) << "a turned frame does not fit inside the preview and is kept";
}

TEST_F(ObjectFinding, printSizesAreExact) {
    const qint64 id = importPlain("print.png");
    EXPECT_FALSE(printSize(catalog, id, 0));
    EXPECT_FALSE(printSize(catalog, id, -300));
    auto size = printSize(catalog, id, 254);
    ASSERT_TRUE(size);
    EXPECT_DOUBLE_EQ(size->picture.w, 120);
    EXPECT_DOUBLE_EQ(size->picture.h, 80);
    EXPECT_FALSE(size->object) << "no scale yet";
    saveCalibration(catalog, id, 100, 10, std::nullopt, "segment", true);
    saveBox(catalog, id, {200, 150, 300, 200}, std::nullopt);
    size = printSize(catalog, id, 254);
    EXPECT_DOUBLE_EQ(*size->lifeSize, 1);
    EXPECT_EQ(size->object, (PrintSize::ObjectSize{30, 20}));
    size = printSize(catalog, id, 127);
    EXPECT_DOUBLE_EQ(*size->lifeSize, 2);
    EXPECT_DOUBLE_EQ(size->picture.w, 240);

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
    saveCalibration(catalog, id, 100, 10, std::nullopt, "segment", false);
    EXPECT_FALSE(trueScaleInfo(*library, id)) << "a scale that is not metric";
    EXPECT_FALSE(trueScaleFile(*library, id));
    saveCalibration(catalog, id, 100, 10, std::nullopt, "segment", true);
    saveBox(catalog, id, {200, 150, 300, 200}, std::nullopt);
    const auto whole = trueScaleInfo(*library, id);
    ASSERT_TRUE(whole);
    EXPECT_DOUBLE_EQ(whole->widthMm, 120);
    EXPECT_EQ(whole->box, (LibraryBox{0.1667, 0.1875, 0.25, 0.25}));

    setCrop(catalog, id, CropSquare{100.4, 100, 400});
    const auto cropped = trueScaleInfo(*library, id);
    EXPECT_DOUBLE_EQ(cropped->widthMm, 40.1) << "the crop widened outward to whole pixels";
    EXPECT_NE(cropped->key, whole->key);
    const std::optional<QString> file = trueScaleFile(*library, id);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->endsWith("_truescale_" + cropped->key + ".jpg"));
    const Picture made = decodedPicture(*file);
    EXPECT_EQ(made.width(), 401);
    EXPECT_EQ(trueScaleFile(*library, id), file);

    setCrop(catalog, id, CropSquare{1000, 600, 400});
    const std::optional<QString> edge = trueScaleFile(*library, id);
    ASSERT_TRUE(edge);
    EXPECT_FALSE(QFileInfo::exists(*file)) << "the older picture is removed";
    EXPECT_EQ(decodedPicture(*edge).width(), 400) << "a crop over the edge keeps its whole square";
    setCrop(catalog, id, CropSquare{5000, 5000, 0});
    EXPECT_DOUBLE_EQ(trueScaleInfo(*library, id)->widthMm, 120);
}
