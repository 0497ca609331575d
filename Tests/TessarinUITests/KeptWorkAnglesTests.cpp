// The angles sheet keeps its squares, and the one with the keys, while views are added and taken out
// under it, and shows the new views in place. Driven through the shown window, keys to the focused
// widget.
#include "ShownWindowTestSupport.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinUI/Collections/LightboxThumb.h"
#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Window/AnglesSheetView.h"

#include <QLabel>
#include <QPointer>

using namespace tessarin;

namespace {

class KeptWorkAngles : public test::ShownWindowTest {
protected:
    // The first object with the second as its view, in the open sheet.
    void SetUp() override {
        test::ShownWindowTest::SetUp();
        ASSERT_TRUE(test::closeGreeting(*window));
        groupAsAngles(model().library().catalog(), {ids[0], ids[1]}, ids[0]);
        model().part<SortModel>().showAngles(ids[0]);
        ASSERT_TRUE(test::waitUntil([&] { return sheet() && sheet()->isVisible(); }));
    }
    AnglesSheetView* sheet() const {
        return content().lightbox() ? dynamic_cast<AnglesSheetView*>(content().lightbox()->content())
                                    : nullptr;
    }
    QString viewCount() const {
        for (const QLabel* label : sheet()->findChildren<QLabel*>())
            if (label->text().endsWith(" views"))
                return label->text();
        return {};
    }
};

} // namespace

TEST_F(KeptWorkAngles, AViewAddedOrTakenOutLeavesTheOtherSquaresAndTheKeysWhereTheyAre) {
    const QPointer<AnglesSheetView> shown(sheet());
    const QPointer<QWidget> heroSquare(shown->thumb(ids[0]));
    const QPointer<QWidget> editChip(shown->editChip(ids[1]));
    ASSERT_TRUE(heroSquare && editChip);
    // Over Sort, Tab is the sidebar's key: the chip takes the keys as the focus chain hands them on.
    editChip->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focus(), editChip.data());
    EXPECT_EQ(viewCount(), "2 views");

    // Grouped elsewhere, and the model reads the views again.
    groupAsAngles(model().library().catalog(), {ids[0], ids[2]}, ids[0]);
    model().part<SortModel>().showAngles(ids[0]);
    ASSERT_TRUE(test::waitUntil([&] {
        return shown && shown->thumb(ids[2]) && shown->thumb(ids[2])->isVisible();
    })) << "the added view shows in the same sheet";
    EXPECT_EQ(viewCount(), "3 views");
    EXPECT_NE(shown->removeChip(ids[2]), nullptr);
    EXPECT_EQ(heroSquare.data(), shown->thumb(ids[0]));
    EXPECT_EQ(editChip.data(), shown->editChip(ids[1])) << "the square with the keys stayed";
    EXPECT_EQ(focus(), editChip.data());

    model().part<SortModel>().detachView(ids[2]);
    ASSERT_TRUE(test::waitUntil([&] { return shown && !shown->thumb(ids[2]); }));
    EXPECT_EQ(viewCount(), "2 views");
    EXPECT_EQ(sheet(), shown.data());
    EXPECT_EQ(heroSquare.data(), shown->thumb(ids[0]));
    EXPECT_EQ(focus(), editChip.data());

    // The keys still work the square they were on: Space opens that view in Edit.
    key(Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil([&] { return model().part<SortModel>().grid().openObject == ids[1]; }));
}
