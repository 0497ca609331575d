/*
 * Checks the look that autoPresentation() proposes for an object, using drawn pictures whose grey
 * levels are known. The fixture imports a picture, replaces its preview with one of another
 * brightness and ties the object to a reference card. The expected exposure can then be calculated
 * from the levels alone.
 */
#include "PhotoLibraryFixture.h"

#include "TessarinCatalog/ObjectPictures/AutoPresentation.h"
#include "TessarinCore/Picture/Presentation.h"

#include <cmath>

using namespace tessarin;
using namespace tessarin::test;

namespace {

// A grey ground with a darker object filling the middle half of the picture.
vips::VImage objectOnGround(double ground, double object) {
    // Adding a number turns the image into floating point, so it is cast back to 8 bits.
    // copy_memory() gives it pixels of its own, which draw_rect needs because it paints in place.
    vips::VImage image = (vips::VImage::black(600, 400, vips::VImage::option()->set("bands", 3)) + ground)
                             .cast(VIPS_FORMAT_UCHAR)
                             .copy_memory();
    image.draw_rect({object, object, object}, 150, 100, 300, 200, vips::VImage::option()->set("fill", true));
    return image;
}

// Turns an 8-bit sRGB level into linear light between 0 and 1, since stops are ratios of light and
// not of stored levels. 200 gives about 0.58 and 250 about 0.96.
double linear(double level) {
    const double v = level / 255;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

class AutoPresentationTest : public PhotoLibrary {
protected:
    // An object photographed with a dull ground, whose preview (the camera's own rendering) shows the
    // ground near white.
    qint64 photographed(double previewGround, const char* target) {
        const qint64 id = importOne(photo("sherd.jpg", objectOnGround(200, 80)));
        // The import has already recorded a preview, so the new picture is written to that same
        // path and the row stays as it is.
        savePicture(objectOnGround(previewGround, 110),
                    library->url(
                        text("SELECT path FROM derivatives WHERE object_id = ? AND kind = 'preview'", {id})));
        const qint64 card = catalog.writer().write([&](Connection& db) {
            db.execute(QStringLiteral("INSERT INTO reference_cards (name, found, squares_json, gain, lift, "
                                      "balance_r, balance_g, balance_b, target) "
                                      "VALUES ('Sitting', 'vision', '[]', 1, 0.01, 1, 1, 1, ?)"),
                       {target});
            return db.lastInsertRowId();
        });
        execute("UPDATE objects SET reference_card_id = ? WHERE id = ?", {card, id});
        return id;
    }
};

TEST_F(AutoPresentationTest, ExposureBringsTheGroundToWhiteAndTheGreyTargetKeepsItsBlackPoint) {
    const qint64 id = photographed(252, "enhancement");
    const std::optional<Presentation> look = autoPresentation(*library, id);
    // About 0.73 stops: log2(0.956 / 0.578). The tolerance of 0.08 leaves room for the lift.
    ASSERT_TRUE(look);
    // The ground of 200 reaches 250 at log2(linear(250) / linear(200)) stops, less the card's lift.
    const double expected = std::log2(linear(250) / linear(200));
    EXPECT_NEAR(look->exposure, expected, 0.08);
    EXPECT_EQ(look->blackPoint, 1);
    EXPECT_GE(look->contrast, -0.6);
    EXPECT_LE(look->contrast, 0.8);
    // The proposed look must already be in tidied form, so tidying it changes nothing.
    EXPECT_EQ(*look, look->tidied());
    EXPECT_FALSE(look->standardWhite);
    EXPECT_EQ(look->saturation, 0);
}

TEST_F(AutoPresentationTest, NothingWithoutACardOrWithAGroundTooDarkToRead) {
    // This object has its card, so the first refusal is due to the preview's ground of 15. The
    // later ones cover an object without a card and an id that no object has.
    const qint64 dark = photographed(15, "classic");
    EXPECT_FALSE(autoPresentation(*library, dark));
    execute("UPDATE objects SET reference_card_id = NULL WHERE id = ?", {dark});
    EXPECT_FALSE(autoPresentation(*library, dark));
    EXPECT_FALSE(autoPresentation(*library, dark + 100));
}

} // namespace
