/*
 * Checks how object ids and a stored layout become pieces at true size, against a new library in a
 * temporary folder for each test. The fixture writes catalog rows and picture files itself, so a
 * test can set up states such as a picture row without its file. canvasPieces resolves the items
 * of a layout, places the newly added objects and counts what it had to skip. freshPieces looks
 * objects up by id without a layout, and refreshed merges its result into pieces already on the
 * canvas.
 */
#include "CatalogTestSupport.h"

#include "TessarinCatalog/Canvas/CanvasArrangement.h"
#include "TessarinCatalog/Canvas/CanvasPieces.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Scale/CropSquares.h"
#include "TessarinCatalog/Scale/ObjectBox.h"
#include "TessarinCore/Picture/CropSquare.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessarin;

namespace {

class CanvasPiecesTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the fixture lets go of the library before the
    // folder under it is deleted.
    QTemporaryDir dir;
    std::shared_ptr<TessarinLibrary> library;

    void SetUp() override { library = TessarinLibrary::open(dir.filePath("lib"), true); }

    void sql(const QString& statement, const SqlArgs& args = {}) const {
        library->catalog().writer().write([&](Connection& db) { db.execute(statement, args); });
    }
    // A picture file in the library and its derivative row.
    void picture(qint64 object, const QString& kind, int width, int height, bool onDisk = true) const {
        // The path depends only on kind and object, so a later call can supply the file that an
        // earlier call with onDisk false left out.
        const QString path = QString("derivatives/%1_%2.png").arg(kind).arg(object);
        if (onDisk) {
            QDir(library->root()).mkpath("derivatives");
            QImage image(width, height, QImage::Format_RGB32);
            image.fill(Qt::white);
            // A failed assertion leaves only this helper: the row is then not inserted, and the
            // calling test runs on.
            ASSERT_TRUE(image.save(library->root() + "/" + path));
        }
        sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, ?, ?)", {object, kind, path});
    }
    void calibrate(qint64 object, double pxPerMm, bool valid = true, const QString& createdAt = "2024-01-01",
                   const QString& refType = "scale-bar", const std::optional<QString>& coords = {}) const {
        // The reference is fixed at 100 pixels for 10 mm, which agrees with the 10 pixels per
        // millimetre that the tests here pass.
        sql("INSERT INTO calibrations (object_id, px_per_mm, ref_type, ref_pixel_length, ref_real_mm, "
            "ref_coords_json, is_metric_valid, created_at) VALUES (?, ?, ?, 100, 10, ?, ?, ?)",
            {object, pxPerMm, refType, coords, valid, createdAt});
    }
    // An object with a 200 × 100 pixel preview at 10 pixels per millimetre: 20 × 10 mm.
    qint64 usable(const QString& name) const {
        const qint64 object = test::insertObject(library->catalog(), name, name + ".jpg");
        picture(object, "preview", 200, 100);
        calibrate(object, 10);
        return object;
    }
};

} // namespace

TEST_F(CanvasPiecesTest, APieceIsTheNewestPictureAtTrueSize) {
    const qint64 object = usable("a");
    picture(object, "adjusted", 400, 300, false);
    CanvasPieces result = canvasPieces(*library, {}, {object});
    ASSERT_EQ(result.pieces.size(), 1u);
    CanvasPiece piece = result.pieces[0];
    EXPECT_FALSE(piece.baked) << "the developed picture's file is missing";
    EXPECT_EQ(piece.imagePath, QString("derivatives/preview_%1.png").arg(object));
    EXPECT_DOUBLE_EQ(piece.wMm, 20);
    EXPECT_DOUBLE_EQ(piece.hMm, 10);
    EXPECT_EQ(piece.box, QRectF(0, 0, 20, 10));
    EXPECT_FALSE(piece.objectBox);
    EXPECT_EQ(piece.filename, "a.jpg");

    // With its file in place the developed picture wins over the preview, and its own pixels set
    // the size: 400 / 10 = 40 mm by 300 / 10 = 30 mm.
    picture(object, "adjusted", 400, 300);
    piece = canvasPieces(*library, {}, {object}).pieces.at(0);
    EXPECT_TRUE(piece.baked);
    EXPECT_DOUBLE_EQ(piece.wMm, 40);
    EXPECT_DOUBLE_EQ(piece.hMm, 30);
}

TEST_F(CanvasPiecesTest, ObjectsThatCannotStandAtTrueSizeAreCounted) {
    const qint64 invalidNewest = usable("newest-invalid");
    // The newest calibration decides: the valid one from 2024 is not used in place of this invalid
    // one.
    calibrate(invalidNewest, 10, false, "2025-01-01");
    const qint64 trashed = usable("trashed");
    sql("UPDATE objects SET deleted_at = datetime('now') WHERE id = ?", {trashed});
    const qint64 noPicture = test::insertObject(library->catalog(), "np", "np.jpg");
    calibrate(noPicture, 10);
    const qint64 noScale = test::insertObject(library->catalog(), "ns", "ns.jpg");
    picture(noScale, "preview", 10, 10);
    // Five ids fail for five reasons: an invalid newest scale, a deleted object, no picture, no
    // calibration, and an id that was never inserted.
    const CanvasPieces result = canvasPieces(*library, {}, {invalidNewest, trashed, noPicture, noScale, 999});
    EXPECT_TRUE(result.pieces.empty());
    EXPECT_EQ(result.skipped, 5);
    EXPECT_TRUE(freshPieces(*library, {invalidNewest, trashed}).empty());
}

TEST_F(CanvasPiecesTest, NewObjectsArePackedAtTheMarginThenBesideTheOthers) {
    const qint64 a = usable("a"), b = usable("b"), c = usable("c"), d = usable("d");
    const CanvasPieces first = canvasPieces(*library, {}, {a, b, c});
    ASSERT_EQ(first.pieces.size(), 3u);
    EXPECT_EQ(bodyExtent(first.pieces)->topLeft(), QPointF(30, 30));
    EXPECT_EQ(first.pieces[2].added, 2);

    CanvasLayout layout;
    for (const CanvasPiece& piece : first.pieces)
        layout.items.push_back(piece.item());
    // Object a already stands in the layout, so asking for it again neither adds a second piece
    // nor counts as skipped; only d is new.
    const CanvasPieces second = canvasPieces(*library, layout, {d, a});
    ASSERT_EQ(second.pieces.size(), 4u);
    EXPECT_EQ(second.skipped, 0);
    const QRectF before = *bodyExtent(first.pieces);
    const CanvasPiece& added = second.pieces[3];
    EXPECT_EQ(added.objectID, d);
    EXPECT_EQ(added.added, 3);
    // The new piece starts 12 mm to the right of everything already placed and is centred on its
    // height. Nothing was measured on these objects, so x is also the left edge of what shows.
    EXPECT_DOUBLE_EQ(added.x, before.right() + 12);
    EXPECT_DOUBLE_EQ(added.centre().y(), before.center().y());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(second.pieces[i], first.pieces[i]);
}

TEST_F(CanvasPiecesTest, OrderNumbersCountSkippedItems) {
    const qint64 a = usable("a"), b = usable("b"), gone = usable("gone"), later = usable("later");
    sql("UPDATE objects SET deleted_at = datetime('now') WHERE id = ?", {gone});
    // The deleted object is dropped but still uses up number 2, so the new piece gets 3 although
    // it stands at index 2. Numbers and indexes must not be taken for each other.
    CanvasLayout layout{{{a, 1, 2, 90.0, QString("Rim")}, {b, 0, 0}, {gone, 0, 0}}};
    const CanvasPieces result = canvasPieces(*library, layout, {later});
    ASSERT_EQ(result.pieces.size(), 3u);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(result.pieces[0].added, 0);
    EXPECT_DOUBLE_EQ(result.pieces[0].r, 90);
    EXPECT_EQ(result.pieces[0].title, "Rim");
    EXPECT_EQ(result.pieces[0].x, 1);
    EXPECT_EQ(result.pieces[1].added, 1);
    EXPECT_EQ(result.pieces[2].added, 3);
}

TEST_F(CanvasPiecesTest, ReferenceAndObjectBoxesInMillimetres) {
    struct Case {
        const char* coords;
        QRectF box;
    };
    // Two opposite corners in any order make the box: 50 to 150 and 20 to 80 pixels at 10 per
    // millimetre give 10 × 6 mm at (5, 2). A well-formed third point is ignored, but a malformed
    // one discards the whole list. A box outside the 200 pixel wide picture, one only 5 pixels
    // wide, a single point or unreadable text falls back to the whole frame.
    const Case cases[] = {
        {R"([{"x":150,"y":80},{"x":50,"y":20}])", QRectF(5, 2, 10, 6)},
        {R"([{"x":150,"y":80},{"x":50,"y":20},{"x":0,"y":0}])", QRectF(5, 2, 10, 6)},
        {R"([{"x":500,"y":20},{"x":900,"y":80}])", QRectF(0, 0, 20, 10)},
        {R"([{"x":50,"y":20},{"x":55,"y":80}])", QRectF(0, 0, 20, 10)},
        {R"([{"x":50,"y":20}])", QRectF(0, 0, 20, 10)},
        {R"([{"x":150,"y":80},{"x":50,"y":20},{"x":"0"}])", QRectF(0, 0, 20, 10)},
        {"not json", QRectF(0, 0, 20, 10)},
    };
    for (const Case& c : cases) {
        const qint64 object = test::insertObject(library->catalog(), c.coords, "box.jpg");
        picture(object, "preview", 200, 100);
        calibrate(object, 10, true, "2024-01-01", "box", QString(c.coords));
        EXPECT_EQ(canvasPieces(*library, {}, {object}).pieces.at(0).box, c.box) << c.coords;
    }

    // Measured on a picture twice the preview's width.
    const qint64 measured = usable("measured");
    // The box is first scaled to the preview, 200 / 400 = 0.5, giving 50, 20, 100, 40 pixels, and
    // then divided by 10 pixels per millimetre.
    saveDetected(library->catalog(), measured, PixelBox{100, 40, 200, 80}, 400, 200, std::nullopt,
                 ObjectShape::box);
    EXPECT_EQ(freshPieces(*library, {measured}).at(measured).objectBox, QRectF(5, 2, 10, 4));
    // This box would end at 390 + 200 = 590 on a picture 400 wide. It replaces the earlier
    // measurement, and the piece is left with no object box, not with a trimmed one.
    saveDetected(library->catalog(), measured, PixelBox{390, 40, 200, 80}, 400, 200, std::nullopt,
                 ObjectShape::box);
    EXPECT_FALSE(freshPieces(*library, {measured}).at(measured).objectBox);
}

TEST_F(CanvasPiecesTest, RefreshingKeepsPlacementAndDropsWhatNoLongerResolves) {
    const qint64 a = usable("a"), b = usable("b");
    std::vector<CanvasPiece> current = canvasPieces(*library, {}, {a, b}).pieces;
    current[0].x = 77;
    current[0].r = 45;
    current[0].note = QString("kept");
    picture(a, "adjusted", 400, 300);
    sql("UPDATE objects SET deleted_at = datetime('now') WHERE id = ?", {b});
    // Naming a twice still gives one piece. Picture and size come from the fresh lookup, position,
    // turn and note from the current piece. Object b is missing from the lookup, so its piece is
    // handed back in dropped just as it was.
    const RefreshedPieces result = refreshed(current, freshPieces(*library, {a, b, a}));
    ASSERT_EQ(result.pieces.size(), 1u);
    EXPECT_TRUE(result.pieces[0].baked);
    EXPECT_DOUBLE_EQ(result.pieces[0].wMm, 40);
    EXPECT_DOUBLE_EQ(result.pieces[0].x, 77);
    EXPECT_DOUBLE_EQ(result.pieces[0].r, 45);
    EXPECT_EQ(result.pieces[0].note, "kept");
    ASSERT_EQ(result.dropped.size(), 1u);
    EXPECT_EQ(result.dropped[0], current[1]);
}

// The developed picture is cut to the crop, so a box marked on the whole picture moves with it; the
// preview is not cut and keeps the box where it was marked.
TEST_F(CanvasPiecesTest, TheReferenceBoxFollowsTheCropOfTheDevelopedPicture) {
    const qint64 object = test::insertObject(library->catalog(), "cropped", "cropped.jpg");
    picture(object, "preview", 400, 300);
    calibrate(object, 10, true, "2024-01-01", "box", QString(R"([{"x":150,"y":80},{"x":350,"y":180}])"));
    setCrop(library->catalog(), object, CropSquare{100, 50, 300});
    // Setting the crop changes nothing while the preview is shown: the corner at (150, 80) stays
    // at (15, 8) mm.
    EXPECT_EQ(canvasPieces(*library, {}, {object}).pieces.at(0).box, QRectF(15, 8, 20, 10));
    picture(object, "adjusted", 300, 300);
    const CanvasPiece baked = canvasPieces(*library, {}, {object}).pieces.at(0);
    ASSERT_TRUE(baked.baked);
    // The crop starts at (100, 50), so the corner moves to (50, 30) pixels, which is (5, 3) mm;
    // the size of the box stays the same.
    EXPECT_EQ(baked.box, QRectF(5, 3, 20, 10));
}
