/*
 * Tests the gallery of collections: how many columns fit, how the flag buttons step through their
 * filters, what the header and the empty page say, and what a card shows and does. Cards and
 * filter live in the gallery model, and the view draws from it. An existing view is therefore
 * brought up to date with refresh() before its cards are looked at after a change.
 */
#include "ModelFixture.h"
#include "TessarinCatalog/Collections/FolderCards.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/MenuText.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/Collections/GalleryModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/CollectionGalleryView.h"
#include "TestPaths.h"

#include <QCoreApplication>
#include <QMenu>
#include <QStyle>

using namespace tessarin;

namespace {

class CollectionGalleryTest : public ModelTest {
protected:
    void read() {
        model->part<SortModel>().reload();
        ASSERT_TRUE(model->part<SortModel>().reloaded());
    }
    GalleryModel& gallery() { return model->part<GalleryModel>(); }
};

TEST(CollectionGalleryColumns, FollowTheWidth) {
    struct Case {
        double width;
        int columns;
    };
    // The widths sit on the steps: n columns need 238 × n + 22 pixels, so 2 need 498 and 3 need
    // 736, and 497 is one too few for the second. Below the first step there is still one column,
    // even at width 0.
    for (const Case& c : std::vector<Case>{{497, 1}, {498, 2}, {736, 3}, {200, 1}, {0, 1}})
        EXPECT_EQ(CollectionGalleryView::columns(c.width), c.columns) << c.width;
    using F = CardQuery::FlagFilter;
    // Both buttons work on one filter. The cross goes round from all to rejected to no rejects and
    // back, while the check turns rejected into picks at once and, pressed again, returns to all.
    EXPECT_EQ(GalleryFlagButtons::afterCross(F::all), F::rejected);
    EXPECT_EQ(GalleryFlagButtons::afterCross(F::rejected), F::noRejects);
    EXPECT_EQ(GalleryFlagButtons::afterCross(F::noRejects), F::all);
    EXPECT_EQ(GalleryFlagButtons::afterCheck(F::rejected), F::picks);
    EXPECT_EQ(GalleryFlagButtons::afterCheck(F::picks), F::all);
}

TEST_F(CollectionGalleryTest, CountsEveryCollectionAndSaysWhenNoneShows) {
    makeModel();
    {
        // This view is gone before the first collection is made, so the view built below starts
        // from the new state.
        CollectionGalleryView view(*model, ViewEnv{});
        EXPECT_EQ(view.countText(), "0 collections");
        EXPECT_TRUE(view.filterBar()->isHidden());
        EXPECT_EQ(view.emptyText(), "No collections yet.");
    }
    createFolder(catalog(), "Trench 4", std::nullopt);
    CollectionGalleryView view(*model, ViewEnv{});
    view.resize(900, 600);
    EXPECT_EQ(view.countText(), "1 collection");
    EXPECT_EQ(view.cards().size(), 1u);
    EXPECT_EQ(view.cards().front()->countText(), "0 objects");

    GalleryFilter filter;
    filter.search = "kiln";
    // The filter is set on the model, so the view shows it only after refresh(). The empty text
    // tells the two cases apart: no collections at all, or none that match.
    gallery().setGalleryFilter(filter);
    view.refresh();
    EXPECT_TRUE(view.cards().empty());
    EXPECT_EQ(view.emptyText(), "No collection matches the filters.");
    EXPECT_EQ(view.countText(), "1 collection") << "the header counts every collection";
    EXPECT_FALSE(view.filterBar()->isHidden());
}

TEST_F(CollectionGalleryTest, CardsCarryTheirMarksAndTheMenuSetsThem) {
    const qint64 trench = createFolder(catalog(), "Trench 4", std::nullopt);
    const qint64 a = addObject("a.jpg");
    addToFolder(catalog(), trench, {a});
    setFolderFlag(catalog(), Flag::reject, trench);
    setFolderRating(catalog(), 2, trench);
    setFolderColorLabel(catalog(), ColorLabel::blue, trench);
    makeModel();
    read();
    CollectionGalleryView view(*model, ViewEnv{});
    view.resize(900, 600);
    ASSERT_EQ(view.cards().size(), 1u);
    GalleryCard* card = view.cards().front();
    // The marks follow in a fixed order: the cross for the reject flag, two stars for the rating
    // of 2, and a dot for the colour label.
    EXPECT_EQ(card->marks(), (QStringList{QString::fromUtf8("✕"), QString::fromUtf8("★★"), "dot"}));
    EXPECT_EQ(card->countText(), "1 object");

    std::unique_ptr<QMenu> menu(card->makeMenu(nullptr));
    QStringList titles;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            titles << shownText(action->text());
    EXPECT_EQ(titles.join("|").toStdString(), "Select|Reject|Unflag|Rating|Colour|Add Note…|Edit Metadata…");
    EXPECT_TRUE(titles.contains(QString::fromUtf8("Edit Metadata…")));
    EXPECT_FALSE(titles.contains("Show Note")) << "no note, no show or hide";
    // The card was rejected, so the pick read from the model shows that the command replaces the
    // flag.
    menu->actions().front()->trigger(); // Select
    EXPECT_EQ(gallery().galleryCards().front().flag, Flag::pick);

    // The note is written past the model, so the cards have to be read again before it appears.
    setFolderNote(catalog(), "Ask the finder", trench);
    gallery().reloadCards();
    EXPECT_TRUE(gallery().galleryCards().front().noteVisible);

    GalleryFilter picks;
    // Despite its name the filter asks for rejected collections. The only one was picked through
    // the menu above, so nothing is left.
    picks.flags = CardQuery::FlagFilter::rejected;
    gallery().setGalleryFilter(picks);
    EXPECT_TRUE(gallery().arrangedGallery().empty());
    // Clearing the filter brings the card back, which both the picture and the click below need.
    gallery().setGalleryFilter(GalleryFilter{});
    view.refresh();
    ASSERT_TRUE(view.grab().save(test::outputDir("screens") + "/collections-gallery.png"));

    // A click opens the collection in Sort and closes the gallery.
    openGallery(*model);
    EXPECT_TRUE(model->part<WindowState>().galleryOpen());
    view.refresh();
    view.cards().front()->click();
    EXPECT_FALSE(model->part<WindowState>().galleryOpen());
    EXPECT_EQ(model->part<SortModel>().grid().query.folderID, trench);
}

} // namespace

// Columns are counted from the room beside the scroll bar, so the last column keeps its margin.
TEST_F(CollectionGalleryTest, TheColumnsLeaveRoomForTheScrollBar) {
    for (int i = 0; i < 12; ++i)
        createFolder(catalog(), QString("Trench %1").arg(i), std::nullopt);
    makeModel();
    CollectionGalleryView view(*model, ViewEnv{});
    const int bar = view.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Wide enough for three columns only if the scroll bar is overlooked. With a bar of 16 pixels
    // the view is 744 wide, but 728 remain beside the bar, fewer than the 736 that three columns
    // need.
    view.resize(238 * 3 + 22 + bar / 2, 500);
    view.show();
    // The cards get their places while events are handled, so the geometry below means nothing
    // before this.
    QCoreApplication::processEvents();
    ASSERT_EQ(view.cards().size(), 12u);
    QWidget* grid = view.cards().front()->parentWidget();
    ASSERT_TRUE(grid);
    EXPECT_GE(grid->height(), 400);
    // right() names the last pixel inside the card, hence the + 1 to get its edge. At least 20
    // pixels must remain between that edge and the grid's.
    for (const GalleryCard* card : view.cards())
        EXPECT_LE(card->geometry().right() + 1, grid->width() - 20) << card->countText().toStdString();
}
