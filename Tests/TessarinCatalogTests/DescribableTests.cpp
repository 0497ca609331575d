/*
 * Checks how the rows stored about one object are gathered into facts, and how those facts become
 * spoken sentences. The cases write rows straight into a temporary library and then ask
 * describable(), spokenDescription() or objectFill() about the object's id. Sizes come back in
 * millimetres, colours as hex text, and whatever is not known as an empty optional.
 */
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectFacts/Describable.h"
#include "TessarinCore/Markers/RectifyRecipe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

using namespace tessarin;

namespace {

class DescribableTest : public ::testing::Test {
protected:
    // The library's initialiser uses dir, so dir has to be declared first; it is also removed
    // last, after the library is let go.
    QTemporaryDir dir;
    std::shared_ptr<TessarinLibrary> library = TessarinLibrary::open(dir.filePath("lib"), true);

    void sql(const QString& statement, const SqlArgs& args = {}) {
        library->catalog().writer().write([&](Connection& db) { db.execute(statement, args); });
    }
    // The name also serves as uid and sha256, so give each object of a test its own. The original
    // path leads nowhere, and the row id is read inside the same write, on the connection that
    // inserted.
    qint64 add(const QString& name) {
        return library->catalog().writer().write([&](Connection& db) {
            db.execute("INSERT INTO objects (uid, sha256, original_path, filename) VALUES (?, ?, ?, ?)",
                       {name, name, "/nowhere/" + name, name});
            return db.lastInsertRowId();
        });
    }
};

TEST_F(DescribableTest, GathersSizeColoursCountsAndRecord) {
    const qint64 id = add("brooch.jpg");
    // The box comes without imgW and imgH. That is enough for width and height here, though
    // autoDims() refuses such a measurement.
    sql("UPDATE objects SET auto_dims_json = ? WHERE id = ?",
        {R"({"bbox": {"x": 0, "y": 0, "w": 400, "h": 200}})", id});
    sql("INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, ref_real_mm, created_at) "
        "VALUES (?, 3, 30, 10, '2024-01-01 00:00:00')",
        {id});
    sql("INSERT INTO object_colors (object_id, role, ord, r, g, b, share) VALUES "
        "(?, 'bulk', 0, 139, 69, 19, 0.6), (?, 'bulk', 1, 128, 128, 128, 0.2), (?, 'bulk', 2, 17, 17, 17, "
        "0.1), "
        "(?, 'tinge', 0, 48, 96, 208, 0.05)",
        {id, id, id, id});
    sql("INSERT INTO fragment_groups (id) VALUES (1)");
    sql("UPDATE objects SET fragment_group = 1 WHERE id = ?", {id});
    const qint64 piece = add("piece.jpg");
    sql("UPDATE objects SET fragment_group = 1 WHERE id = ?", {piece});
    const qint64 view = add("side.jpg");
    sql("UPDATE objects SET view_of = ? WHERE id = ?", {id, view});
    sql("INSERT INTO metadata (object_id, field, value) VALUES (?, 'object_type', 'brooch'), "
        "(?, 'material', 'bronze'), (?, 'site', '')",
        {id, id, id});

    const auto object = describable(*library, id);
    ASSERT_TRUE(object);
    // 400 px / 3 px per mm is 133.333 and 200 / 3 is 66.667. The facts hold them rounded to two
    // decimals, and an unrounded value would fail this comparison.
    EXPECT_DOUBLE_EQ(*object->widthMm, 133.33);
    EXPECT_DOUBLE_EQ(*object->heightMm, 66.67);
    // Bulk colours follow ord and become hex: 139, 69, 19 is 8b, 45, 13. The tinge 48, 96, 208 is
    // kept apart as #3060d0.
    EXPECT_EQ(object->colors, (std::vector<QString>{"#8b4513", "#808080", "#111111"}));
    EXPECT_EQ(object->tinge, (std::vector<QString>{"#3060d0"}));
    // The object counts itself both times: two objects share group 1, and one other picture names
    // it in view_of.
    EXPECT_EQ(object->fragmentCount, 2);
    EXPECT_EQ(object->angleCount, 2);
    EXPECT_FALSE(object->metadata.count("site")) << "an empty value is absent";
    EXPECT_FALSE(object->fill);

    const auto words = spokenDescription(*library, id);
    ASSERT_TRUE(words);
    // Speech rounds once more, 133.33 to 133 and 66.67 to 67, and the ratio of 2 becomes words.
    // Only the beginning is compared, so later sentences are not fixed here.
    EXPECT_TRUE(
        words->text.startsWith("Bronze brooch. 133 by 67 millimetres. About twice as wide as it is tall."))
        << words->text.toStdString();
    EXPECT_FALSE(spokenDescription(*library, 999));
}

TEST_F(DescribableTest, AnInvalidNewestScaleLeavesTheSizeOut) {
    const qint64 id = add("sherd.jpg");
    sql("UPDATE objects SET auto_dims_json = ? WHERE id = ?", {R"({"bbox": {"w": 400, "h": 200}})", id});
    // The newest calibration decides alone. Passing over the invalid one to the older would give a
    // width of 400 / 3 = 133.33 mm.
    sql("INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, ref_real_mm, is_metric_valid, "
        "created_at) VALUES (?, 3, 30, 10, 1, '2024-01-01'), (?, 4, 40, 10, 0, '2024-02-01')",
        {id, id});
    const auto object = describable(*library, id);
    ASSERT_TRUE(object);
    EXPECT_FALSE(object->widthMm);
    EXPECT_TRUE(
        spokenDescription(*library, id)
            ->sentences.contains("No scale has been set for this photograph, so its size is not known."));
}

TEST_F(DescribableTest, AMetricBoardGivesTheLengthOfAMeasurementThatIsNotMetricByItself) {
    const qint64 id = add("blade.jpg");
    sql("UPDATE objects SET auto_dims_json = ? WHERE id = ?",
        {R"({"bbox":{"x":0,"y":0,"w":300,"h":100},"imgW":1000,"imgH":800})", id});
    const auto lengthOf = [&] { return describable(*library, id)->lengthMm; };
    EXPECT_FALSE(lengthOf()) << "no scale at all";
    // The matrix scales both axes by 0.1 mm per pixel, so the box of 300 × 100 px becomes 30 × 10
    // mm without any row in calibrations.
    const RectifyRecipe board({0.1, 0, 0, 0, 0.1, 0, 0, 0, 1}, "P40", std::nullopt, "nominal", {4, 5, 6, 7},
                              0.4, 1.2, 10);
    sql("UPDATE objects SET is_metric = 1, rectify_json = ? WHERE id = ?",
        {QString::fromUtf8(board.toJsonText()), id});
    const auto object = describable(*library, id);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->lengthMm, 30.0);
    EXPECT_EQ(object->breadthMm, 10.0);
}

TEST_F(DescribableTest, TheFillComesFromTheSilhouetteDrawnSmall) {
    const qint64 id = add("blade.jpg");
    QDir(library->root()).mkpath("derivatives");
    QImage silhouette(2000, 1000, QImage::Format_ARGB32);
    silhouette.fill(Qt::transparent);
    // Rows 200 to 799 are opaque in the left half, but only rows 200 to 499 in the right. That
    // fills 900,000 pixels of the shape's own 2000 × 600 box, a share of 0.75. Counted over the
    // whole image, with its empty margins, it would be 0.45.
    for (int y = 200; y < 800; ++y)
        for (int x = 0; x < 2000; ++x)
            if (x < 1000 || y < 500)
                silhouette.setPixel(x, y, qRgba(0, 0, 0, 255));
    ASSERT_TRUE(silhouette.save(library->root() + "/derivatives/blade-silhouette.png"));
    // The path is stored relative to the library's root, while the image above was saved under the
    // full path.
    sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'silhouette-preview', "
        "'derivatives/blade-silhouette.png')",
        {id});
    const auto fill = objectFill(*library, id);
    ASSERT_TRUE(fill);
    // The tolerance leaves room for edge pixels that blend when the silhouette is reduced.
    EXPECT_NEAR(*fill, 0.75, 0.01);
    EXPECT_FALSE(objectFill(*library, add("none.jpg")));
}

} // namespace
