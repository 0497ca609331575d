#include "ModelFixture.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/Sidebar/FolderTreeRow.h"

#include <QMenu>

using namespace tessarin;

namespace {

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
    void read() {
        model->part<SortModel>().reload();
        ASSERT_TRUE(model->part<SortModel>().reloaded());
    }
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

    model->part<UndoModel>().undo();
    read();
    EXPECT_EQ(parentOf(kiln), std::nullopt);
    EXPECT_EQ(model->part<NoticeModel>().notice(), "Collection moved back");

    // Onto itself, or where it already is: nothing, and nothing to undo.
    dropOnFolder(*model, folderDragText(finds), finds);
    dropOnFolder(*model, folderDragText(finds), trench);
    EXPECT_FALSE(failure());
    EXPECT_EQ(parentOf(finds), trench);

    // Into its own sub-collection: refused.
    dropOnFolder(*model, folderDragText(trench), finds);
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
    deleteCollection(*model, trench);
    read();
    EXPECT_EQ(model->part<NoticeModel>().notice(), "Collection deleted");
    EXPECT_EQ(model->part<SortModel>().grid().query.folderID, std::nullopt) << "its sub-collection was open";
    EXPECT_EQ(folders(catalog()).size(), 1u) << "the sub-collection went with it";

    openFolder(*model, kiln);
    read();
    const qint64 other = createFolder(catalog(), "Other", std::nullopt);
    read();
    deleteCollection(*model, other);
    read();
    EXPECT_EQ(model->part<SortModel>().grid().query.folderID, kiln)
        << "another collection's deletion leaves Sort";
}

TEST_F(CollectionEditsTest, TheRowMenuListsTheCollectionsCommandsInTheirGroups) {
    const FolderSummary folder = folders(catalog()).front();
    FolderTreeRow row(*model, TreeRow{folder, 0, false}, ViewEnv{});
    std::unique_ptr<QMenu> menu(row.makeMenu(nullptr));
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("|") : action->text());
    EXPECT_EQ(
        titles,
        (QStringList{QString::fromUtf8("Edit Metadata…"), "Show on Map", "|", QString::fromUtf8("Rename…"),
                     QString::fromUtf8("New Sub-collection…"), "|",
                     QString::fromUtf8("Import into “") + folder.name + QString::fromUtf8("”…"),
                     QString::fromUtf8("Organize on Disk…"), QString::fromUtf8("Export Inventory as CSV…"),
                     QString::fromUtf8("Export Contact Sheet…"), "|", QString::fromUtf8("Delete…")}));
}

} // namespace
