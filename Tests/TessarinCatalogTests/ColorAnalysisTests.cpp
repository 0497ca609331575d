/*
 * Runs colour analysis on imported pictures and checks the object_colors rows it leaves behind.
 * The pictures are drawn in memory with known areas and colours, so the expected shares can be
 * worked out by hand. Analysis reads the stored preview and replaces an object's earlier rows when
 * it succeeds. Its boolean result separates a picture with no colours to keep from one that could
 * not be read.
 */
#include "PhotoLibraryFixture.h"

#include "TessarinCatalog/Pictures/ColorAnalysis.h"
#include <QFile>
#include <cmath>

using namespace tessarin;

namespace {

using ColorAnalysis = test::PhotoLibrary;

// A green object on a white board, with a small red mark.
vips::VImage objectOnBoard(int width, int height) {
    // The drawing calls below change the image in place, so it first needs pixels of its own in
    // memory.
    vips::VImage image = vips::VImage::black(width, height, vips::VImage::option()->set("bands", 3))
                             .new_from_image(std::vector<double>{250, 250, 250})
                             .cast(VIPS_FORMAT_UCHAR)
                             .copy_memory();
    image.draw_rect({40, 140, 60}, width / 4, height / 4, width / 2, height / 2,
                    vips::VImage::option()->set("fill", true));
    // The red mark is drawn second because it covers the object's top left corner. At 800 x 600 it
    // takes 80 x 60 = 4800 of the object's 400 x 300 = 120000 pixels, or 4%, which leaves green
    // the 0.96 expected below.
    image.draw_rect({210, 30, 30}, width / 4, height / 4, width / 10, height / 10,
                    vips::VImage::option()->set("fill", true));
    return image.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

} // namespace

TEST_F(ColorAnalysis, ObjectColorsLeaveTheBoardOutAndReplaceEarlierRows) {
    const qint64 id = importOne(photo("find.png", objectOnBoard(800, 600)));
    ASSERT_TRUE(analyzeColors(*library, id));
    // The second run must replace the rows of the first, not add to them.
    ASSERT_TRUE(analyzeColors(*library, id));
    const auto rows = catalog.writer().read([&](Connection& db) {
        return db.fetchAll("SELECT role, ord, r, g, b, share FROM object_colors WHERE object_id = ? "
                           "ORDER BY role, ord",
                           {id});
    });
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0]["role"].toText(), QStringLiteral("bulk"));
    EXPECT_EQ(rows[0]["ord"].toInt(), 0);
    EXPECT_NEAR(rows[0]["g"].toInt(), 140, 4);
    EXPECT_NEAR(rows[0]["share"].toDouble(), 0.96, 0.02);
    double total = 0;
    for (const Row& row : rows) {
        // The board's channels sum to 750, the green to 240 and the red to 270, so 600 separates
        // the board from both.
        EXPECT_LT(row["r"].toInt() + row["g"].toInt() + row["b"].toInt(), 600) << "the white board counted";
        const double share = row["share"].toDouble();
        // Exact comparison works because a share already rounded to three decimals is unchanged by
        // rounding again.
        EXPECT_EQ(share, std::round(share * 1000) / 1000);
        if (row["role"].toText() == QLatin1String("bulk"))
            total += share;
    }
    EXPECT_NEAR(total, 1, 0.02);
    EXPECT_EQ(
        value("SELECT count(*) FROM object_colors WHERE object_id = ? AND role = 'tinge' AND r > 150", {id}),
        1);
}

TEST_F(ColorAnalysis, WithoutAReadablePreviewNothingIsWritten) {
    const qint64 id = importOne(photo("find.jpg", objectOnBoard(200, 100)));
    execute("INSERT INTO object_colors (object_id, role, ord, r, g, b, share) VALUES (?, 'bulk', 9, 1, 2, 3, "
            "0.5)",
            {id});
    // Leaves the row with ord 9 as the sole marker, whatever the import may have stored.
    execute("DELETE FROM object_colors WHERE ord <> 9");
    QFile::remove(derivative(id, "preview"));
    // First the preview file is missing while its row remains, then the row is gone too. Both
    // report failure and must leave the marker row alone.
    EXPECT_FALSE(analyzeColors(*library, id));
    execute("DELETE FROM derivatives WHERE object_id = ?", {id});
    EXPECT_FALSE(analyzeColors(*library, id));
    EXPECT_EQ(value("SELECT count(*) FROM object_colors WHERE object_id = ?", {id}), 1);
}

TEST_F(ColorAnalysis, AnAllWhitePictureKeepsNoColors) {
    const vips::VImage white = vips::VImage::black(100, 50, vips::VImage::option()->set("bands", 3))
                                   .new_from_image(std::vector<double>{255, 255, 255})
                                   .cast(VIPS_FORMAT_UCHAR);
    const qint64 id = importOne(photo("blank.png", white));
    execute(
        "INSERT INTO object_colors (object_id, role, ord, r, g, b, share) VALUES (?, 'bulk', 0, 1, 2, 3, 1)",
        {id});
    // The picture was readable, so this is a success with nothing to keep, and the old row has to
    // go.
    EXPECT_TRUE(analyzeColors(*library, id));
    EXPECT_EQ(value("SELECT count(*) FROM object_colors WHERE object_id = ?", {id}), 0);
}
