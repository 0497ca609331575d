/*
 * Checks that an object's stored edits and measurement reach its development and the pictures made
 * from it. One case converts a bare measurement; the others import a drawn photograph, store edits
 * for it, and either read the gathered inputs through developmentOf() or run
 * refreshDisplayPictures() and look at pixels and the stored white check. The measured box is kept
 * in pixels but handed on as fractions of its picture, so it fits any scale.
 */
#include "PhotoLibraryFixture.h"

#include "TessarinCatalog/ObjectPictures/DevelopInputs.h"
#include "TessarinCatalog/Pictures/DisplayPictures.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"
#include "TessarinCore/Picture/Presentation.h"

#include <cmath>

using namespace tessarin;
using namespace tessarin::test;

namespace {

class DevelopInputs : public PhotoLibrary {
protected:
    // A dark round object on a light board, 600 × 400, its box 250, 150, 100 × 100.
    QString boardPhoto() {
        LinearImage picture{600, 400, LinearPixels(600 * 400 * 3, 0.0f)};
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 600; ++x) {
                // Distances are taken from pixel centres, so a radius of 50 around 300, 200 fills
                // exactly the box the tests store. The board falls from 0.75 at the left to about
                // 0.65 at the right: the ground is uneven, and turning it white takes more than
                // one fixed gain.
                const float v =
                    std::hypot(x + 0.5 - 300, y + 0.5 - 200) < 50 ? 0.08f : 0.75f - 0.1f * x / 600;
                for (int c = 0; c < 3; ++c)
                    picture.pixels[(std::size_t(y) * 600 + x) * 3 + c] = v;
            }
        const QString path = photos + "/board.png";
        writePicture(picture.toPicture(), path, PictureFileType::png, 1);
        return path;
    }

    // Replaces the whole recipe: keys missing from json are gone after a second call, while
    // provenance_json stays as first stored.
    void setRecipe(qint64 object, const char* json) {
        execute("INSERT INTO adjustments (object_id, recipe_json, provenance_json) VALUES (?, ?, '[]') "
                "ON CONFLICT(object_id) DO UPDATE SET recipe_json = excluded.recipe_json",
                {object, QString::fromUtf8(json)});
    }
};

TEST_F(DevelopInputs, TheBoxIsTheMeasurementAsFractionsOfItsPicture) {
    AutoDims dims;
    dims.bbox = {60, 30, 120, 90};
    dims.imgW = 600;
    dims.imgH = 300;
    // 60 / 600, 30 / 300, 120 / 600 and 90 / 300: x and width are divided by the picture's width,
    // y and height by its height.
    EXPECT_EQ(developBox(dims), QRectF(0.1, 0.1, 0.2, 0.3));
    // A picture width of 0 allows no fraction, so there is no box, just as without a measurement.
    dims.imgW = 0;
    EXPECT_FALSE(developBox(dims));
    EXPECT_FALSE(developBox(std::nullopt));
}

TEST_F(DevelopInputs, TheObjectsEditsAreReadForItsDevelopment) {
    const qint64 id = importOne(boardPhoto());
    setRecipe(id, R"({"rotate": 1.5, "dust": [{"x":0.1,"y":0.2,"r":0.01,"sx":0.3,"sy":0.4,"dr":0.01}],
                     "matteEdits": [{"add": 1, "r": 0.02, "points": [[0.5, 0.5]]}]})");
    execute("UPDATE objects SET auto_dims_json = ? WHERE id = ?",
            {QStringLiteral(R"({"bbox":{"x":250,"y":150,"w":100,"h":100},"imgW":600,"imgH":400})"), id});
    // The path handed in is passed on as it is and not looked up from the imported photograph.
    const CalibratedDevelop::Development d = developmentOf(catalog, id, "/originals/board.png");
    EXPECT_EQ(d.original, "/originals/board.png");
    EXPECT_EQ(d.rotation, 1.5);
    // The last two values have no key in the stored recipe and come out as 0.
    EXPECT_EQ(d.dust, (std::vector<DustSpot>{{0.1, 0.2, 0.01, 0.3, 0.4, 0.01, 0, 0}}));
    ASSERT_EQ(d.matteEdits.size(), 1u);
    // The recipe holds the number 1 here, which is read as true.
    EXPECT_TRUE(d.matteEdits[0].add);
    EXPECT_EQ(d.box, QRectF(250.0 / 600, 150.0 / 400, 100.0 / 600, 100.0 / 400));
    EXPECT_FALSE(d.card);
    // No look has been stored for this object, so it gets the presentation that changes nothing.
    EXPECT_TRUE(d.presentation.isChartTrue());
}

TEST_F(DevelopInputs, DisplayPicturesPutTheObjectOnTheStandardWhiteAndKeepTheCheck) {
    const qint64 id = importOne(boardPhoto());
    execute("UPDATE objects SET auto_dims_json = ? WHERE id = ?",
            {QStringLiteral(R"({"bbox":{"x":250,"y":150,"w":100,"h":100},"imgW":600,"imgH":400})"), id});
    Presentation look;
    look.standardWhite = true;
    setPresentation(catalog, id, look, false);

    refreshDisplayPictures(*library, id);
    const std::optional<WhiteCheck> check = whiteCheck(catalog, id);
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->clean);
    EXPECT_EQ(check->share, 0);
    const Picture calibrated = decodedPicture(derivative(id, "calibrated"));
    const std::vector<std::uint8_t> pixels = calibrated.srgb8Pixels();
    ASSERT_FALSE(pixels.empty());
    // Pixels lie row by row with three bytes each, so index 1 is the green of the first pixel.
    EXPECT_GE(pixels[1], 253); // the top-left corner of the ground
    // The disc is centred in the photograph, so the middle pixel lies on it whatever size the
    // picture is rendered at.
    const std::size_t centre =
        (std::size_t(calibrated.height() / 2) * calibrated.width() + calibrated.width() / 2) * 3;
    EXPECT_LT(pixels[centre], 100); // the object stays dark

    // Without the standard white there is no check to keep.
    look = Presentation{};
    look.exposure = 0.5;
    setPresentation(catalog, id, look, false);
    // The first refresh left a check behind; this one has to remove it, or it would describe a
    // picture that no longer exists.
    refreshDisplayPictures(*library, id);
    EXPECT_FALSE(whiteCheck(catalog, id));
}

} // namespace
