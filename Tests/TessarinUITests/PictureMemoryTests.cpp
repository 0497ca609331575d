/*
 * Checks that leaving the edit step lets go of the large pictures and the developed photograph but
 * keeps the grid-sized picture, and that moving among other steps releases nothing. Both tests
 * fill the caches through holdEditPictures, then compare the picture cache's byte total and the
 * develop cache's count of developments.
 */
#include "SortTestSupport.h"

#include "TessarinCore/Chart/DevelopCache.h"
#include "TessarinCore/Picture/PictureCache.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Sort/SortGridState.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

using namespace tessarin;

namespace {

// The step's large previews and its developed photograph, and a grid-sized picture beside them.
struct HeldPictures {
    QString path;
    // The cache's total once the 256 picture is in and before the larger ones are loaded, so it is
    // the figure to return to after edit.
    qint64 gridBytes = 0;
};

HeldPictures holdEditPictures(AppModel& m) {
    HeldPictures held{m.library().root() + "/" + *m.part<SortModel>().grid().cards.front().thumbPath};
    PictureCache& cache = m.pictures();
    cache.loadNow(held.path, 256);
    held.gridBytes = cache.bytesHeld();
    cache.loadNow(held.path, 0);
    cache.loadNow(held.path, 2048);
    EXPECT_TRUE(m.part<EditModel>().developCache().developed(held.path, 1, 0));
    return held;
}

} // namespace

TEST_F(SortTest, LeavingTheEditStepGivesItsPicturesBack) {
    const qint64 id = addObject("a.jpg");
    giveThumbnail(id, Qt::darkCyan);
    AppModel& m = makeModel();
    auto& window = m.part<WindowState>();
    window.setStep(Step::edit);
    ASSERT_EQ(window.step(), Step::edit);
    const HeldPictures held = holdEditPictures(m);
    DevelopCache& develop = m.part<EditModel>().developCache();
    const qint64 withLarge = m.pictures().bytesHeld();
    // Without this check the comparison below could pass although no large picture was ever held.
    ASSERT_GT(withLarge, held.gridBytes);

    window.setStep(Step::export_);
    EXPECT_EQ(m.pictures().bytesHeld(), held.gridBytes);
    EXPECT_FALSE(m.pictures().cached(held.path, 256).isNull());
    EXPECT_TRUE(m.pictures().cached(held.path, 0).isNull());
    // The developed photograph went as well: asking for it develops it again.
    develop.developed(held.path, 1, 0);
    // The first development was made in holdEditPictures. A photograph still cached would have
    // left the count at 1, as it does in the next test.
    EXPECT_EQ(develop.developments(), 2);
}

TEST_F(SortTest, StepsOtherThanEditKeepTheLargePictures) {
    const qint64 id = addObject("a.jpg");
    giveThumbnail(id, Qt::darkYellow);
    AppModel& m = makeModel();
    auto& window = m.part<WindowState>();
    const HeldPictures held = holdEditPictures(m);
    const qint64 before = m.pictures().bytesHeld();
    // The test never sets the edit step, so none of these changes is a departure from it.
    for (Step step : {Step::export_, Step::canvases, Step::sort})
        window.setStep(step);
    EXPECT_EQ(m.pictures().bytesHeld(), before);
    m.part<EditModel>().developCache().developed(held.path, 1, 0);
    EXPECT_EQ(m.part<EditModel>().developCache().developments(), 1);
}
