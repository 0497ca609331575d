/*
 * Drives the Sort toolbar, its filter bar and the sync button with clicks, then checks the query,
 * the cards and the texts that result. Three objects with known ratings and flags make each
 * filter's outcome countable. Clicks write to the models and the grid is read again afterwards, so
 * tests settle before looking at cards, while the query itself can be checked straight after a
 * click.
 */
#include "SortStepTestSupport.h"

#include "TessarinCatalog/Archive/ArchivePushLog.h"
#include "TessarinCatalog/Archive/ArchiveSync.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCore/Archive/ArchiveTokenStore.h"
#include "TessarinUI/Kit/IconToggle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Shared/FilterBar.h"
#include "TessarinUI/Shared/LabelFilterDots.h"
#include "TessarinUI/Shared/ToolbarControls.h"
#include "TessarinUI/Sort/SortList.h"
#include "TessarinUI/Sort/SortToolbar.h"
#include "TessarinUI/Sort/SyncButton.h"
#include "TessarinUI/Sort/ViewControls.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

using namespace tessarin;

class SortToolbarTest : public SortStepTest {
protected:
    // After SetUp, a has neither rating nor flag, b has 4 stars and a pick, and c has 2 stars and
    // a reject. The card counts in the tests follow from these values.
    qint64 a = 0, b = 0, c = 0;
    void SetUp() override {
        a = addObject("a.jpg");
        b = addObject("b.jpg");
        c = addObject("c.jpg");
        sql("UPDATE objects SET rating = 4, flag = 'pick' WHERE id = ?", {b});
        sql("UPDATE objects SET rating = 2, flag = 'reject' WHERE id = ?", {c});
        // The model comes after the SQL so that its first load sees the ratings, and before
        // show(), which dereferences it.
        makeModel();
        show();
    }
    SortToolbar* bar() { return view->toolbar(); }
    void clickSegment(Segmented* control, int index) {
        // Aims at the middle of the segment as the control itself lays it out, so the helper holds
        // whatever the segments' widths are.
        click(control, QRectF(control->segmentRect(index)).center());
        settle();
    }
};

TEST_F(SortToolbarTest, TheCountNamesObjectsAndTheSelection) {
    EXPECT_EQ(bar()->countText(), "3 objects");
    sort().setSelection({a});
    EXPECT_EQ(bar()->countText(), "3 objects · 1 selected");
    CardQuery one;
    one.search = "a.jpg";
    sort().setQuery(one);
    settle();
    // Exactly the length of "1 object"; whatever the text says after that about the selection is
    // left open.
    EXPECT_EQ(bar()->countText().left(8), "1 object");
}

TEST_F(SortToolbarTest, TheOrderControlWritesTheQueryAndReverseReadsItFromTheOtherEnd) {
    Segmented* order = bar()->orderControl();
    QStringList names;
    for (const auto& [value, name] : order->options())
        names << name;
    EXPECT_EQ(names, (QStringList{"Newest", "Rating", "Width", "Height", "Name"}));
    // Index 1 is "Rating" in the list of names just checked.
    clickSegment(order, 1);
    EXPECT_EQ(sort().grid().query.order, CardQuery::Order::rating);
    EXPECT_EQ(sort().grid().cards.front().id, b) << "the highest rating first";
    EXPECT_EQ(bar()->reverseTooltip(), "Reverse the order — Rating from the other end");

    click(bar()->reverseButton(), QPointF(14, 14));
    settle();
    EXPECT_TRUE(sort().sortView().orderReversed);
    // Reversing sends b, the highest rated, from the front to the back, while the query's order
    // stays rating.
    EXPECT_EQ(sort().grid().cards.back().id, b);
    EXPECT_EQ(bar()->reverseTooltip(), "Reversed — Rating read from the other end. Click to turn it back.");

    // A copy, so changing its order touches the grid only through setQuery. Oldest has a name
    // although the control offers no segment for it; the flag order has none of its own and reads
    // "Newest".
    CardQuery oldest = sort().grid().query;
    oldest.order = CardQuery::Order::oldest;
    sort().setQuery(oldest);
    EXPECT_EQ(bar()->orderName(), "Oldest");
    oldest.order = CardQuery::Order::flag;
    sort().setQuery(oldest);
    EXPECT_EQ(bar()->orderName(), "Newest");
    // A similarity search takes over the order's name, even though the query still holds the flag
    // order.
    sort().setSimilar(SimilarState{a, {}, {}, 0});
    EXPECT_EQ(bar()->orderName(), "Appearance");
}

TEST_F(SortToolbarTest, TheFilterToggleOpensTheBarWhoseStarsAndFlagsFilter) {
    EXPECT_EQ(bar()->filterTooltip(), "Filter by stars, colour label, colour and flag");
    EXPECT_TRUE(view->filterBar()->isHidden());
    click(bar()->filterToggle(), QPointF(14, 14));
    settle();
    EXPECT_TRUE(sort().grid().filtersOpen);
    EXPECT_FALSE(view->filterBar()->isHidden());
    EXPECT_EQ(bar()->filterTooltip(), "Hide the filters");

    Stars* stars = view->filterBar()->stars();
    // Stars are 19 apart and the click lands 9 into one: index 2 gives x = 47, while the fourth
    // star would be hit at 66.
    click(stars, QPointF(19 * 2 + 9, 12)); // the third star
    settle();
    EXPECT_EQ(sort().grid().query.minRating, 3);
    // Only b, with 4 stars, reaches the minimum of 3; c has 2 and a has none.
    EXPECT_EQ(sort().grid().cards.size(), 1u);
    click(stars, QPointF(19 * 2 + 9, 12));
    settle();
    EXPECT_EQ(sort().grid().query.minRating, 0) << "the last filled star clears the filter";
    // The arguments are the present rating and the star clicked. Another star, higher or lower,
    // becomes the new minimum; only a click on the present one clears.
    EXPECT_EQ(Stars::afterClick(3, 5), 5);
    EXPECT_EQ(Stars::afterClick(3, 1), 1);

    // Segment 2 shows rejected objects, which here means c alone.
    clickSegment(view->filterBar()->flags(), 2);
    EXPECT_EQ(sort().grid().query.flags, CardQuery::FlagFilter::rejected);
    EXPECT_EQ(sort().grid().cards.size(), 1u);
    EXPECT_EQ(bar()->filterToggle()->symbol(), "line.3.horizontal.decrease.circle.fill");
    // Closing the bar leaves its filters in force, so the tooltip differs from the one shown at
    // the start, when nothing was filtered.
    click(bar()->filterToggle(), QPointF(14, 14));
    settle();
    EXPECT_EQ(bar()->filterTooltip(), "Filters are on — show them");
}

TEST_F(SortToolbarTest, ResetViewIsQuietUntilSomethingChangesAndThenPutsSortBack) {
    EXPECT_FALSE(bar()->resetButton()->isEnabled());
    EXPECT_EQ(bar()->resetTooltip(), "Sort is as it opens");
    // Tile size, query and reversed order are set through separate calls, so each is checked again
    // after the reset.
    sort().setTileSize(240);
    CardQuery query = sort().grid().query;
    query.order = CardQuery::Order::name;
    query.minRating = 2;
    sort().setQuery(query);
    sort().setOrderReversed(true);
    settle();
    ASSERT_TRUE(bar()->resetButton()->isEnabled());
    EXPECT_TRUE(bar()->resetTooltip().startsWith("Back to how Sort opens"));
    click(bar()->resetButton(), QPointF(10, 10));
    settle();
    // A default-constructed query is the state in which Sort opens.
    EXPECT_EQ(sort().grid().query, CardQuery());
    EXPECT_FALSE(sort().sortView().orderReversed);
    EXPECT_EQ(sort().grid().tileSize, SortModel::defaultTileSize);
    EXPECT_FALSE(bar()->resetButton()->isEnabled());
}

TEST_F(SortToolbarTest, TheListHasNoCardSizeAndTheViewSwitchChoosesBetweenCardsAndList) {
    EXPECT_FALSE(bar()->tileSizeControl()->isHidden());
    IconToggle* toggle = bar()->viewControls()->listToggle();
    click(toggle, QPointF(14, 13));
    settle();
    // The choice between cards and list is kept in the sidebar's model, not in the sort model; the
    // view follows it.
    EXPECT_TRUE(model->part<SidebarModel>().sidebar().sortAsList);
    EXPECT_TRUE(view->showsList());
    EXPECT_TRUE(bar()->tileSizeControl()->isHidden());
    click(toggle, QPointF(14, 13));
    settle();
    EXPECT_FALSE(view->showsList());
}

TEST_F(SortToolbarTest, TheLabelDotsChooseOneLabelOrNoneAndClearTakesEveryFilterAway) {
    sql("UPDATE objects SET color_label = 'red' WHERE id = ?", {a});
    sort().setFiltersOpen(true);
    settle();
    FilterBar* filters = view->filterBar();
    const auto& dots = filters->labels()->dots();
    // Fatal, because the dots are indexed below: 0 is red, 1 is yellow and 4 stands for objects
    // without a label.
    ASSERT_EQ(dots.size(), 5u);
    EXPECT_TRUE(filters->clearButton()->isHidden()) << "nothing filtered";

    using Filter = CardQuery::LabelFilter;
    dots[0]->click();
    settle();
    EXPECT_EQ(sort().grid().query.labelFilter, Filter::label(ColorLabel::red));
    EXPECT_EQ(sort().grid().cards.size(), 1u);
    EXPECT_FALSE(filters->clearButton()->isHidden());
    // The query changes within the click, so no settling is needed until cards are counted.
    dots[1]->click();
    EXPECT_EQ(sort().grid().query.labelFilter, Filter::label(ColorLabel::yellow))
        << "straight to another label";
    dots[4]->click();
    settle();
    EXPECT_EQ(sort().grid().query.labelFilter, Filter::none());
    // Only a has a label, which leaves b and c.
    EXPECT_EQ(sort().grid().cards.size(), 2u);
    dots[4]->click();
    EXPECT_EQ(sort().grid().query.labelFilter, Filter::all()) << "the chosen dot again clears it";

    CardQuery query = sort().grid().query;
    query.minRating = 3;
    query.search = "b";
    // The colour closeness is not a filter by itself: it outlives the clearing, and the clear
    // button hides although it is still set.
    query.colorSpan = 0.35;
    sort().setQuery(query);
    settle();
    filters->clearButton()->click();
    settle();
    EXPECT_EQ(sort().grid().query.minRating, 0);
    EXPECT_EQ(sort().grid().query.search, QString());
    EXPECT_DOUBLE_EQ(sort().grid().query.colorSpan, 0.35) << "the colour closeness stays";
    EXPECT_TRUE(filters->clearButton()->isHidden());
}

// The sync button offers the objects changed here since they were sent: the selected ones when any
// are, else all; with nothing changed it takes no room.
TEST_F(SortToolbarTest, TheSyncButtonOffersTheChangedObjectsAndSendsThem) {
    ArchiveModel& archive = model->part<ArchiveModel>();
    // An in-memory store that is given no token, which is why the sync at the end of the test asks
    // for a sign-in.
    archive.setTokenStore(std::make_shared<MemoryArchiveTokenStore>());
    // An object counts as in step once it has a logged push and a sync recorded for all its parts.
    for (qint64 id : {a, b, c}) {
        logArchivePush(*library, id, "obj-" + QString::number(id), "sha", false);
        recordArchiveSync(*library, id, {allArchiveSyncParts().begin(), allArchiveSyncParts().end()},
                          std::nullopt, std::nullopt, std::nullopt);
    }
    // The button works from loaded archive states, so they are loaded again after each change to
    // the catalogue.
    archive.loadArchiveStatesNow();
    settle();
    SyncButton* sync = bar()->syncButton();
    EXPECT_FALSE(sync->isVisible()) << "everything in step: no sync control";

    for (qint64 id : {a, b, c})
        setMetadata(library->catalog(), id, "title", "changed here");
    archive.loadArchiveStatesNow();
    settle();
    // isVisible() also needs every parent to be shown, which the fixture's show() has seen to.
    ASSERT_TRUE(sync->isVisible());
    EXPECT_TRUE(sync->button()->isVisible());
    EXPECT_FALSE(sync->syncingLabel()->isVisible());
    EXPECT_EQ(sync->button()->text(), "Sync 3");
    EXPECT_TRUE(
        Tooltip::of(sync->button())->text().startsWith("3 objects in the archive changed here since sent"));

    // Narrowing from three objects to one needs no new load of the archive states; the selection
    // is enough.
    sort().setSelection({b});
    settle();
    EXPECT_EQ(sync->button()->text(), "Sync 1");
    EXPECT_EQ(
        Tooltip::of(sync->button())->text(),
        "1 object in the archive changed here since sent — send the changes: record, notes, attachments, "
        "picture. What was changed on the web is replaced by what is here.");
    sync->button()->click();
    // Checked without settling: the failure is already set when click() returns.
    ASSERT_TRUE(model->part<NoticeModel>().failure()) << "the click ran the sync, which asks for a sign-in";
    EXPECT_TRUE(model->part<NoticeModel>().failure()->startsWith("Not signed in"));
}
