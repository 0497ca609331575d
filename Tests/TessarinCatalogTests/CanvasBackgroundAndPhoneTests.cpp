/*
 * Checks how a background picture is brought into a library and what a phone is given for a
 * canvas: pieces at true size, picture keys and cut-out files. Each fixture test works on a real
 * library in a temporary folder, filled through scaled() and sql(). An object reaches the phone
 * through its calibration row and its preview file, so the tests vary these two, or trash the
 * object, and then look at the results. The cut-out tests also compare file times, because a kept
 * pair is reused until it is out of date.
 */
#include "CatalogTestSupport.h"
#include "Pictures/PictureFixtures.h"

#include "TessarinCatalog/Canvas/CanvasBackgroundImport.h"
#include "TessarinCatalog/Canvas/CanvasFileError.h"
#include "TessarinCatalog/Canvas/CanvasForPhone.h"
#include "TessarinCatalog/Canvas/CanvasStore.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessarin;

namespace {

class CanvasBackgroundAndPhoneTest : public ::testing::Test {
protected:
    // Declared before library so that it is destroyed after it: the fixture lets go of the library
    // before the folder is deleted.
    QTemporaryDir dir;
    std::shared_ptr<TessarinLibrary> library;

    void SetUp() override { library = TessarinLibrary::open(dir.filePath("lib"), true); }
    // Writes PNG data whatever the name says. The file lies beside the library folder, not in it,
    // so an import has to copy it.
    QString pictureFile(const QString& name, int width, int height) const {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::gray);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    void sql(const QString& statement, const SqlArgs& args = {}) const {
        library->catalog().writer().write([&](Connection& db) { db.execute(statement, args); });
    }
    // Gives an object all it needs to stand at true size: a 200x100 preview and a scale of 100 px
    // / 10 mm = 10 px per mm, which makes it 20x10 mm. The derivative row stores the path relative
    // to the library root.
    qint64 scaled(const QString& name) const {
        const qint64 object = test::insertObject(library->catalog(), name, name + ".jpg");
        const QString path = QString("derivatives/pre-view_%1.png").arg(object);
        QDir(library->root()).mkpath("derivatives");
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        EXPECT_TRUE(image.save(library->root() + "/" + path));
        sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', ?)", {object, path});
        sql("INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, ref_real_mm) VALUES (?, 10, "
            "100, "
            "10)",
            {object});
        return object;
    }
};

} // namespace

TEST_F(CanvasBackgroundAndPhoneTest, ABackgroundIsCopiedAndSizedAroundThePieces) {
    const QString source = pictureFile("Table.PNG", 400, 300);
    // Without pieces to surround, the frame is 300 wide and takes its height from the picture: 300
    // * 300 / 400 = 225.
    const CanvasBackground empty = importCanvasBackground(*library, 7, source, std::nullopt);
    EXPECT_DOUBLE_EQ(empty.w, 300);
    EXPECT_DOUBLE_EQ(empty.h, 225);
    EXPECT_EQ(QPointF(empty.x, empty.y), QPointF(0, 0));
    EXPECT_FALSE(empty.locked);
    EXPECT_FALSE(empty.opacity);
    EXPECT_TRUE(empty.path.startsWith("canvas-backgrounds/canvas_7_")) << empty.path.toStdString();
    // The source ends in .PNG, so the copy's extension is put in lower case.
    EXPECT_TRUE(empty.path.endsWith(".png"));
    EXPECT_TRUE(QFile::exists(library->url(empty.path)));
    EXPECT_TRUE(QFile::exists(source)) << "the source stays";

    // The picture is wider than the square of pieces, so height decides: 140 for pieces 100 high,
    // and the width follows from the ratio 300 / 400 = 0.75, about 186.7. The centre stays on the
    // pieces' centre (50, 50), so x and y become negative.
    const CanvasBackground around = importCanvasBackground(*library, 7, source, QRectF(0, 0, 100, 100));
    EXPECT_NEAR(around.w, 140 / 0.75, 1e-9);
    EXPECT_NEAR(around.h, 140, 1e-9);
    EXPECT_NEAR(around.x + around.w / 2, 50, 1e-9);
    EXPECT_NEAR(around.y + around.h / 2, 50, 1e-9);
    EXPECT_NE(around.path, empty.path) << "each import is its own copy";

    // The data is still PNG: a picture is accepted without an extension, and its copy is then
    // named .jpg.
    QFile noExtension(dir.filePath("plain"));
    ASSERT_TRUE(QFile::copy(source, noExtension.fileName()));
    EXPECT_TRUE(
        importCanvasBackground(*library, 7, noExtension.fileName(), std::nullopt).path.endsWith(".jpg"));
}

// A camera's photograph stored landscape with an orientation tag is drawn upright, so its frame takes
// the upright proportions.
TEST_F(CanvasBackgroundAndPhoneTest, ATurnedPhotographGetsTheFrameOfItsUprightPicture) {
    // The stored picture is 400x200. Orientations 1 and 3 leave it landscape, 300 * 200 / 400 =
    // 150 high; 6 and 8 are quarter turns that swap the sides, 300 * 400 / 200 = 600.
    const struct {
        int orientation;
        double height;
    } cases[] = {{1, 150}, {3, 150}, {6, 600}, {8, 600}};
    for (const auto& [orientation, height] : cases) {
        SCOPED_TRACE(orientation);
        const QString source = dir.filePath(QString("phone-%1.jpg").arg(orientation));
        test::savePicture(test::drawMarked(400, 200), source, orientation);
        const CanvasBackground background = importCanvasBackground(*library, 7, source, std::nullopt);
        EXPECT_DOUBLE_EQ(background.w, 300);
        EXPECT_DOUBLE_EQ(background.h, height);
    }
}

TEST_F(CanvasBackgroundAndPhoneTest, TextNamedLikeAPictureIsRefusedBeforeAnythingIsCopied) {
    QFile fake(dir.filePath("fake.jpg"));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("not a picture at all");
    fake.close();
    try {
        importCanvasBackground(*library, 1, fake.fileName(), std::nullopt);
        // Reached when the import throws nothing; an exception of another type also fails the
        // test, as it is not caught here.
        FAIL();
    } catch (const CanvasFileError& error) {
        EXPECT_EQ(error.kind(), CanvasFileError::Case::unreadablePicture);
    }
    // The folder itself may exist, as long as no file was left in it.
    EXPECT_FALSE(QDir(library->url("canvas-backgrounds")).exists() &&
                 !QDir(library->url("canvas-backgrounds")).isEmpty(QDir::Files));
}

TEST_F(CanvasBackgroundAndPhoneTest, ThePhoneGetsTheCanvasPiecesWithPictureKeys) {
    const qint64 a = scaled("a");
    const qint64 unscaled = test::insertObject(library->catalog(), "u", "u.jpg");
    CanvasLayout layout;
    // The first item is placed at (12, 34) and turned by 90 degrees. The second object gets no
    // calibration here, so it has no size in millimetres.
    layout.items = {{a, 12, 34, 90.0, {}, {}, {}, 1}, {unscaled, 0, 0, {}, {}, {}, {}, 2}};
    const qint64 canvasID = createCanvas(library->catalog(), "Shelf", layout);

    const auto pieces = canvasPiecesForPhone(*library, canvasID);
    ASSERT_TRUE(pieces);
    ASSERT_EQ(pieces->size(), 1u) << "an object without a scale is left out";
    const LibraryCanvasPiece& piece = pieces->front();
    EXPECT_EQ(piece.objectId, a);
    EXPECT_EQ(QPointF(piece.x, piece.y), QPointF(12, 34));
    // 200 px / 10 px per mm = 20 mm. The size is that of the unturned picture; the 90 degrees are
    // passed on separately and do not swap width and height.
    EXPECT_DOUBLE_EQ(piece.widthMm, 20);
    EXPECT_DOUBLE_EQ(piece.heightMm, 10);
    EXPECT_DOUBLE_EQ(piece.rotation, 90);
    const QString picture = library->url(QString("derivatives/pre-view_%1.png").arg(a));
    // The hyphen and underscore of the file name drop out of the key, and the modification time in
    // seconds follows, so a picture saved again in a later second gets a new key.
    EXPECT_EQ(piece.imageKey, QString("preview%1").arg(a) +
                                  QString::number(QFileInfo(picture).lastModified().toSecsSinceEpoch()));
    EXPECT_FALSE(canvasPiecesForPhone(*library, canvasID + 100)) << "no such canvas";

    // A piece asked for by itself has no canvas placement, so it sits unturned at the origin. Its
    // key equals the one from the canvas because both name the same preview file.
    const auto single = arPieceForPhone(*library, a);
    ASSERT_TRUE(single);
    EXPECT_EQ(QPointF(single->x, single->y), QPointF(0, 0));
    EXPECT_EQ(single->rotation, 0);
    EXPECT_EQ(single->imageKey, piece.imageKey);
    EXPECT_FALSE(arPieceForPhone(*library, unscaled));
}

TEST(CanvasPictureKey, KeepsTheLast24LettersAndDigitsAndTheTime) {
    QTemporaryDir dir;
    const QString path = dir.filePath("abc-def_ghi-0123456789-klmnopqrstu.v1.jpg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    const QString seconds = QString::number(QFileInfo(path).lastModified().toSecsSinceEpoch());
    // Without .jpg and the separators 32 characters remain; the first 8, abcdefgh, are cut to
    // leave 24. The dot before v1 is dropped as a separator, but v1 itself stays.
    EXPECT_EQ(pictureKey(path), QStringLiteral("i0123456789klmnopqrstuv1") + seconds);
    // A file that does not exist still yields a key, and its hyphen sets it apart from the letters
    // and digits of an ordinary one.
    EXPECT_TRUE(pictureKey(dir.filePath("missing.jpg")).startsWith("missing-"));
}

// The phone's cut-out: the picture in colour at most 2000 pixels on its long side and a grey mask of
// the same size, white on the object; kept while the picture is unchanged.
TEST_F(CanvasBackgroundAndPhoneTest, TheCutoutPairIsMadeOnceAndSizedForThePhone) {
    // Calls scaled() for the database rows, then overwrites its white preview with a dark oval on
    // a light ground. The oval covers 30% to 70% of each side, so the centre is object and the
    // corners are ground at any size.
    const auto objectWithOval = [&](const QString& name, int width, int height) {
        const qint64 object = scaled(name);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(236, 234, 230));
        {
            // The inner block ends the painter before the image is saved.
            QPainter painter(&image);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(90, 60, 40));
            painter.drawEllipse(QRectF(width * 0.3, height * 0.3, width * 0.4, height * 0.4));
        }
        const QString path = QString("derivatives/pre-view_%1.png").arg(object);
        EXPECT_TRUE(image.save(library->root() + "/" + path));
        return object;
    };
    struct Case {
        QString name;
        int width, height;
        // 2400 is brought down to 2000, and 1600 * 2000 / 2400 gives 1333. The tall picture is
        // under the limit and must not be enlarged.
        QSize expected;
    } cases[] = {{"wide", 2400, 1600, QSize(2000, 1333)}, {"tall", 300, 450, QSize(300, 450)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const qint64 object = objectWithOval(c.name, c.width, c.height);
        const std::optional<CutoutFiles> files = cutoutFiles(*library, object);
        ASSERT_TRUE(files);
        EXPECT_TRUE(files->colour.endsWith("derivatives/" + c.name + "_ar_v1.jpg"));
        EXPECT_TRUE(files->mask.endsWith("derivatives/" + c.name + "_ar_mask_v1.png"));
        const QImage colour(files->colour), mask(files->mask);
        EXPECT_EQ(colour.size(), c.expected);
        EXPECT_EQ(mask.size(), c.expected);
        // Limits are used instead of exact values, since JPEG is lossy and the picture may have
        // been scaled. The oval's colour has a grey value of about 67 and the ground about 234, so
        // 120 separates them.
        EXPECT_GT(qGray(mask.pixel(c.expected.width() / 2, c.expected.height() / 2)), 200) << "the object";
        EXPECT_LT(qGray(mask.pixel(3, 3)), 50) << "around it";
        EXPECT_LT(qGray(colour.pixel(c.expected.width() / 2, c.expected.height() / 2)), 120);
    }

    const qint64 again = objectWithOval("again", 300, 200);
    const auto first = cutoutFiles(*library, again);
    ASSERT_TRUE(first);
    const QDateTime made = QFileInfo(first->colour).lastModified();
    // Read-only makes writing in place fail, where the time alone could miss a rewrite that came
    // too soon after the first.
    ASSERT_TRUE(QFile::setPermissions(first->colour, QFileDevice::ReadOwner));
    EXPECT_TRUE(cutoutFiles(*library, again)) << "the kept pair is not written again";
    EXPECT_EQ(QFileInfo(first->colour).lastModified(), made);

    // Both files are still on disk at this point, so the scale has to be checked even when a kept
    // pair exists.
    sql("UPDATE calibrations SET is_metric_valid = 0 WHERE object_id = ?", {again});
    EXPECT_FALSE(cutoutFiles(*library, again)) << "no true size, no cut-out";
}

// The pair is made again when either file would disagree with the picture: the mask gone, or the
// picture developed again after the colour file was written. The mask stays plain grey.
TEST_F(CanvasBackgroundAndPhoneTest, TheCutoutPairIsRemadeWhenTheMaskGoesOrThePictureChanges) {
    const qint64 object = scaled("sherd");
    const QString picture = library->root() + QString("/derivatives/pre-view_%1.png").arg(object);
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor(236, 234, 230));
    {
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(90, 60, 40));
        painter.drawEllipse(QRectF(120, 90, 160, 120));
    }
    // Replaces the preview before the first call, because the pair is made from whatever picture
    // is there then.
    ASSERT_TRUE(image.save(picture));
    const auto first = cutoutFiles(*library, object);
    ASSERT_TRUE(first);
    const QImage mask(first->mask);
    EXPECT_EQ(mask.format(), QImage::Format_Grayscale8);
    EXPECT_FALSE(mask.hasAlphaChannel());

    // Two days older than the picture, by the file system's own times.
    const QDateTime aged = QFileInfo(picture).lastModified().addDays(-2);
    // Opens with ReadWrite because setFileTime needs an open file and WriteOnly would empty it.
    // The old time lets a remake show as a later one without waiting for the clock. A failed
    // ASSERT leaves just this lambda, not the test.
    const auto ageColour = [&] {
        QFile colour(first->colour);
        ASSERT_TRUE(colour.open(QIODevice::ReadWrite));
        ASSERT_TRUE(colour.setFileTime(aged, QFileDevice::FileModificationTime));
    };
    ageColour();
    QFile(first->mask).remove();
    ASSERT_TRUE(cutoutFiles(*library, object));
    EXPECT_TRUE(QFileInfo::exists(first->mask));
    EXPECT_GT(QFileInfo(first->colour).lastModified(), aged) << "both files are made again";

    // The mask is back from the previous step, so the colour file's age is now the one reason to
    // make the pair again.
    ageColour();
    ASSERT_TRUE(cutoutFiles(*library, object));
    EXPECT_GT(QFileInfo(first->colour).lastModified(), aged)
        << "a picture newer than the colour file remakes the pair";
}

TEST_F(CanvasBackgroundAndPhoneTest, TrashedOrUnscaledObjectsGiveNothingButTheCanvasStillLists) {
    // Has a preview and a valid scale, so deleted_at alone must account for the empty results
    // below.
    const qint64 trashed = scaled("gone");
    sql("UPDATE objects SET deleted_at = datetime('now') WHERE id = ?", {trashed});
    const qint64 unscaled = test::insertObject(library->catalog(), "u", "u.jpg");
    EXPECT_FALSE(arPieceForPhone(*library, trashed));
    EXPECT_FALSE(arPiecePicture(*library, trashed));
    EXPECT_FALSE(cutoutFiles(*library, trashed));

    CanvasLayout layout;
    layout.items = {{trashed, 0, 0}, {unscaled, 5, 5}};
    // The missing objects show up as an empty list; no value at all is the answer for a canvas id
    // that does not exist.
    const auto pieces = canvasPiecesForPhone(*library, createCanvas(library->catalog(), "Shelf", layout));
    ASSERT_TRUE(pieces) << "a canvas whose objects cannot stand at true size is still a canvas";
    EXPECT_TRUE(pieces->empty());
}
