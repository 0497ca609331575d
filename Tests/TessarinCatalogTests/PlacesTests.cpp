/*
 * Checks how stored places are listed as a tree, looked up singly and matched by storage level.
 * Each test writes rows straight into the tables with SQL and reads them back through the
 * catalogue functions, so the raw rows may hold states such as a loop of parents. The listing sets
 * the terms for the rest: a single lookup must give the depth and path that the tree gives. The
 * level test changes a library setting halfway, so its checks depend on their order.
 */
#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/StorePlaces/Places.h"

#include <QSet>
#include <QStringList>

using namespace tessarin;

class PlacesTest : public ObjectCatalogTest {};

TEST_F(PlacesTest, TreeIsDepthFirstWithNamesInFileBrowserOrder) {
    // Ids follow neither the tree nor the names. Letter case is ignored and digits compare as
    // numbers, so the boxes come as 2, 3, 10; a plain text comparison would put "Box 10" first and
    // "box 2" last. Tray has parent 3 and so comes right after box 2, before its parent's
    // siblings.
    sql("INSERT INTO places (id, uid, number, parent_id, name) VALUES (1, 'r', 1, NULL, 'Store 1'), "
        "(2, 'a', 2, 1, 'Box 10'), (3, 'b', 3, 1, 'box 2'), (4, 'c', 4, 1, 'Box 3'), (5, 'd', 42, 3, "
        "'Tray'), "
        "(6, 'e', 6, NULL, 'Annex')");
    QStringList paths;
    for (const Place& place : places(*catalog))
        paths << place.pathText();
    EXPECT_EQ(paths, QStringList({"Annex", "Store 1", QString::fromUtf8("Store 1 \u203A box 2"),
                                  QString::fromUtf8("Store 1 \u203A box 2 \u203A Tray"),
                                  QString::fromUtf8("Store 1 \u203A Box 3"),
                                  QString::fromUtf8("Store 1 \u203A Box 10")}));
    // Index 3 is Tray, after Annex, Store 1 and box 2. Depth counts from 0 at a root, and the
    // label is the number 42, not the id 5, padded to six digits.
    EXPECT_EQ(places(*catalog)[3].depth, 2);
    EXPECT_EQ(places(*catalog)[3].numberLabel(), "000042");
}

// Looked up by id or uid, a place comes with its depth and path as the tree gives them; two
// siblings of one name are told apart by uid, and rows the tree never reaches are not found.
TEST_F(PlacesTest, APlaceIsFoundByIdOrUidAsTheTreeListsIt) {
    sql("INSERT INTO places (id, uid, number, parent_id, name) VALUES (1, 'r', 1, NULL, 'Store 1'), "
        "(2, 'twin1', 2, 1, 'Box'), (3, 'twin2', 3, 1, 'Box'), (7, 'loop7', 7, NULL, 'Lost'), "
        "(8, 'loop8', 8, NULL, 'Lost too')");
    // Both rows exist before each is made the parent of the other. After that no root leads to 7
    // or 8, so a walk down from the roots cannot meet them.
    sql("UPDATE places SET parent_id = 8 WHERE id = 7");
    sql("UPDATE places SET parent_id = 7 WHERE id = 8");

    const std::optional<Place> byId = place(*catalog, 3);
    ASSERT_TRUE(byId);
    EXPECT_EQ(byId->uid, "twin2");
    EXPECT_EQ(byId->depth, 1);
    EXPECT_EQ(byId->path, (std::vector<QString>{"Store 1", "Box"}));
    EXPECT_EQ(place(*catalog, QStringLiteral("twin1"))->id, 2);
    EXPECT_EQ(place(*catalog, QStringLiteral("twin2"))->id, 3);
    // Places are keys of a set by all their fields: the two boxes of one name stay two.
    const QSet<Place> set{*place(*catalog, 2), *byId, *place(*catalog, QStringLiteral("twin2"))};
    // Three values go in, but place 3 comes twice, once by id and once by uid. The size is 2 only
    // if both lookups give equal places.
    EXPECT_EQ(set.size(), 2);
    struct Missing {
        const char* what;
        std::optional<Place> found;
    };
    for (const Missing& missing :
         {Missing{"unknown id", place(*catalog, 99)}, Missing{"id on a loop", place(*catalog, 7)},
          Missing{"uid on a loop", place(*catalog, QStringLiteral("loop8"))},
          Missing{"uid in another case", place(*catalog, QStringLiteral("TWIN1"))},
          Missing{"part of a uid", place(*catalog, QStringLiteral("twin"))}}) {
        SCOPED_TRACE(missing.what);
        EXPECT_FALSE(missing.found);
    }
}

TEST_F(PlacesTest, LevelQueriesFollowTheStorageLevelsInUse) {
    // With no setting stored, Shelf is already a level. Outer blanks and the run of blanks inside
    // are dropped, and the level comes back in its listed spelling, so "/SHELF" gives "Shelf".
    // Text without the slash, or with a word that is no level, is no level query.
    EXPECT_EQ(parseLevelQuery(*catalog, "  /Shelf   B "), (LevelQuery{"Shelf", QString("B")}));
    EXPECT_EQ(parseLevelQuery(*catalog, "/SHELF"), (LevelQuery{"Shelf", std::nullopt}));
    EXPECT_EQ(parseLevelQuery(*catalog, "shelf B"), std::nullopt);
    EXPECT_EQ(parseLevelQuery(*catalog, "/"), std::nullopt);
    EXPECT_EQ(parseLevelQuery(*catalog, "/Cupboard 3"), std::nullopt);

    // The stored list replaces the levels used so far instead of adding to them: "/cupboard 3" is
    // read from here on and "/shelf B" no longer is.
    sql("INSERT INTO library_settings (key, value) VALUES ('cm.storage_levels', "
        "'[\"Magazine\",\"Cupboard\"]')");
    EXPECT_EQ(parseLevelQuery(*catalog, "/cupboard 3"), (LevelQuery{"Cupboard", QString("3")}));
    EXPECT_EQ(parseLevelQuery(*catalog, "/shelf B"), std::nullopt);
    sql("INSERT INTO places (id, uid, number, parent_id, name) VALUES (1, 'm', 1, NULL, 'North'), "
        "(2, 'c3', 2, 1, 'Cupboard 3'), (3, 'c4', 3, 1, '4')");
    const auto found = places(*catalog, LevelQuery{"cupboard", QString("3")});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, 2);
    // One name alone has the word Cupboard, yet two places are expected. The place named "4" lies
    // at depth 1, as "Cupboard 3" does, and Cupboard is second in the stored list.
    EXPECT_EQ(places(*catalog, LevelQuery{"Cupboard", std::nullopt}).size(), 2u);
    EXPECT_TRUE(places(*catalog, LevelQuery{"Shelf", std::nullopt}).empty());
}
