// Contact-sheet geometry from the chosen paper, grid and captions, and the caption lines it reads.
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/ContactSheet/ContactSheet.h"
#include "TessarinCatalog/ContactSheet/ContactSheetLayout.h"
#include "TessarinCatalog/Database/Database.h"

#include <gtest/gtest.h>

using namespace tessarin;

TEST(ContactSheetLayout, WorkedExamples) {
    struct Case {
        const char* name;
        ContactSheetOptions::Paper paper;
        // Zero rows asks the layout to use as many as fit; any other number used here is taken as
        // given, even when fewer would fit.
        int columns, rows;
        bool heading;
        int extraFields;
        double contentTop, frame, cellHeight;
        int fittedRows, rowsUsed, perPage;
        bool tight;
    };
    using P = ContactSheetOptions::Paper;
    // Four rows fit on A4 with four columns, giving 16 a page; asking for six gives 24 and marks
    // the layout as tight. Cell height exceeds the frame by 11.8 without extra fields and by 25.4
    // with four, so each extra caption line adds 3.4. A heading moves the content down by 15, from
    // 14 to 29.
    const Case cases[] = {
        {"fit", P::a4Portrait, 4, 0, false, 0, 14, 41.5, 53.3, 4, 4, 16, false},
        {"fit with heading", P::a4Portrait, 4, 0, true, 0, 29, 41.5, 53.3, 4, 4, 16, false},
        {"six rows", P::a4Portrait, 4, 6, true, 0, 29, 29.2, 41.0, 4, 6, 24, true},
        {"A3 wide", P::a3Landscape, 8, 0, true, 4, 29, 45, 70.4, 3, 3, 24, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContactSheetOptions options;
        options.paper = c.paper;
        options.columns = c.columns;
        options.rows = c.rows;
        // The heading is set but has no text, and room is still reserved for it.
        if (c.heading)
            options.heading = QString();
        for (int i = 0; i < c.extraFields; ++i)
            options.fields.push_back({QString::number(i), "F"});
        const ContactSheetLayout layout(options, 30);
        EXPECT_NEAR(layout.contentTop, c.contentTop, 1e-9);
        // The expected sizes are rounded to one decimal, hence the wider tolerance.
        EXPECT_NEAR(layout.frame, c.frame, 0.05);
        EXPECT_NEAR(layout.cellHeight, c.cellHeight, 0.05);
        EXPECT_EQ(layout.fittedRows, c.fittedRows);
        EXPECT_EQ(layout.rows, c.rowsUsed);
        EXPECT_EQ(layout.perPage, c.perPage);
        EXPECT_EQ(layout.tight, c.tight);
        // 30 pictures need two pages at 16 a page and also at 24.
        EXPECT_EQ(layout.pages, 2);
    }
    ContactSheetOptions one;
    one.columns = 0;
    // Columns are held between 1 and 8, and a sheet without pictures still has one page.
    EXPECT_EQ(ContactSheetLayout(one, 0).columns, 1);
    EXPECT_EQ(ContactSheetLayout(one, 0).pages, 1);
    one.columns = 12;
    EXPECT_EQ(ContactSheetLayout(one, 0).columns, 8);
    EXPECT_EQ(ContactSheetOptions::paperNamed("a3Landscape"), ContactSheetOptions::Paper::a3Landscape);
    // Paper names must match in full; a short form gives no value, not a default.
    EXPECT_EQ(ContactSheetOptions::paperNamed("A3"), std::nullopt);
}

TEST(ContactSheetMarks, StarsFlagAndLabel) {
    const auto catalog = Catalog::inMemory();
    catalog->writer().write([](Connection& db) {
        db.execute(
            "INSERT INTO objects (id, uid, sha256, original_path, filename, rating, flag, color_label) "
            "VALUES (1, 'a', 's', '/x', 'a.jpg', 3, 'pick', 'red'), (2, 'b', 's', '/x', 'b.jpg', 0, NULL, "
            "NULL), "
            "(3, 'c', 's', '/x', 'c.jpg', 5, 'reject', NULL)");
    });
    // Parts that are unset are left out along with their separators. An object without marks still
    // gets an empty entry, while the unknown id 9 gets none.
    const auto marks = sheetMarks(*catalog, {1, 2, 3, 9});
    EXPECT_EQ(marks.at(1), QString::fromUtf8("★★★ · selected · red"));
    EXPECT_EQ(marks.at(2), "");
    EXPECT_EQ(marks.at(3), QString::fromUtf8("★★★★★ · rejected"));
    EXPECT_FALSE(marks.contains(9));
}
