/*
 * Sends mouse events to the Sort grid's viewport to check selection by a swept band, and tests the
 * scroller's step on its own. A press on the background starts a sweep, moves reshape the band and
 * recompute the selection, and holding the pointer near or past an edge makes the scroller move
 * the grid under the band. Mouse points are in viewport coordinates, while cells and the band are
 * in those of the scrolled content.
 */
#include "SortStepTestSupport.h"

#include "TessarinUI/Model/Sort/GridRow.h"
#include "TessarinUI/Shared/SweepScroller.h"
#include "TessarinUI/Sort/SortGrid.h"

#include <QScrollBar>

using namespace tessarin;

TEST(SweepScroller, StepsGrowPastTheEdgeBandsAndStopAtForty) {
    // In a view 600 high the edge bands are 24 deep. The step is the distance past a band's inner
    // edge, divided by 3, plus 2, and negative upwards: y = 12 gives -6, y = -30 gives -20. At 800
    // the sum would be about 76.7, so it is held at 40.
    struct Case {
        double y, step;
    } cases[] = {
        {300, 0},
        {24, 0},
        {576, 0}, // inside, and on the bands' inner edges
        {12, -(12.0 / 3 + 2)},
        {-30, -(54.0 / 3 + 2)}, // above the top
        {590, 14.0 / 3 + 2},
        {800, 40}, // below the bottom, held at 40
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(SweepScroller::step(c.y, 600), c.step) << c.y;
}

class SweepSelectionTest : public SortStepTest {
protected:
    void SetUp() override {
        // Enough objects to make the grid taller than its view, which the scrolling test needs.
        addObjects(60);
        makeModel();
        show(820, 600);
    }
    SortGrid* grid() { return view->grid(); }
    QWidget* surface() { return grid()->viewport(); }
    // A point of the grid's background between cells: the left margin beside row `line`.
    QPointF margin(int line) {
        return QPointF(8,
                       grid()->cellRect(line * grid()->layout().columns).top() + 20 - grid()->scrollOffset());
    }
};

TEST_F(SweepSelectionTest, ABandSelectsWhatItTouchesAndLetsGoOfWhatItLeaves) {
    const int columns = grid()->layout().columns;
    // With three columns or more, a band over the first two leaves at least one cell of each line
    // untouched.
    ASSERT_GE(columns, 3);
    const QPointF start = margin(0);
    mouse(surface(), QEvent::MouseButtonPress, start, Qt::LeftButton);
    const QRectF second = grid()->cellRect(1);
    // The corner lies in the second column of the second line, so the band covers a block of two
    // by two: with 5 columns, rows 0, 1, 5 and 6.
    const QPointF over(second.center().x(), grid()->cellRect(columns).center().y());
    mouse(surface(), QEvent::MouseMove, over, Qt::LeftButton);
    ASSERT_TRUE(grid()->sweepBand().has_value());
    const auto& rows = sort().grid().rows;
    std::set<qint64> expected{rows[0].id(), rows[1].id(), rows[size_t(columns)].id(),
                              rows[size_t(columns) + 1].id()};
    EXPECT_EQ(sort().grid().selection, expected);

    // Still wide enough to touch the first cell, but no longer the second column or the second
    // line.
    mouse(surface(), QEvent::MouseMove, QPointF(start.x() + 20, start.y() + 10), Qt::LeftButton);
    EXPECT_EQ(sort().grid().selection, (std::set<qint64>{rows[0].id()})) << "shrinking the band deselects";
    mouse(surface(), QEvent::MouseButtonRelease, QPointF(start.x() + 20, start.y() + 10), Qt::NoButton);
    EXPECT_FALSE(grid()->sweepBand().has_value());
    EXPECT_EQ(sort().grid().selection.size(), 1u) << "the selection stays after the sweep";
}

TEST_F(SweepSelectionTest, WithShiftTheBandAddsToTheSelectionItFoundAndNeverTakesFromIt) {
    const auto& rows = sort().grid().rows;
    // Far below the band, so it can stay selected only because Shift kept it.
    const qint64 far = rows[40].id();
    sort().setSelection({far});
    const QPointF start = margin(0);
    mouse(surface(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::ShiftModifier);
    mouse(surface(), QEvent::MouseMove, grid()->cellRect(0).center(), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(sort().grid().selection, (std::set<qint64>{far, rows[0].id()}));
    // Only 5 points from the start, the band no longer reaches the first cell, which is let go;
    // the object selected before the sweep remains.
    mouse(surface(), QEvent::MouseMove, start + QPointF(5, 0), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(sort().grid().selection, (std::set<qint64>{far}));
    mouse(surface(), QEvent::MouseButtonRelease, start, Qt::NoButton, Qt::ShiftModifier);
}

TEST_F(SweepSelectionTest, AClickOnTheBackgroundClearsUnlessShiftOrControlIsHeld) {
    sort().setSelection({sort().grid().rows[2].id()});
    click(surface(), margin(0), Qt::ShiftModifier);
    EXPECT_EQ(sort().grid().selection.size(), 1u);
    click(surface(), margin(0), Qt::ControlModifier);
    EXPECT_EQ(sort().grid().selection.size(), 1u);
    click(surface(), margin(0));
    EXPECT_TRUE(sort().grid().selection.empty());
    mouse(surface(), QEvent::MouseButtonPress, margin(0), Qt::LeftButton);
    // A move of about 2.2 points stays under the threshold.
    mouse(surface(), QEvent::MouseMove, margin(0) + QPointF(2, 1), Qt::LeftButton);
    EXPECT_FALSE(grid()->sweepBand().has_value()) << "a sweep starts only after 4 points";
    mouse(surface(), QEvent::MouseButtonRelease, margin(0) + QPointF(2, 1), Qt::NoButton);
}

TEST_F(SweepSelectionTest, DraggedPastTheBottomTheGridScrollsAndTheBandGrowsWithIt) {
    const QPointF start = margin(0);
    mouse(surface(), QEvent::MouseButtonPress, start, Qt::LeftButton);
    const QPointF below(grid()->cellRect(1).center().x(), surface()->height() + 30);
    mouse(surface(), QEvent::MouseMove, below, Qt::LeftButton);
    SweepScroller& scroller = grid()->sweepScroller();
    EXPECT_TRUE(scroller.running());
    const std::size_t before = sort().grid().selection.size();
    const int top = grid()->scrollOffset();
    // Ticked by hand with no events processed in between, so the scroller's own clock cannot add
    // steps and the distance is exactly 10 × 20 = 200.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(scroller.tick());
    EXPECT_EQ(grid()->scrollOffset(), top + 10 * 20)
        << "30 points past the band's edge: (30 + 24) / 3 + 2 per tick";
    EXPECT_GT(sort().grid().selection.size(), before) << "rows scrolled into the band are selected";
    // The pointer stays put in the viewport while the content moves, so the band's lower edge
    // travels down with the scrolling.
    EXPECT_GE(grid()->sweepBand()->bottom(), grid()->scrollOffset() + surface()->height());
    EXPECT_TRUE(eventually([&] { return grid()->scrollOffset() > top + 10 * 20; }))
        << "the clock scrolls by itself";

    mouse(surface(), QEvent::MouseButtonRelease, below, Qt::NoButton);
    EXPECT_FALSE(scroller.running());
    const int stopped = grid()->scrollOffset();
    // Once the button is released a tick reports false and leaves the grid where it is.
    EXPECT_FALSE(scroller.tick());
    EXPECT_EQ(grid()->scrollOffset(), stopped);
}

TEST_F(SweepSelectionTest, GroupTilesAreNeverSwept) {
    sql("INSERT INTO fragment_groups (id, name, display) VALUES (1, 'Pot', 'replace')");
    for (qint64 id : {1, 2})
        sql("UPDATE objects SET fragment_group = 1, is_fragment = 1 WHERE id = ?", {id});
    // The SQL goes past the model, so the rows must be read again before the group shows up as a
    // tile.
    sort().reload();
    settle();
    const auto& rows = sort().grid().rows;
    ASSERT_TRUE(std::any_of(rows.begin(), rows.end(), [](const GridRow& row) { return row.isGroup(); }));
    mouse(surface(), QEvent::MouseButtonPress, margin(0), Qt::LeftButton);
    mouse(surface(), QEvent::MouseMove, grid()->cellRect(2).center(), Qt::LeftButton);
    // Object ids are positive; an id of zero or less would mean that a group's tile was selected.
    for (qint64 id : sort().grid().selection)
        EXPECT_GT(id, 0);
    // Without this, an empty selection would pass the loop above unchecked.
    EXPECT_FALSE(sort().grid().selection.empty());
    mouse(surface(), QEvent::MouseButtonRelease, margin(0), Qt::NoButton);
}
