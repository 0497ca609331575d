// A photograph opened from the Sort grid, left for Sort and opened again, in the shown window: the
// Edit step starts afresh from what the catalogue holds for it, as at its first opening.
#include "ShownWindowTestSupport.h"

#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Sort/SortGrid.h"
#include "TessarinUI/Sort/SortView.h"

using namespace tessarin;

namespace {

class ReopenPhotographWindowTest : public test::ShownWindowTest {
protected:
    // A double click on the object's card, where the user makes it.
    void doubleClickCard(qint64 id) {
        // On a loaded machine the grid may still be taking its place when the step has changed.
        ASSERT_TRUE(test::waitUntil([this] {
            auto* shown = dynamic_cast<SortView*>(content().stepView());
            return shown && shown->grid()->isVisible() && shown->grid()->viewport()->width() > 0;
        })) << "the Sort grid shows";
        test::settle();
        auto* sort = dynamic_cast<SortView*>(content().stepView());
        const auto& rows = model().part<SortModel>().grid().rows;
        std::optional<int> index;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].card() && rows[i].card()->id == id)
                index = int(i);
        ASSERT_TRUE(index) << "the object has a card";
        SortGrid* grid = sort->grid();
        const QPointF centre = grid->cellRect(*index).center() - QPointF(0, grid->scrollOffset());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        test::waitUntil([this] { return model().part<WindowState>().step() == Step::edit; });
        test::settle();
    }
    void backToSort() {
        key(Qt::Key_G);
        ASSERT_EQ(model().part<WindowState>().step(), Step::sort);
    }
    EditModel& edit() { return model().part<EditModel>(); }
};

TEST_F(ReopenPhotographWindowTest, OpeningTheSamePhotographAgainStartsFromItsStoredCorrections) {
    const qint64 sherd = ids[1];
    doubleClickCard(sherd);
    ASSERT_EQ(model().part<SortModel>().grid().openObject, sherd);
    ASSERT_EQ(model().part<WindowState>().step(), Step::edit);

    // Left with its tools out, shown as taken and with a look tried but not kept.
    edit().setDustTool(true);
    edit().setMatteTool(true);
    edit().setExposureCalibrated(false);
    Presentation tried = Presentation::chartTrue();
    tried.exposure = -1;
    edit().setPresentationDraft(tried);
    backToSort();

    // Meanwhile the catalogue gains corrections the model did not write.
    const std::vector<DustSpot> spots{{0.3, 0.4, 0.02, 0.35, 0.45}};
    const std::vector<MatteStroke> strokes{{false, 0.04, {{0.5, 0.5}, {0.6, 0.5}}}};
    Presentation stored = Presentation::chartTrue();
    stored.exposure = 0.5;
    const Catalog& catalog = model().library().catalog();
    setDust(catalog, sherd, spots);
    setMatteEdits(catalog, sherd, strokes);
    setPresentation(catalog, sherd, stored, false);

    doubleClickCard(sherd);
    ASSERT_EQ(model().part<WindowState>().step(), Step::edit);
    const EditStepState& state = edit().edit();
    EXPECT_FALSE(state.dustTool);
    EXPECT_FALSE(state.matteTool);
    EXPECT_TRUE(state.exposureCalibrated) << "shown through its card again";
    EXPECT_FALSE(state.detailTile.has_value());
    EXPECT_EQ(state.dustSpots, spots);
    EXPECT_EQ(state.matteEdits, strokes);
    EXPECT_DOUBLE_EQ(state.presentationDraft.exposure, 0.5) << "the stored look, not the one tried";
    EXPECT_EQ(state.editTab, EditTab::measure);
    EXPECT_EQ(model().part<SortModel>().grid().selection, std::set<qint64>{sherd});
}

} // namespace
