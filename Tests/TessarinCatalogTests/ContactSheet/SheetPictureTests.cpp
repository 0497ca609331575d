/*
 * Checks which picture of an object a contact sheet draws and at what size. Each test starts from
 * an imported red object; adding a magenta developed picture then reveals by colour which source
 * was used. displayFile chooses the file and sheetPicture delivers the decoded image, so most
 * tests ask both. A metric calibration with a crop square switches the choice to a true-scale
 * picture.
 */
#include "../PhotoLibraryFixture.h"
#include "TessarinCatalog/ContactSheet/ContactSheet.h"
#include "TessarinCatalog/ObjectPictures/DisplayFile.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/CropSquares.h"
#include "TessarinCore/Picture/CropSquare.h"

#include <QColor>
#include <QFile>

namespace tessarin {
namespace {

const QColor previewRed(210, 40, 40);
const QColor calibratedMagenta(150, 30, 200);

vips::VImage flat(const QColor& color, int width, int height) {
    return vips::VImage::black(width, height)
        .new_from_image(std::vector<double>{double(color.red()), double(color.green()), double(color.blue())})
        .cast(VIPS_FORMAT_UCHAR)
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// Allows 12 levels of difference in each channel, because JPEG storage shifts colours slightly.
// The two test colours lie much further apart than that, for example 40 against 200 in blue.
bool near(QRgb pixel, const QColor& color) {
    return std::abs(qRed(pixel) - color.red()) <= 12 && std::abs(qGreen(pixel) - color.green()) <= 12 &&
           std::abs(qBlue(pixel) - color.blue()) <= 12;
}

// An object whose preview is red; `addCalibrated` gives it a developed picture in magenta, as a card,
// a look or dust healing would, so that a sheet drawing its preview is told apart.
class SheetPictureTest : public test::PhotoLibrary {
protected:
    qint64 object = 0;

    void SetUp() override {
        object = importOne(photo("bowl.png", flat(previewRed, 600, 300)));
        ASSERT_GT(object, 0);
    }

    // Saves the file before adding its row and returns the full path, in the form displayFile
    // gives. The stored path is fixed, so a second call in one test would overwrite the first
    // picture.
    QString addCalibrated(qint64 id) {
        const QString stored = QStringLiteral("derivatives/bowl_calibrated_test.jpg");
        QDir(library->root()).mkpath(QStringLiteral("derivatives"));
        test::save(flat(calibratedMagenta, 600, 300), library->url(stored), "[Q=95]");
        execute("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'calibrated', ?)", {id, stored});
        return library->url(stored);
    }
};

TEST_F(SheetPictureTest, TheDevelopedPictureIsPreferredToThePreview) {
    // Taken before any developed picture exists, so the red preview is all there is to draw.
    const QImage before = sheetPicture(*library, object, 200);
    ASSERT_FALSE(before.isNull());
    EXPECT_TRUE(near(before.pixel(before.width() / 2, before.height() / 2), previewRed));

    const QString calibrated = addCalibrated(object);
    EXPECT_EQ(displayFile(*library, object), calibrated);
    const QImage after = sheetPicture(*library, object, 200);
    ASSERT_FALSE(after.isNull());
    EXPECT_TRUE(near(after.pixel(after.width() / 2, after.height() / 2), calibratedMagenta));
    // The requested 200 applies to the longer side: 600 x 300 becomes 200 x 100.
    EXPECT_EQ(after.size(), QSize(200, 100)) << "decoded at the printed size, not at full size";
}

TEST_F(SheetPictureTest, AMetricScaleGivesTheTrueScalePicture) {
    addCalibrated(object);
    saveCalibration(catalog, object, 100, 10, std::nullopt, "segment", true);
    setCrop(catalog, object, CropSquare{100, 50, 120});
    const std::optional<QString> file = displayFile(*library, object);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->contains("_truescale_"));
    const QImage picture = sheetPicture(*library, object, 400);
    // The source is twice as wide as high, so equal sides show that the crop was applied.
    EXPECT_EQ(picture.width(), picture.height()) << "the true-scale picture is cut to the crop square";
    // Magenta here means the true-scale picture was made from the developed one, not from the red
    // preview.
    EXPECT_TRUE(near(picture.pixel(picture.width() / 2, picture.height() / 2), calibratedMagenta));
}

TEST_F(SheetPictureTest, NoPictureForAMissingFileOrATrashedObject) {
    const QString calibrated = addCalibrated(object);
    // The derivatives row stays while its file goes. The result is then no picture at all, with no
    // return to the preview.
    ASSERT_TRUE(QFile::remove(calibrated));
    EXPECT_FALSE(displayFile(*library, object)) << "the newest developed picture is gone";
    EXPECT_TRUE(sheetPicture(*library, object, 200).isNull());

    const qint64 trashed = importOne(photo("jug.png", flat(previewRed, 60, 40)));
    // Setting deleted_at puts the object in the trash. Its files are untouched, so the date alone
    // must hide it.
    execute("UPDATE objects SET deleted_at = datetime('now') WHERE id = ?", {trashed});
    EXPECT_FALSE(displayFile(*library, trashed));
}

} // namespace
} // namespace tessarin
