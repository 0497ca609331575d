/*
 * Runs edits of collections against a model and checks the catalogue, the sidebar tree, the grid,
 * the gallery and the map afterwards. Tests change data in two ways: catalogue functions such as
 * createFolder write past the model, as a change from elsewhere would, while actions such as
 * dropOnFolder or deleteCollection go through it. The grid holds what its last reload read, so
 * read() comes between a catalogue change and a check of the grid. Two tests also build sidebar
 * rows as widgets to look at their menu and tooltips.
 */
#include "ModelFixture.h"
#include "TessarinCatalog/Collections/FolderCards.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinUI/Kit/MenuText.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/Collections/GalleryModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Places/MapState.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Sidebar/FolderTreeRow.h"

#include <QMenu>

using namespace tessarin;

namespace {

// Starts each test with Small finds inside Trench 4 and Kiln beside them at the top level. The
// folders are made before the model, and read() then loads them into the grid.
class CollectionEditsTest : public ModelTest {
protected:
    qint64 trench = 0, finds = 0, kiln = 0;
    void SetUp() override {
        trench = createFolder(catalog(), "Trench 4", std::nullopt);
        finds = createFolder(catalog(), "Small finds", trench);
        kiln = createFolder(catalog(), "Kiln", std::nullopt);
        makeModel();
        read();
    }
    // A fatal assertion needs a function that returns void and leaves only that function: when the
    // reload fails, the failure is recorded but the calling test runs on.
    void read() {
        model->part<SortModel>().reload();
        ASSERT_TRUE(model->part<SortModel>().reloaded());
    }
    // Looks in the catalogue rather than the model, so it sees a move without read(). The result
    // nullopt has two meanings: the collection is at the top level, or no folder has this id.
    std::optional<qint64> parentOf(qint64 id) {
        for (const FolderSummary& each : folders(catalog()))
            if (each.id == id)
                return each.parentID;
        return std::nullopt;
    }
    std::optional<QString> failure() { return model->part<NoticeModel>().failure(); }
};

TEST_F(CollectionEditsTest, ADraggedCollectionMovesUnderTheOneItIsDroppedOnAndUndoMovesItBack) {
    dropOnFolder(*model, folderDragText(kiln), trench);
    read();
    EXPECT_EQ(parentOf(kiln), trench);
    EXPECT_TRUE(hasSubCollections(*model, trench));

    // Kiln had no parent before the drop, so undo has to bring back an empty parent and not merely
    // some earlier folder.
    model->part<UndoModel>().undo();
    read();
    EXPECT_EQ(parentOf(kiln), std::nullopt);
    EXPECT_EQ(model->part<NoticeModel>().notice(), "Collection moved back");

    // Onto itself, or where it already is: nothing, and nothing to undo.
    dropOnFolder(*model, folderDragText(finds), finds);
    dropOnFolder(*model, folderDragText(finds), trench);
    // One check covers both drops, as neither a drop onto itself nor a drop onto the present
    // parent counts as a failure.
    EXPECT_FALSE(failure());
    EXPECT_EQ(parentOf(finds), trench);

    // Into its own sub-collection: refused.
    dropOnFolder(*model, folderDragText(trench), finds);
    // Small finds lies in Trench 4, so this move would close a ring: each would be the other's
    // parent and neither would be reachable from the top level.
    EXPECT_EQ(failure(), "A collection cannot move into its own sub-collection.");
    EXPECT_EQ(parentOf(trench), std::nullopt);

    // With no target it goes to the top level; text that is no id does nothing.
    dropOnFolder(*model, folderDragText(finds), std::nullopt);
    read();
    EXPECT_EQ(parentOf(finds), std::nullopt);
    dropOnFolder(*model, "tessarin-folder:x", trench);
    EXPECT_EQ(parentOf(finds), std::nullopt);
}

TEST_F(CollectionEditsTest, DeletingTheOpenCollectionTakesSortBackToAllObjects) {
    openFolder(*model, finds);
    read();
    // The open collection is not the one deleted but its child. Of the three folders two go,
    // Trench 4 and Small finds, which leaves Kiln as the one counted below.
    deleteCollection(*model, trench);
    read();
    EXPECT_EQ(model->part<NoticeModel>().notice(), "Collection deleted");
    EXPECT_EQ(model->part<SortModel>().grid().query.folderID, std::nullopt) << "its sub-collection was open";
    EXPECT_EQ(folders(catalog()).size(), 1u) << "the sub-collection went with it";

    openFolder(*model, kiln);
    read();
    // Other is neither the open collection nor above it, so its deletion has no reason to touch
    // the grid's scope. The read() after it lets the grid know the folder before it is deleted.
    const qint64 other = createFolder(catalog(), "Other", std::nullopt);
    read();
    deleteCollection(*model, other);
    read();
    EXPECT_EQ(model->part<SortModel>().grid().query.folderID, kiln)
        << "another collection's deletion leaves Sort";
}

TEST_F(CollectionEditsTest, TheRowMenuListsTheCollectionsCommandsInTheirGroups) {
    // Whichever collection comes first will do, because the expected import title is built from
    // this folder's own name.
    const FolderSummary folder = folders(catalog()).front();
    FolderTreeRow row(*model, TreeRow{folder, 0, false}, ViewEnv{});
    // Made without a parent widget, the menu has no Qt owner, so the unique_ptr has to delete it.
    std::unique_ptr<QMenu> menu(row.makeMenu(nullptr));
    QStringList titles;
    // Separators are kept as "|" so that the comparison covers the grouping as well as the order:
    // a command that slips into a neighbouring group fails the test although the titles are the
    // same.
    for (QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("|") : shownText(action->text()));
    EXPECT_EQ(
        titles,
        (QStringList{QString::fromUtf8("Edit Metadata…"), "Show on Map", "|", QString::fromUtf8("Rename…"),
                     QString::fromUtf8("New Sub-collection…"), "|",
                     QString::fromUtf8("Import into “") + folder.name + QString::fromUtf8("”…"),
                     QString::fromUtf8("Organize on Disk…"), QString::fromUtf8("Export Inventory as CSV…"),
                     QString::fromUtf8("Export Contact Sheet…"), "|", QString::fromUtf8("Delete…")}));
}

// A sidebar row's tooltip is its fixed help, whether its name fits the row or is shown shortened.
TEST_F(CollectionEditsTest, ARowsTooltipIsItsHelpWhateverTheNamesLength) {
    // Only this copy is renamed in the loop; the catalogue keeps its names. The canvas is likewise
    // filled in by hand, with just the fields the test sets.
    FolderSummary folder = folders(catalog()).front();
    CanvasCard canvas;
    canvas.id = 1;
    for (const QString& name :
         {QStringLiteral("Kiln"), QStringLiteral("Trench 4, cut out on grey under raking light")}) {
        SCOPED_TRACE(name.toStdString());
        folder.name = name;
        canvas.name = name;
        FolderTreeRow folderRow(*model, TreeRow{folder, 0, false}, ViewEnv{});
        CanvasSidebarRow canvasRow(*model, canvas, ViewEnv{});
        // The rows are locals of this pass of the loop, so these plain pointers are valid only
        // until it ends.
        const std::pair<QWidget*, QString> rows[] = {
            {&folderRow,
             QString::fromUtf8("Drag onto another collection to nest it · drop objects here to add them")},
            {&canvasRow, QString::fromUtf8("Open this canvas · drop objects here to add them")},
        };
        for (const auto& [row, help] : rows) {
            // grab() paints the row into a pixmap without showing a window. The tooltip is
            // therefore read after a real paint at a fixed width, once with a name of 4 characters
            // and once with one of 44.
            row->resize(228, 28);
            row->grab();
            EXPECT_EQ(Tooltip::textOf(row), help);
        }
    }
}

// Makes no collections of its own: a test creates what it needs and calls makeModel() before it
// uses these helpers, since they all reach through the model.
class CollectionBrowsingTest : public ModelTest {
protected:
    SortModel& sort() { return model->part<SortModel>(); }
    MapState& map() { return model->part<MapState>(); }
    void read() {
        sort().reload();
        ASSERT_TRUE(sort().reloaded());
    }
    // Flattens the tree into name and depth pairs in the order of its rows, so that one comparison
    // checks sorting, nesting and folding together.
    std::vector<std::pair<QString, int>> tree() {
        std::vector<std::pair<QString, int>> rows;
        for (const TreeRow& row : folderTree(*model))
            rows.emplace_back(row.folder.name, row.depth);
        return rows;
    }
};

TEST_F(CollectionBrowsingTest, TheTreeSortsChildrenByNameAndAFoldedParentKeepsItsRow) {
    const qint64 site = createFolder(catalog(), "Site", std::nullopt);
    createFolder(catalog(), "trench 2", site);
    createFolder(catalog(), "Trench 10", site);
    createFolder(catalog(), "Finds", std::nullopt);
    makeModel();
    read();
    using Rows = std::vector<std::pair<QString, int>>;
    // "Trench 10" stands before "trench 2", which rules out a sort that ignores case and compares
    // the numbers by value, as that would put 2 before 10. Depth 1 marks the two children of Site.
    EXPECT_EQ(tree(), (Rows{{"Finds", 0}, {"Site", 0}, {"Trench 10", 1}, {"trench 2", 1}}));
    model->part<SidebarModel>().toggleCollapsed(site);
    EXPECT_EQ(tree(), (Rows{{"Finds", 0}, {"Site", 0}}));
    // Site is the last row once its children are folded away. It must still report children, or
    // nothing in the row would tell that it can be unfolded.
    EXPECT_TRUE(folderTree(*model).back().hasChildren);
}

TEST_F(CollectionBrowsingTest, OpeningACollectionStampsItsOpeningTime) {
    const qint64 folder = createFolder(catalog(), "Trench 4", std::nullopt);
    makeModel();
    openFolder(*model, std::nullopt);
    // The table holds a single folder, so the query needs no WHERE to pick the row.
    EXPECT_TRUE(value("SELECT last_opened_at FROM folders").isNull()) << "all objects stamp nothing";
    openFolder(*model, folder);
    EXPECT_FALSE(value("SELECT last_opened_at FROM folders").isNull());
    EXPECT_EQ(sort().grid().query.folderID, folder);
}

// A new collection takes the grid's scope and leaves the rest of its query, the open gallery and the
// collections' opening times as they were.
TEST_F(CollectionBrowsingTest, ANewCollectionChangesOnlyTheGridsScope) {
    makeModel();
    openGallery(*model);
    // Sets several fields beside the scope, so that a new collection which started from a fresh
    // query would fail the comparison of the whole query below.
    CardQuery query = sort().grid().query;
    query.search = "bowl";
    query.order = CardQuery::Order::name;
    query.recentHours = 24;
    query.referenceCards = true;
    sort().setQuery(query);

    createCollection(*model, "Trench 4");
    // A missing row converts to 0, so the assertion below stops the test before 0 is taken for the
    // new collection's id.
    const qint64 made = value("SELECT id FROM folders WHERE name = 'Trench 4'").toInt();
    ASSERT_NE(made, 0);
    // Only the scope changes in the expected copy; comparing entire queries then shows that the
    // other fields were left alone.
    query.folderID = made;
    EXPECT_EQ(sort().grid().query, query);
    EXPECT_TRUE(model->part<WindowState>().galleryOpen());
    // This sets createCollection apart from openFolder: both put the collection in the grid's
    // scope, but only openFolder stamps the time.
    EXPECT_TRUE(value("SELECT last_opened_at FROM folders").isNull());
}

namespace {

// Sorting makes the comparison independent of the order of the cards, while two cards of the same
// name still count as two.
QStringList cardNames(const std::vector<FolderCard>& cards) {
    QStringList names;
    for (const FolderCard& card : cards)
        names << card.name;
    names.sort();
    return names;
}

} // namespace

// The open gallery keeps the cards it read: a new collection opens in the grid and shows in the
// tree, and a change of the collections made elsewhere shows in the tree alone.
TEST_F(CollectionBrowsingTest, TheOpenGalleryIsNotReadAgainForANewCollectionOrAChangeFromElsewhere) {
    createFolder(catalog(), "Kiln", std::nullopt);
    makeModel();
    openGallery(*model);
    read();
    // Kept as the yardstick for the whole test: the grid's folders grow from 1 to 2 to 3, while
    // the gallery's cards stay at this one name.
    const QStringList shown = cardNames(model->part<GalleryModel>().galleryCards());
    ASSERT_EQ(shown, QStringList{"Kiln"});

    createCollection(*model, "Trench 4");
    read();
    const qint64 made = value("SELECT id FROM folders WHERE name = 'Trench 4'").toInt();
    EXPECT_EQ(sort().grid().query.folderID, made) << "the new collection is open in the grid";
    EXPECT_EQ(sort().grid().folders.size(), 2u) << "and listed in the tree";
    EXPECT_TRUE(model->part<WindowState>().galleryOpen());
    EXPECT_EQ(cardNames(model->part<GalleryModel>().galleryCards()), shown);

    // Written straight to the catalogue, past the model, so the gallery hears nothing of it. The
    // read() that follows refreshes the grid alone.
    createFolder(catalog(), "Made elsewhere", std::nullopt);
    read();
    EXPECT_EQ(sort().grid().folders.size(), 3u);
    EXPECT_EQ(cardNames(model->part<GalleryModel>().galleryCards()), shown);
}

// Every other edit of a collection reads the cards again, also those a change from elsewhere left
// unread.
TEST_F(CollectionBrowsingTest, TheOtherCollectionEditsReadTheGalleryCardsAgain) {
    const qint64 kiln = createFolder(catalog(), "Kiln", std::nullopt);
    const qint64 trench = createFolder(catalog(), "Trench 4", std::nullopt);
    makeModel();
    openGallery(*model);
    read();
    // The edits run in this order on the same two collections. The undo has to follow the move
    // directly, because it takes back the latest step, and the deletion comes last because the
    // earlier edits need Trench 4.
    const struct {
        const char* what;
        std::function<void()> edit;
    } edits[] = {
        {"a sub-collection", [&] { createSubCollection(*model, "Small finds", trench); }},
        {"a rename", [&] { renameCollection(*model, kiln, "Kiln 2"); }},
        {"a move", [&] { moveCollection(*model, kiln, trench); }},
        {"the move taken back", [&] { model->part<UndoModel>().undo(); }},
        {"a deletion", [&] { deleteCollection(*model, trench); }},
    };
    int elsewhere = 0;
    for (const auto& each : edits) {
        SCOPED_TRACE(each.what);
        // Puts the gallery's cards out of date before each edit. Without this extra folder, an
        // edit that only patched its own card could pass.
        createFolder(catalog(), QStringLiteral("Elsewhere %1").arg(++elsewhere), std::nullopt);
        each.edit();
        EXPECT_EQ(model->part<NoticeModel>().failure(), std::nullopt);
        // Compared before read(), so the new cards must come from the edit itself and not from the
        // reload of the grid.
        EXPECT_EQ(cardNames(model->part<GalleryModel>().galleryCards()), cardNames(folderCards(catalog())));
        read();
    }
}

TEST_F(CollectionBrowsingTest, TheGalleryAndTheMapReplaceEachOther) {
    makeModel();
    map().openMap(std::nullopt);
    openGallery(*model);
    EXPECT_TRUE(model->part<WindowState>().galleryOpen());
    EXPECT_FALSE(map().mapOpen()) << "the gallery closes the map";
    map().openMap(std::nullopt);
    EXPECT_TRUE(map().mapOpen());
    EXPECT_FALSE(model->part<WindowState>().galleryOpen()) << "the map closes the gallery";

    // The catalogue has held no collection until here, so the counts below are exact: 1 card on
    // opening, then 2 when the gallery is asked for again while it is still open.
    createFolder(catalog(), "Made first", std::nullopt);
    openGallery(*model);
    EXPECT_EQ(model->part<GalleryModel>().galleryCards().size(), 1u) << "opening reads the cards";
    createFolder(catalog(), "Made elsewhere", std::nullopt);
    openGallery(*model);
    EXPECT_EQ(model->part<GalleryModel>().galleryCards().size(), 2u)
        << "asked again, the gallery reads again";
}

TEST_F(CollectionBrowsingTest, TheMapKeepsTheGridsFiltersButNotItsScope) {
    makeModel();
    openRecent(*model);
    CardQuery query = sort().grid().query;
    query.search = "bowl";
    query.order = CardQuery::Order::name;
    sort().setQuery(query);
    // No collection with id 7 is created here; the map's scope is simply the id it is given.
    map().openMap(MapState::Folder{7, "Trench 4"});
    const CardQuery shown = map().mapQuery();
    EXPECT_EQ(shown.folderID, 7);
    EXPECT_EQ(shown.search, "bowl");
    EXPECT_FALSE(shown.recentHours) << "a map opened from Recent shows every object of its scope";
    // The order does not carry over: the grid sorts by name, yet the map's query asks for the
    // newest first.
    EXPECT_EQ(shown.order, CardQuery::Order::newest);
}

TEST_F(CollectionBrowsingTest, ShowInSortFindsTheObjectBehindFiltersAndInsideAGroup) {
    addObject("bowl.jpg");
    const qint64 jug = addObject("jug.jpg");
    const qint64 sherdA = addObject("sherd-a.jpg"), sherdB = addObject("sherd-b.jpg");
    const qint64 group = linkFragments(catalog(), {sherdA, sherdB});
    // With this display one tile stands for both sherds in the grid, so neither has a tile of its
    // own to scroll to.
    setGroupDisplay(catalog(), group, GroupDisplay::replace);
    makeModel();
    read();
    CardQuery query = sort().grid().query;
    query.search = "bowl";
    sort().setQuery(query);
    // The search for "bowl" has to be in force before the map opens, otherwise the jug would not
    // be hidden and there would be nothing to clear.
    ASSERT_TRUE(sort().reloaded());

    map().openMap(std::nullopt);
    map().showInSort(jug);
    ASSERT_TRUE(sort().reloaded());
    EXPECT_FALSE(map().mapOpen());
    EXPECT_EQ(sort().grid().query.search, "") << "the search that hid it is cleared";
    EXPECT_EQ(sort().grid().selection, std::set<qint64>{jug});
    EXPECT_EQ(model->part<SortState>().scrollTarget(), jug);

    // The map is closed by now, so this also shows that showInSort() does not depend on an open
    // map.
    map().showInSort(sherdB);
    ASSERT_TRUE(sort().reloaded());
    EXPECT_EQ(sort().grid().selection, std::set<qint64>{sherdB});
    // Selection and scroll target differ here: the object itself is selected, but the tile to
    // scroll to is named by the negated group id, so group 1 gives -1 and cannot be mistaken for
    // object 1.
    EXPECT_EQ(model->part<SortState>().scrollTarget(), -group) << "the group's tile is brought into view";
    // Stops the test before the optional is dereferenced in the next line.
    ASSERT_TRUE(model->part<SortState>().sortReturn);
    EXPECT_EQ(model->part<SortState>().sortReturn->delta, -24);
}

} // namespace
