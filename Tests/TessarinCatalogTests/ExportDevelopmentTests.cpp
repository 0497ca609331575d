/*
 * Checks the picture an export makes from a catalogued object: its size, its pixels, its ground
 * and its place in a crop. Most tests import a drawn photograph, store a look or change the
 * original or its digest, then call exportDevelopment and compare the result with the decoded
 * original or with a second development of the same inputs. The matte tests also call exportMatte
 * directly, to see the reduced picture on which the object is sought. The crop tests at the end
 * work on plain grey pictures in memory, with no catalogue.
 */
#include "PhotoLibraryFixture.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Export/ExportDevelopment.h"
#include "TessarinCatalog/Export/ExportDevelopmentMatte.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/ObjectPictures/DevelopInputs.h"
#include "TessarinCatalog/Pictures/AdjustmentsRecipe.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCatalog/Scale/ObjectBox.h"
#include "TessarinCatalog/Scale/ObjectFinding.h"
#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Chart/ChartPictures.h"
#include "TessarinCore/Picture/CropSquare.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/Presentation.h"

#include <QFile>
#include <QFileInfo>

using namespace tessarin;

namespace {

using ExportDevelopmentTest = test::PhotoLibrary;

// Pixels lie row by row with three values each, so the buffer holds width × height × 3 floats. The
// factors are widened before they are multiplied, to keep the product out of int.
LinearImage grey(int width, int height, float level) {
    LinearImage picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(std::size_t(width) * std::size_t(height) * 3, level);
    return picture;
}

// Reads the first of the pixel's three values, which is enough for the near-grey pictures here.
// The position is not checked, so x and y must lie inside the picture.
float at(const LinearImage& picture, int x, int y) {
    return picture.pixels[(std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 3];
}

// An object in the middle third of a light grey ground, dark unless given the ground's own colour.
vips::VImage objectOnGround(int width, int height, std::vector<double> object = {40, 36, 30}) {
    // xyz() gives a picture whose first band holds each pixel's x and whose second holds its y, so
    // the comparisons below make a mask. At 1500 × 1000 the object covers x 500 to 999 and y 333
    // to 665, by whole-number division.
    const vips::VImage xy = vips::VImage::xyz(width, height);
    const vips::VImage inside =
        (xy[0] >= width / 3) & (xy[0] < 2 * width / 3) & (xy[1] >= height / 3) & (xy[1] < 2 * height / 3);
    // The mask picks one of two three-value colours for each pixel. The result is then brought to
    // 8 bits and marked as sRGB, so that it is saved as an ordinary colour photograph.
    return inside.ifthenelse(object, std::vector<double>{180, 180, 178})
        .cast(VIPS_FORMAT_UCHAR)
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

} // namespace

// An object given the standard white ground, its box found in the middle third of the photograph.
class ExportMatteTest : public test::PhotoLibrary {
protected:
    // Stores all that the white ground depends on: the photograph, the object's box and the look.
    // The box is given in pixels of the full-size photograph, along with that size: 1500 × 1000
    // gives a box at 500, 333.3 that is 500 wide and 333.3 high. Passing the ground's colour as
    // the object's leaves the box in place with nothing visible in it.
    qint64 whitened(int width, int height, std::vector<double> object = {40, 36, 30}) {
        const qint64 id = importOne(photo("bowl.png", objectOnGround(width, height, std::move(object))));
        saveDetected(catalog, id, {width / 3.0, height / 3.0, width / 3.0, height / 3.0}, width, height,
                     std::nullopt, ObjectShape::outline);
        Presentation look = Presentation::chartTrue();
        look.standardWhite = true;
        look.backgroundExposure = 0.3;
        setPresentation(catalog, id, look, false);
        return id;
    }

    // Gathers the inputs of a development from the catalogue, so that a test can hand them to
    // exportMatte or CalibratedDevelop itself. The look is tidied, as the export does before it
    // chooses its path. The original must still be on disk, since its path is used without a
    // check.
    CalibratedDevelop::Development development(qint64 id) {
        CalibratedDevelop::Development d = developmentOf(catalog, id, *originalPath(catalog, id));
        d.presentation = d.presentation.tidied();
        d.matteWindows = matteWindows(*library, id);
        return d;
    }
};

// The matte is sought on a development of the original at 0.35 of its size, brought down to 2400
// pixels on its long side, never on the full-size picture; the matte itself is made at most 1600
// pixels long.
TEST_F(ExportMatteTest, TheMatteIsSoughtOnAPreviewSizedDevelopment) {
    struct Case {
        int width, height;
        int previewWidth, previewHeight;
        int matteWidth;
    };
    // 1500 × 1000 at 0.35 is 525 × 350, below both limits, so the matte is as wide as the preview.
    // 7200 × 900 at 0.35 would be 2520 wide; it is brought down to 2400 × 300, and its matte stops
    // at 1600.
    for (const Case& c : {Case{1500, 1000, 525, 350, 525}, Case{7200, 900, 2400, 300, 1600}}) {
        SCOPED_TRACE(c.width);
        const qint64 id = whitened(c.width, c.height);
        const std::optional<ExportMatte> found = exportMatte(development(id));
        ASSERT_TRUE(found);
        EXPECT_EQ(found->preview.width, c.previewWidth);
        EXPECT_EQ(found->preview.height, c.previewHeight);
        ASSERT_TRUE(found->matte);
        EXPECT_EQ(found->matte->width, c.matteWidth) << "found on the preview";
        // sampled() takes its position as fractions of the width and height, so the same two
        // points serve for both sizes: the centre is on the object and a tenth in from the corner
        // is on the ground.
        EXPECT_GT(found->matte->sampled(0.5, 0.5), 0.9f) << "on the object";
        EXPECT_LT(found->matte->sampled(0.1, 0.1), 0.1f) << "off the ground";
        // The next round imports its own bowl.png into a library that no longer holds this one.
        execute("DELETE FROM objects WHERE id = ?", {id});
    }
}

// The full-size picture on its standard white ground: the ground as white and the object as dark as
// when the whole development is measured at full size, while only a preview-sized one is.
TEST_F(ExportMatteTest, TheExportsGroundIsTheFullSizeDevelopmentsGround) {
    const qint64 id = whitened(1500, 1000);
    const std::optional<ExportDevelopment> exported = exportDevelopment(*library, id, false);
    ASSERT_TRUE(exported);
    ASSERT_EQ(exported->image.width, 1500) << "the picture itself stays at full size";
    ASSERT_EQ(exported->image.height, 1000);

    // The reference picture: the same stored inputs, developed directly by CalibratedDevelop and
    // not through exportDevelopment.
    CalibratedDevelop::Development full = development(id);
    full.matteAnywhereWhenNone = false;
    const std::optional<LinearImage> measuredAtFullSize = CalibratedDevelop::image(full);
    ASSERT_TRUE(measuredAtFullSize);
    ASSERT_EQ(measuredAtFullSize->width, 1500);

    const LinearImage& picture = exported->image;
    // Four points near the corners and one level with the object but left of it, as the object
    // begins at x 500. The white must reach all of them.
    for (const auto& [x, y] : {std::pair{10, 10}, {1490, 10}, {10, 990}, {1490, 990}, {200, 500}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_GE(at(picture, x, y), 0.99f) << "white ground";
        EXPECT_NEAR(at(picture, x, y), at(*measuredAtFullSize, x, y), 0.005);
    }
    EXPECT_NEAR(at(picture, 750, 500), at(*measuredAtFullSize, 750, 500), 0.005) << "the object as it was";
    EXPECT_LT(at(picture, 750, 500), 0.1f);
    // Counts single channel values, not pixels. Of the 1500 × 1000 × 3 = 4,500,000 values, fewer
    // than 45,000 may differ by more than 0.02, which leaves room for a slightly different edge
    // but not for a shifted or missing matte.
    std::size_t apart = 0;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        apart += std::abs(picture.pixels[i] - measuredAtFullSize->pixels[i]) > 0.02f;
    EXPECT_LT(double(apart) / double(picture.pixels.size()), 0.01) << "only the matte's edge may differ";
}

// Where nothing stands out from the ground no matte is found, and the picture goes out with its look
// but without the standard white, its ground as photographed.
TEST_F(ExportMatteTest, WithoutAMatteTheGroundIsLeftAsItIs) {
    const qint64 id = whitened(900, 600, {180, 180, 178});
    // The stored box alone does not make a matte: with the object in the ground's own colour the
    // result is empty, and a caller has to allow for that.
    EXPECT_FALSE(exportMatte(development(id)));
    const std::optional<ExportDevelopment> exported = exportDevelopment(*library, id, false);
    ASSERT_TRUE(exported);
    const LinearImage camera = LinearImage::of(ChartReader::decoded(*originalPath(catalog, id)));
    // One point on the ground and one where the object would be. The look still holds a background
    // exposure of 0.3, but without a matte it changes neither.
    for (const auto& [x, y] : {std::pair{10, 10}, {450, 300}})
        EXPECT_NEAR(at(exported->image, x, y), at(camera, x, y), 0.005) << x << "," << y;
    EXPECT_LT(at(exported->image, 10, 10), 0.9f) << "not whitened";
}

TEST_F(ExportDevelopmentTest, UntouchedObjectExportsItsPhotographAtFullSize) {
    const qint64 id = importOne(photo("pot.png", test::drawMarked(600, 400)));
    const auto preview = previewSize(*library, id);
    ASSERT_TRUE(preview);

    const auto developed = exportDevelopment(*library, id, false);
    ASSERT_TRUE(developed);
    EXPECT_EQ(developed->image.width, 600);
    EXPECT_EQ(developed->image.height, 400);
    EXPECT_EQ(developed->extentWidth, 600);
    // The factor that turns lengths on the preview into pixels of the exported picture: the full
    // width of 600 divided by the preview's width.
    EXPECT_DOUBLE_EQ(developed->masterPixelsPerPreviewPixel, 600 / preview->first);
    EXPECT_EQ(developed->cropOrigin, (Point{0, 0}));
    const LinearImage camera = LinearImage::of(ChartReader::decoded(*originalPath(catalog, id)));
    // Compared for exact equality. An untouched object must skip the development's arithmetic, as
    // even a rounding difference would fail here.
    EXPECT_EQ(developed->image.pixels, camera.pixels) << "no card, no look, no dust: as the camera gave it";
}

// The path is chosen on the tidied look, whose values go in steps of 0.01: a sharpening stored as
// 0.004 tidies to none and the photograph goes out untouched; 0.006 tidies to 0.01 and sharpens.
TEST_F(ExportDevelopmentTest, ThePathIsChosenOnTheTidiedLook) {
    const qint64 id = importOne(photo("pot.png", test::drawScene(2, 480, 360)));
    const LinearImage camera = LinearImage::of(ChartReader::decoded(*originalPath(catalog, id)));
    for (const auto& [stored, untouched] : {std::pair{0.004, true}, std::pair{0.006, false}}) {
        SCOPED_TRACE(stored);
        // The value is put straight into the recipe's JSON, so the tidying is left to the export.
        // It is captured by a copy of its own because lambdas could not capture structured
        // bindings before C++20.
        catalog.writer().write([&, stored = stored](Connection& db) {
            AdjustmentsRecipe recipe = adjustmentsRecipeOrNew(db, id);
            QJsonObject look = Presentation::chartTrue().toJson();
            look.insert(QStringLiteral("sharpen"), stored);
            recipe.recipe.insert(QStringLiteral("presentation"), look);
            storeAdjustment(db, id, std::move(recipe), QStringLiteral("presentation"));
        });
        const auto developed = exportDevelopment(*library, id, false);
        ASSERT_TRUE(developed);
        EXPECT_EQ(developed->image.pixels == camera.pixels, untouched);
    }
}

// A JPEG's development gives the same pixels whether it streams from the original (a look that
// develops each pixel on its own) or is developed whole first (a turned photograph, a sharpened one).
TEST_F(ExportDevelopmentTest, TheJpegsDevelopmentIsTheFullDevelopmentStreamedOrNot) {
    const qint64 id = importOne(photo("pot.png", test::drawScene(4, 480, 360)));
    struct Case {
        const char* name;
        double rotation;
        double sharpen;
    };
    // The exposure and contrast set below apply to all three cases, so none of them counts as
    // untouched. Only the turn or the sharpening differs, and each of these needs a pixel's
    // neighbours, which rules out working pixel by pixel.
    for (const Case& c : {Case{"streamed", 0, 0}, Case{"turned", 2, 0}, Case{"sharpened", 0, 0.4}}) {
        SCOPED_TRACE(c.name);
        catalog.writer().write([&](Connection& db) {
            AdjustmentsRecipe recipe = adjustmentsRecipeOrNew(db, id);
            QJsonObject look = Presentation::chartTrue().toJson();
            look.insert(QStringLiteral("exposure"), 0.6);
            look.insert(QStringLiteral("contrast"), 0.4);
            look.insert(QStringLiteral("sharpen"), c.sharpen);
            recipe.recipe.insert(QStringLiteral("presentation"), look);
            // The turn is kept in the recipe beside the look, not inside it, though both are
            // stored in the same step.
            recipe.recipe.insert(QStringLiteral("rotate"), c.rotation);
            storeAdjustment(db, id, std::move(recipe), QStringLiteral("presentation"));
        });
        const auto full = exportDevelopment(*library, id, false);
        const auto jpeg = exportSrgbDevelopment(*library, id, false);
        ASSERT_TRUE(full);
        ASSERT_TRUE(jpeg);
        // exportSrgbDevelopment gives its picture in srgb and leaves image empty, so a caller must
        // read the field that goes with the function it called.
        EXPECT_TRUE(jpeg->image.isEmpty());
        EXPECT_EQ(jpeg->extentWidth, full->extentWidth);
        EXPECT_EQ(jpeg->extentHeight, full->extentHeight);
        EXPECT_DOUBLE_EQ(jpeg->masterPixelsPerPreviewPixel, full->masterPixelsPerPreviewPixel);
        // Both are compared as 8-bit sRGB with no tolerance, so streaming must round each value
        // exactly as the full development does.
        EXPECT_EQ(jpeg->srgb.srgb8Pixels(), full->image.toPicture().srgb8Pixels());
    }
}

TEST_F(ExportDevelopmentTest, ChangedOriginalStopsTheExport) {
    const qint64 id = importOne(photo("pot.png", test::drawMarked(200, 100)));
    const QString original = *originalPath(catalog, id);
    // Another picture of the same size is saved under the same path. Only the file's contents can
    // show the change.
    test::save(test::drawScene(3, 200, 100), original);
    try {
        exportDevelopment(*library, id, false);
        FAIL() << "expected OriginalChanged";
    } catch (const OriginalChanged& changed) {
        EXPECT_EQ(changed.filename(), QFileInfo(original).fileName());
        // The message names the file without its folder.
        EXPECT_EQ(changed.message(), QFileInfo(original).fileName() +
                                         " has changed since it was imported. Relink the original or "
                                         "calibrate it again before exporting or pushing.");
    }
}

TEST_F(ExportDevelopmentTest, OnlyAWellFormedStoredDigestIsChecked) {
    const qint64 id = importOne(photo("pot.png", test::drawMarked(200, 100)));
    const QString digest = text("SELECT sha256 FROM objects WHERE id = ?", {id});
    // The digest is compared without regard to case.
    execute("UPDATE objects SET sha256 = ? WHERE id = ?", {digest.toUpper(), id});
    EXPECT_NO_THROW(verifyOriginal(*library, id)) << "an upper-case digest matches";

    // Sixty-four hexadecimal digits make a well-formed digest, so this one is compared with the
    // file and does not match.
    const QString other(64, QLatin1Char('0'));
    execute("UPDATE objects SET sha256 = ? WHERE id = ?", {other, id});
    EXPECT_THROW(verifyOriginal(*library, id), OriginalChanged);
    // The first is one digit short; the second has the right length but ends in "g", which is no
    // hexadecimal digit. Each is treated as if no digest were stored, and the original goes
    // unchecked.
    for (const QString& malformed : {other.left(63), QString(63, QLatin1Char('0')) + "g"}) {
        execute("UPDATE objects SET sha256 = ? WHERE id = ?", {malformed, id});
        EXPECT_NO_THROW(verifyOriginal(*library, id)) << malformed.toStdString();
    }
}

TEST_F(ExportDevelopmentTest, MissingOriginalIsNotCheckedAndGivesNoPicture) {
    const qint64 id = importOne(photo("pot.png", test::drawMarked(200, 100)));
    // A missing original is not a changed one: verifyOriginal passes without throwing, and
    // exportDevelopment gives an empty result that the caller has to test for.
    ASSERT_TRUE(QFile::remove(*originalPath(catalog, id)));
    EXPECT_NO_THROW(verifyOriginal(*library, id));
    EXPECT_FALSE(exportDevelopment(*library, id, false));
}

TEST(ExportCropPlacement, SquareInsideThePictureIsCutOut) {
    LinearImage picture = grey(400, 200, 0.5f);
    // Marks the pixel at 120, 50, where the crop should begin. The square is given in preview
    // pixels, and 400 / 200 = 2 turns 60, 25 and side 40 into 120, 50 and side 80, so the mark
    // must land at 0, 0.
    picture.pixels[(std::size_t(50) * 400 + 120) * 3] = 0.25f;
    // Preview 200 wide: factor 2.
    const ExportDevelopment placed = placedInCrop(picture, CropSquare{60, 25, 40}, 200.0);
    EXPECT_DOUBLE_EQ(placed.masterPixelsPerPreviewPixel, 2);
    EXPECT_EQ(placed.image.width, 80);
    EXPECT_EQ(placed.image.height, 80);
    EXPECT_EQ(placed.cropOrigin, (Point{120, 50}));
    EXPECT_FLOAT_EQ(at(placed.image, 0, 0), 0.25f);
}

TEST(ExportCropPlacement, SquarePartlyOutsideIsWhiteThere) {
    // At factor 1 the square covers x -10 to 29 and y 80 to 119 of a picture that ends at 99. It
    // keeps its full size and its negative origin. Point 0, 0 falls at x -10 and is white; 15, 5
    // is the photograph's 5, 85; 15, 30 would be 5, 110, which is below it.
    const ExportDevelopment placed = placedInCrop(grey(100, 100, 0.5f), CropSquare{-10, 80, 40}, 100.0);
    EXPECT_EQ(placed.image.width, 40);
    EXPECT_EQ(placed.image.height, 40);
    EXPECT_EQ(placed.cropOrigin, (Point{-10, 80}));
    EXPECT_FLOAT_EQ(at(placed.image, 0, 0), 1.0f) << "left of the photograph";
    EXPECT_FLOAT_EQ(at(placed.image, 15, 5), 0.5f);
    EXPECT_FLOAT_EQ(at(placed.image, 15, 30), 1.0f) << "below the photograph";
}

TEST(ExportCropPlacement, SquareRoundedOutwardsToWholePixels) {
    // At factor 3 the near edge is 10.2 × 3 = 30.6, rounded down to 30, and the far edge 30.2 × 3
    // = 90.6, rounded up to 91. The side is 91 - 30 = 61, one more than the 60 that scaling the
    // side alone would give.
    const ExportDevelopment placed = placedInCrop(grey(300, 300, 0.5f), CropSquare{10.2, 10.2, 20}, 100.0);
    EXPECT_EQ(placed.cropOrigin, (Point{30, 30}));
    EXPECT_EQ(placed.image.width, 61);
}

TEST(ExportCropPlacement, UnusableSquareOrNoPreviewLeavesThePictureWhole) {
    struct Case {
        std::optional<CropSquare> crop;
        std::optional<double> previewWidth;
        double factor;
    };
    // In turn: a square wholly right of the 100-wide preview, one with no side, and two that
    // cannot be scaled because the preview's width is unknown or 0, where the factor falls back to
    // 1. The last has no square but a usable preview, so the factor is still worked out, 100 / 50
    // = 2.
    const Case cases[] = {
        {CropSquare{200, 10, 20}, 100.0, 1},
        {CropSquare{10, 10, 0}, 100.0, 1},
        {CropSquare{10, 10, 20}, std::nullopt, 1},
        {CropSquare{10, 10, 20}, 0.0, 1},
        {std::nullopt, 50.0, 2},
    };
    for (const Case& c : cases) {
        const ExportDevelopment placed = placedInCrop(grey(100, 60, 0.5f), c.crop, c.previewWidth);
        EXPECT_EQ(placed.image.width, 100);
        EXPECT_EQ(placed.image.height, 60);
        EXPECT_EQ(placed.cropOrigin, (Point{0, 0}));
        EXPECT_DOUBLE_EQ(placed.masterPixelsPerPreviewPixel, c.factor);
    }
}
