/*
 * Checks the tone counts of an object's picture at two levels. Two tests write image files and
 * rows into a temporary library and ask objectHistogram, which has to find the right picture
 * through the catalog; the last hands pictures drawn in memory to pictureHistogram, with pictureOf
 * converting them. Expected values follow from the drawn shapes: the number of pixels counted
 * shows which picture was read and at what size, and the share of white or the mean luma shows
 * which part of it.
 */
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectPictures/ObjectHistogram.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/CropSquares.h"
#include "TessarinCore/Picture/CropSquare.h"
#include "TessarinCore/Picture/Picture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

using namespace tessarin;

namespace {

TEST(ObjectHistogram, CountsTheBestPictureAndGivesNothingWithoutOne) {
    // Declared before the library, so it is destroyed after it: the folder is removed only once
    // the library is closed.
    QTemporaryDir dir;
    const auto library = TessarinLibrary::open(dir.filePath("lib"), true);
    const auto add = [&](const QString& name) {
        return library->catalog().writer().write([&](Connection& db) {
            db.execute("INSERT INTO objects (uid, sha256, original_path, filename) VALUES (?, ?, ?, ?)",
                       {name, name, "/nowhere/" + name, name});
            return db.lastInsertRowId();
        });
    };
    const qint64 drawn = add("white.jpg");
    const qint64 missing = add("gone.jpg");
    // QImage::save creates no folders, so the derivatives folder has to exist before the picture
    // is written.
    QDir(library->root()).mkpath("derivatives");
    QImage picture(1200, 600, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(library->root() + "/derivatives/white-preview.png"));
    // Both objects get a preview row, but only the first has a file behind it. That separates a
    // recorded picture that is absent from disk from an object without any row, such as 999 below;
    // both must give nothing.
    library->catalog().writer().write([&](Connection& db) {
        db.execute(
            "INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', ?), (?, 'preview', ?)",
            {drawn, "derivatives/white-preview.png", missing, "derivatives/gone.png"});
    });

    const auto counts = objectHistogram(*library, drawn);
    ASSERT_TRUE(counts);
    // The longer side shrinks from 1200 to 900, a factor of 0.75, so 600 becomes 450 and 405000
    // pixels are counted instead of 720000.
    EXPECT_EQ(counts->counted, 900 * 450) << "read as a thumbnail of at most 900 pixels";
    EXPECT_DOUBLE_EQ(counts->whiteShare(), 1);
    EXPECT_FALSE(objectHistogram(*library, missing));
    EXPECT_FALSE(objectHistogram(*library, 999));
}

TEST(ObjectHistogram, AnObjectWithAScaleIsCountedFromItsTrueScalePicture) {
    QTemporaryDir dir;
    const auto library = TessarinLibrary::open(dir.filePath("lib"), true);
    const qint64 id = library->catalog().writer().write([&](Connection& db) {
        db.execute(
            "INSERT INTO objects (uid, sha256, original_path, filename) VALUES ('u', 'h', '/x', 'x.jpg')");
        return db.lastInsertRowId();
    });
    QDir(library->root()).mkpath("derivatives");
    // The object stands on the dark left half; the preview's right half is white ground.
    QImage preview(1200, 600, QImage::Format_RGB32);
    preview.fill(Qt::white);
    // The temporary painter is destroyed at the end of this statement, so painting is finished
    // before the image is saved.
    QPainter(&preview).fillRect(0, 0, 600, 600, Qt::black);
    ASSERT_TRUE(preview.save(library->root() + "/derivatives/u-preview.png"));
    library->catalog().writer().write([&](Connection& db) {
        db.execute("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', ?)",
                   {id, "derivatives/u-preview.png"});
    });
    ASSERT_NEAR(objectHistogram(*library, id)->whiteShare(), 0.5, 0.01) << "no scale: the preview";

    saveCalibration(library->catalog(), id, 100, 10, std::nullopt, "segment", true);
    // The square starts at the top left corner and is 600 wide, exactly the black half. The white
    // share must therefore fall from about 0.5 to nearly 0, and the 360000 pixels counted rule out
    // the 900 by 450 preview.
    setCrop(library->catalog(), id, CropSquare{0, 0, 600});
    const auto counts = objectHistogram(*library, id);
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->counted, 600 * 600) << "the true-scale picture is the cropped square";
    EXPECT_LT(counts->whiteShare(), 0.01);
}

// Packs the rows without gaps before handing them on. QImage pads each scan line to a multiple of
// four bytes, so a row 5 pixels wide has 15 bytes of colour in a line of 16; copying width * 3
// bytes per row leaves the padding out.
Picture pictureOf(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < rgb.height(); ++y)
        pixels.insert(pixels.end(), rgb.constScanLine(y), rgb.constScanLine(y) + rgb.width() * 3);
    return Picture::fromSrgb8(rgb.width(), rgb.height(), pixels.data());
}

TEST(ObjectHistogram, ObjectAloneCountsUnderTheMaskOrSaysItCountedTheFrame) {
    QImage drawn(600, 400, QImage::Format_RGB32);
    drawn.fill(QColor(236, 232, 226));
    QPainter p(&drawn);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 50, 30));
    p.drawEllipse(QPointF(300, 200), 150, 100);
    p.end();
    const Picture sherd = pictureOf(drawn);
    const auto object = pictureHistogram(sherd, true);
    ASSERT_TRUE(object);
    EXPECT_TRUE(object->objectOnly);
    // The ellipse covers about 3.14 * 150 * 100 = 47100 of the 240000 pixels, so a bound of half
    // the frame leaves room for an imprecise mask edge.
    EXPECT_LT(object->counted, 600 * 400 / 2) << "the ground is left out";
    // The object's channels lie between 30 and 90 and the ground's between 226 and 236, so a mean
    // below 120 is out of reach if much ground is counted.
    EXPECT_LT(object->meanLuma(), 120) << "mostly the dark object";
    const auto frame = pictureHistogram(sherd, false);
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->objectOnly);
    EXPECT_EQ(frame->counted, 600 * 400);

    QImage plain(300, 200, QImage::Format_RGB32);
    plain.fill(QColor(128, 128, 128));
    const auto nothingStandsOut = pictureHistogram(pictureOf(plain), true);
    ASSERT_TRUE(nothingStandsOut);
    EXPECT_FALSE(nothingStandsOut->objectOnly) << "no object found: the whole frame, and it says so";
}

} // namespace
