/*
 * Covers ratings, flags and colour labels on objects, then two lookups that serve the same lists:
 * which objects are outside a folder, and their scale and bounding box. Marks are written by id
 * and read back as cards. Those cards double as the snapshot from which earlier marks are
 * restored.
 */
#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCatalog/Objects/Culling.h"
#include "TessarinCatalog/Objects/ObjectCards.h"
#include "TessarinCatalog/Scale/ScaleInfo.h"

using namespace tessarin;

TEST_F(ObjectCatalogTest, RatingOutOfRangeIsRefusedBeforeWriting) {
    const qint64 id = addObject("a.jpg");
    for (int rating : {-1, 6}) {
        try {
            // Even an empty id list is refused, so the range check does not depend on there being
            // anything to write.
            setRating(*catalog, rating, {});
            FAIL() << rating;
        } catch (const CullingError& error) {
            EXPECT_EQ(error.rating(), rating);
        }
        EXPECT_THROW(setRating(*catalog, rating, {id}), CullingError);
    }
    EXPECT_EQ(value("SELECT rating FROM objects WHERE id = ?", {id}).toInt(), 0);
}

TEST_F(ObjectCatalogTest, MarksAreSetClearedAndRestored) {
    std::vector<qint64> ids;
    for (int i = 0; i < 40000; ++i)
        ids.push_back(i + 1000000); // more ids than one statement may bind
    const qint64 a = addObject("a.jpg");
    const qint64 b = addObject("b.jpg");
    // The real object comes last, after 40000 ids that match nothing, so its rating is set only if
    // the whole list is worked through.
    ids.push_back(a);
    setRating(*catalog, 5, ids);
    setFlag(*catalog, Flag::reject, {a, b});
    setColorLabel(*catalog, ColorLabel::green, {b});
    // The snapshot holds a with rating 5 and reject, and b with reject and green, taken before the
    // marks are cleared.
    const std::vector<ObjectCard> before = cards(*catalog, CardQuery(), std::vector<qint64>{a, b});
    setRating(*catalog, 0, {a});
    setFlag(*catalog, std::nullopt, {a, b});
    setColorLabel(*catalog, std::nullopt, {b});
    // Clearing a flag stores NULL, not an empty text.
    EXPECT_TRUE(value("SELECT flag FROM objects WHERE id = ?", {a}).isNull());
    restoreCulling(*catalog, before);
    EXPECT_EQ(cards(*catalog, CardQuery(), std::vector<qint64>{a, b}), before);
    // Guards the comparison above, which two empty lists would also pass.
    EXPECT_EQ(before.size(), 2u);
}

TEST_F(ObjectCatalogTest, NotMembersKeepTheirOrderAndLeaveOutTheFolder) {
    const qint64 a = addObject("a.jpg");
    const qint64 b = addObject("b.jpg");
    const qint64 c = addObject("c.jpg");
    sql("INSERT INTO folders (id, name) VALUES (7, 'Finds'), (8, 'Other')");
    sql("INSERT INTO folder_members (folder_id, object_id) VALUES (7, ?), (8, ?)", {b, c});
    // Only b is in folder 7. Object c belongs to folder 8, which does not matter here, and the
    // result follows the order of the ids passed in.
    EXPECT_EQ(notMembers(*catalog, 7, {c, b, a}), (std::vector<qint64>{c, a}));
    EXPECT_EQ(notMembers(*catalog, 9, {a}), std::vector<qint64>{a}) << "no such folder: nothing is a member";
    EXPECT_TRUE(notMembers(*catalog, 7, {}).empty());
}

TEST_F(ObjectCatalogTest, ScaleInfoOfLiveObjects) {
    const qint64 measured = addObject("measured.jpg");
    const qint64 flat = addObject("flat.jpg");
    const qint64 broken = addObject("broken.jpg");
    const qint64 gone = addObject("gone.jpg");
    setColumn(measured, "auto_dims_json",
              QStringLiteral("{\"bbox\":{\"w\":40,\"h\":20,\"y\":5},\"imgW\":400,\"imgH\":300}"));
    // All four box values are present, but a width of 0 means there is no usable box.
    setColumn(flat, "auto_dims_json", QStringLiteral("{\"bbox\":{\"x\":1,\"y\":1,\"w\":0,\"h\":20}}"));
    setColumn(broken, "auto_dims_json", QStringLiteral("{not json"));
    calibrate(measured, 4, true, "2024-01-01 00:00:00");
    calibrate(flat, 4, true, "2024-01-01 00:00:00");
    // The later calibration is not valid. It hides the valid one from January instead of letting
    // that one count again.
    calibrate(flat, 8, false, "2024-02-01 00:00:00");
    trash(gone);
    sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', 'derivatives/m.jpg')",
        {measured});

    const auto map = scaleInfo(*catalog);
    // Trashed objects are left out, while the one with unreadable JSON keeps an entry without a
    // box.
    EXPECT_EQ(map.size(), 3u);
    const ScaleInfo& m = map.at(measured);
    EXPECT_EQ(m.pxPerMm, 4);
    // The stored box has no x, which reads as 0 and does not discard the box.
    EXPECT_EQ(m.boxX, 0);
    EXPECT_EQ(m.boxY, 5);
    EXPECT_EQ(m.boxW, 40);
    EXPECT_EQ(m.imgW, 400);
    EXPECT_EQ(m.previewPath, "derivatives/m.jpg");
    EXPECT_FALSE(map.at(flat).pxPerMm) << "the latest calibration is not valid";
    EXPECT_FALSE(map.at(flat).hasBox());
    EXPECT_FALSE(map.at(broken).hasBox());
}
