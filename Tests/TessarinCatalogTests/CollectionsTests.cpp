/*
 * Exercises folders and their membership against a catalogue: creating, renaming, listing, adding
 * and removing. Each test acts through the folder functions, then compares the listing with what
 * the tables hold. The two can differ, since a trashed object keeps its membership row but is left
 * out of the folder's count.
 */
#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/Database/SqliteError.h"
#include "TessarinCatalog/Names.h"
#include "TessarinCatalog/Objects/Collections.h"

using namespace tessarin;

class CollectionsTest : public ObjectCatalogTest {};

TEST_F(CollectionsTest, NamesAreTrimmedAndListedWithoutRegardToCase) {
    const qint64 second = createFolder(*catalog, "  finds\n", std::nullopt);
    const qint64 first = createFolder(*catalog, "Finds", std::nullopt);
    const qint64 child = createFolder(*catalog, "Area A", first);
    EXPECT_THROW(createFolder(*catalog, " \n\t ", std::nullopt), NameError);
    EXPECT_THROW(renameFolder(*catalog, first, "  "), NameError);
    // Renaming an unknown id is a quiet no-op: an exception here would fail the test, and the
    // listing below shows no trace of it.
    renameFolder(*catalog, 999, "nobody");
    // A plain byte order would put "Finds" before "finds"; ignoring case they tie, and the folder
    // created earlier comes first.
    EXPECT_EQ(folders(*catalog), std::vector<FolderSummary>({{child, "Area A", first, 0},
                                                             {second, "finds", std::nullopt, 0},
                                                             {first, "Finds", std::nullopt, 0}}));
}

TEST_F(CollectionsTest, MembershipCountsLiveMembersIncludingViews) {
    const qint64 folder = createFolder(*catalog, "Box", std::nullopt);
    const qint64 hero = addObject("hero.jpg");
    const qint64 side = addObject("side.jpg");
    const qint64 top = addObject("top.jpg");
    const qint64 gone = addObject("gone.jpg");
    setColumn(side, "view_of", hero);
    setColumn(top, "view_of", hero);
    trash(gone);
    // Five ids are passed, but hero is repeated, so four rows are stored. The trashed one is not
    // counted, which leaves 3.
    addToFolder(*catalog, folder, {hero, side, top, hero, gone});
    EXPECT_EQ(folders(*catalog).front().objectCount, 3);
    EXPECT_EQ(value("SELECT count(*) FROM folder_members").toInt(), 4);

    // The id that is no member is ignored, so the count drops by one, from 3 to 2.
    removeFromFolder(*catalog, folder, {top, 4242});
    EXPECT_EQ(folders(*catalog).front().objectCount, 2);
    removeFromFolder(*catalog, folder, {});
}

TEST_F(CollectionsTest, UnknownObjectOrParentWritesNothing) {
    const qint64 folder = createFolder(*catalog, "Box", std::nullopt);
    const qint64 one = addObject("one.jpg");
    // The valid id comes first in the list, so zero rows afterwards proves that the whole call is
    // undone, not just the failing id.
    EXPECT_THROW(addToFolder(*catalog, folder, {one, 4242}), SqliteError);
    EXPECT_EQ(value("SELECT count(*) FROM folder_members").toInt(), 0);

    const qint64 parent = createFolder(*catalog, "Parent", std::nullopt);
    sql("DELETE FROM folders WHERE id = ?", {parent});
    EXPECT_THROW(createFolder(*catalog, "Child", parent), SqliteError);
    // Parent was deleted and Child refused, so Box alone is left.
    EXPECT_EQ(folders(*catalog).size(), 1u);
}
