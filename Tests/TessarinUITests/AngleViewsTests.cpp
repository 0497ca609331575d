/*
 * Drives the sort model through the life of an angles sheet: opening it, changing the hero, taking
 * views out, making a collection and opening a view in Edit. The fixture groups objects 1, 2 and 3
 * under hero 1 and leaves 4 on its own. The tests act on the model or through a sheet built on it,
 * then read back the sort view state, the catalog and the window state.
 */
#include "ModelFixture.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinUI/Collections/LightboxThumb.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Window/AnglesSheetView.h"

#include <QPushButton>

using namespace tessarin;

namespace {

class AngleViews : public ModelTest {
protected:
    SortModel& sort() { return model->part<SortModel>(); }
    void SetUp() override {
        addObjects(4);
        groupAsAngles(catalog(), {1, 2, 3}, 1);
        makeModel();
        ASSERT_TRUE(sort().reloaded());
    }
    // Gives an empty list when no angles are open, so a size of 0 can also mean a closed sheet.
    std::vector<qint64> openViews() {
        std::vector<qint64> ids;
        if (sort().sortView().openAngles)
            for (const AngleView& view : sort().sortView().openAngles->views)
                ids.push_back(view.id);
        return ids;
    }
};

TEST_F(AngleViews, TheSheetFollowsTheHeroAndClosesWhenOnlyTheHeroIsLeft) {
    sort().showAngles(4);
    EXPECT_FALSE(sort().sortView().openAnglesID) << "an object without views opens no sheet";

    sort().showAngles(1);
    EXPECT_EQ(sort().sortView().openAnglesID, 1);
    EXPECT_EQ(openViews().size(), 3u);
    EXPECT_TRUE(model->part<WindowState>().isLightboxOpen());

    {
        AnglesSheetView sheet(*model, ViewEnv{}, LightboxClose{});
        EXPECT_FALSE(sheet.removeChip(1)) << "the hero cannot be taken out";
        // The click makes 2 the hero of the group. Detaching 3 then leaves 2 and 1, and detaching
        // 1 leaves the hero alone, which closes the sheet.
        sheet.thumb(2)->click();
    }
    EXPECT_EQ(sort().sortView().openAnglesID, 2);
    EXPECT_EQ(heroOf(catalog(), 1), 2);

    sort().detachView(3);
    EXPECT_EQ(openViews().size(), 2u);
    sort().detachView(1);
    EXPECT_FALSE(sort().sortView().openAnglesID) << "only the hero is left";
    EXPECT_FALSE(model->part<WindowState>().isLightboxOpen());
}

TEST_F(AngleViews, TheViewsBecomeACollectionShownInSort) {
    sort().showAngles(1);
    sort().collectionFromAngles();
    EXPECT_FALSE(sort().sortView().openAnglesID);
    const auto all = folders(catalog());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.front().name, "n1.jpg");
    // Three members: the grouped views went in and object 4 stayed out.
    EXPECT_EQ(value("SELECT count(*) FROM folder_members WHERE folder_id = ?", {all.front().id}).toInt(), 3);
    EXPECT_EQ(sort().grid().query.folderID, all.front().id);
}

TEST_F(AngleViews, OpeningAViewClosesTheSheetAndGoesToEdit) {
    sort().showAngles(1);
    sort().openView(3);
    EXPECT_FALSE(sort().sortView().openAnglesID);
    EXPECT_EQ(sort().grid().openObject, 3);
    EXPECT_EQ(model->part<WindowState>().step(), Step::edit);
}

} // namespace
