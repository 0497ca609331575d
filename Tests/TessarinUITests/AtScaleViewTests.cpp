/*
 * Drives the at-scale view inside the sort step with four small objects, covering the toolbar
 * switches, tile sizes, repacking, row breaks and the mouse. SetUp writes the objects, scales and
 * boxes first and then makes the model and shows the view. Most tests call turnOn(), which sets
 * the flags on the model and waits in packed() until the packing fits the current state. Frames
 * are in canvas coordinates, so a test passes them through inView() before sending a mouse event.
 */
#include "SortStepTestSupport.h"

#include "TessarinUI/Kit/IconToggle.h"
#include "TessarinUI/Measure/AtScaleView.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Sort/SortToolbar.h"
#include "TessarinUI/Sort/ViewControls.h"

#include <QElapsedTimer>
#include <QLabel>

using namespace tessarin;

namespace {

// The place numbers follow the order of the arg() calls, not that of the keys: a box at (128, 96)
// of 384 × 288 gives h 288, w 384, x 128, y 96.
QString boxJson(const QRect& box, QSize picture) {
    return QStringLiteral(R"({"bbox":{"h":%4,"w":%3,"x":%1,"y":%2},"imgH":%6,"imgW":%5})")
        .arg(box.x())
        .arg(box.y())
        .arg(box.width())
        .arg(box.height())
        .arg(picture.width())
        .arg(picture.height());
}

} // namespace

// Four objects on 640 x 480 photographs: two measured at different scales, one with a scale but no
// box, one without a scale.
class AtScaleViewTest : public SortStepTest {
protected:
    qint64 large = 0, small = 0, boxless = 0, unscaled = 0;
    const QRect box{128, 96, 384, 288};

    // `large` and `small` have the same box in pixels and differ in scale alone, so any difference
    // between their tiles comes from the calibration.
    void SetUp() override {
        large = addObject("amphora.jpg");
        small = addObject("lamp.jpg");
        boxless = addObject("coin.jpg");
        unscaled = addObject("bead.jpg");
        const QColor colors[] = {QColor("#8C5A3C"), QColor("#3C6E8C"), QColor("#6E8C3C"), QColor("#8C3C6E")};
        int i = 0;
        for (qint64 id : {large, small, boxless, unscaled})
            giveThumbnail(id, colors[i++]);
        scale(large, 4); // the box is 96 x 72 mm
        scale(small, 8); // 48 x 36 mm
        scale(boxless, 8);
        for (qint64 id : {large, small})
            sql("UPDATE objects SET auto_dims_json = ? WHERE id = ?", {boxJson(box, {640, 480}), id});
        makeModel();
        show();
    }
    void scale(qint64 id, double pxPerMm) {
        sql("INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, ref_real_mm) VALUES (?, ?, ?, "
            "10)",
            {id, pxPerMm, pxPerMm * 10});
    }
    AtScaleView* atScale() { return view->atScaleView(); }
    ViewControls* controls() { return view->toolbar()->viewControls(); }
    // Waits until the shown packing is the one for the view as it is now.
    bool packed(int timeoutMs = 10000) {
        // settle() lets a finished packing arrive. The key is compared because an older packing
        // may still be in place after a change. Running out of time returns false and reports
        // nothing, so callers wrap this in an assertion.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            settle();
            if (atScale()->packed() && !atScale()->isPacking() &&
                atScale()->packed()->key == atScale()->currentKey())
                return true;
        }
        return false;
    }
    void turnOn() {
        sort().setCleanView(true);
        sort().setAtScale(true);
        settle();
        ASSERT_TRUE(view->showsAtScale());
        ASSERT_TRUE(packed());
    }
    // at() throws for an object that has no tile, so ask for ids in the current packing.
    QRectF frame(qint64 id) { return atScale()->frames().at(id); }
    QPointF inView(QPointF canvas) { return canvas - QPointF(0, atScale()->scrollOffset()); }
    QWidget* canvas() { return atScale()->viewport(); }
};

TEST_F(AtScaleViewTest, TheToolbarSwitchesBetweenCardsCleanViewAtScaleAndList) {
    // isVisibleTo() asks whether the toggle would show if the controls did, so the answer does not
    // depend on the window around them.
    EXPECT_FALSE(controls()->atScaleToggle()->isVisibleTo(controls())) << "only in clean view";
    EXPECT_FALSE(controls()->scaleGroup()->isVisibleTo(controls()));
    click(controls()->cleanToggle(), QPointF(14, 13));
    settle();
    EXPECT_TRUE(sort().sortView().cleanView);
    EXPECT_TRUE(controls()->atScaleToggle()->isVisibleTo(controls()));
    EXPECT_FALSE(view->showsAtScale());

    click(controls()->atScaleToggle(), QPointF(14, 13));
    settle();
    ASSERT_TRUE(sort().sortView().atScale);
    EXPECT_TRUE(view->showsAtScale());
    EXPECT_TRUE(controls()->scaleGroup()->isVisibleTo(controls()));
    EXPECT_TRUE(controls()->scaleBar()->isVisibleTo(controls()));
    EXPECT_FALSE(controls()->unmeasuredNote()->isVisibleTo(controls()));
    // The largest side, 96 mm, fills a card less 8 points: 1.75 points a millimetre; 100 mm fit.
    EXPECT_EQ(controls()->scaleBar()->bar(), AtScale::bar(168.0 / 96, 176));
    EXPECT_EQ(controls()->scaleBar()->bar().label(), "10 cm");

    // The list flag is set while the at-scale view stays in front. It takes effect at the end of
    // the test, once at scale is switched off.
    click(controls()->listToggle(), QPointF(14, 13));
    settle();
    EXPECT_TRUE(model->part<SidebarModel>().sidebar().sortAsList);
    EXPECT_TRUE(view->showsAtScale()) << "the at-scale view wins over the list while it has a scale";

    click(controls()->atScaleToggle(), QPointF(14, 13));
    settle();
    EXPECT_FALSE(sort().sortView().atScale);
    EXPECT_TRUE(view->showsList());
}

TEST_F(AtScaleViewTest, WithNothingMeasuredTheGridStaysAndTheControlsSaySo) {
    // Without a calibration there is no size to derive a factor from. The at-scale flag is set all
    // the same, so this tells the wish for the view apart from the view being shown.
    sql("DELETE FROM calibrations");
    sort().setCleanView(true);
    sort().setAtScale(true);
    settle();
    EXPECT_FALSE(view->showsAtScale());
    EXPECT_TRUE(controls()->unmeasuredNote()->isVisibleTo(controls()));
    EXPECT_EQ(controls()->unmeasuredNote()->text(), "No measured objects");
    EXPECT_FALSE(controls()->scaleBar()->isVisibleTo(controls()));
}

TEST_F(AtScaleViewTest, MeasuredTilesShareOneScaleAndStandOnTheirRow) {
    turnOn();
    const QRectF big = frame(large), little = frame(small);
    // At 1.75 points a millimetre the boxes are 168 and 84 points wide; air adds 10 % of the width.
    EXPECT_DOUBLE_EQ(big.width(), 185);
    // Widths are rounded to whole points: 168 × 1.1 = 184.8 becomes 185 and 84 × 1.1 = 92.4
    // becomes 92. The height follows the same rule, from 72 mm × 1.75 = 126.
    EXPECT_DOUBLE_EQ(little.width(), 92);
    EXPECT_DOUBLE_EQ(big.height(), std::round(126 * 1.1));
    EXPECT_DOUBLE_EQ(big.bottom(), little.bottom()) << "objects stand on the bottom line of their row";
    // A scale without a box gives no size, so both objects get the same square tile. They differ
    // in the tooltip, which names what is missing.
    for (qint64 id : {boxless, unscaled}) {
        EXPECT_EQ(frame(id).size(), QSizeF(84, 84));
        EXPECT_DOUBLE_EQ(frame(id).bottom(), big.bottom());
    }
    EXPECT_EQ(atScale()->tooltipAt(inView(frame(boxless).center()).toPoint()),
              "coin.jpg\nNo box yet — draw one in Measure");
    EXPECT_EQ(atScale()->tooltipAt(inView(frame(unscaled).center()).toPoint()),
              "bead.jpg\nNo scale yet — set one in Measure");
    EXPECT_EQ(atScale()->tooltipAt(inView(big.center()).toPoint()), "amphora.jpg");

    // More air widens every tile by the same rule.
    sort().setPadScale(2);
    ASSERT_TRUE(packed());
    // Twice the air adds 20 %: 201.6 rounds to 202 and 100.8 to 101.
    EXPECT_DOUBLE_EQ(frame(large).width(), std::round(168 * 1.2));
    EXPECT_DOUBLE_EQ(frame(small).width(), std::round(84 * 1.2));
}

TEST_F(AtScaleViewTest, AStalePackingIsNeverStoredAndAnUnchangedKeyPacksNothing) {
    turnOn();
    // A copy, as the packing in the view is replaced by the resizes below and this one is offered
    // again later.
    const AtScaleView::Packed shown = *atScale()->packed();
    const qint64 generation = atScale()->generation();
    sort().setSelection({large});
    settle();
    EXPECT_EQ(atScale()->generation(), generation) << "a selection does not change the key";

    // Two width changes in one turn: the first packing is overtaken before it can come back.
    view->resize(700, 640);
    // Read with no turn of the event loop in between: the resize itself has already raised the
    // generation.
    const qint64 first = atScale()->generation();
    EXPECT_GT(first, generation);
    view->resize(520, 640);
    ASSERT_TRUE(packed());
    EXPECT_DOUBLE_EQ(atScale()->packed()->key.width, atScale()->width());

    AtScaleView::Packed stale = shown;
    EXPECT_FALSE(atScale()->adopt(first, stale));
    EXPECT_FALSE(atScale()->adopt(generation, stale));
    EXPECT_EQ(atScale()->packed()->key.width, atScale()->width()) << "the newest packing stays";
    // adopt() decides by the generation number and not by the key, so even this old content is
    // taken when it comes with the newest number. It has to be the last step, since it leaves the
    // view with an outdated packing.
    EXPECT_TRUE(atScale()->adopt(atScale()->generation(), stale)) << "only the newest request is stored";
}

TEST_F(AtScaleViewTest, ANarrowerViewWrapsTheRows) {
    turnOn();
    ASSERT_EQ(atScale()->packed()->rows.size(), 1u);
    // The four tiles need 185 + 92 + 84 + 84 = 445 points even without gaps, so they cannot share
    // a row at this width.
    view->resize(300, 640);
    ASSERT_TRUE(packed());
    const AtScaleView::Packed& packing = *atScale()->packed();
    EXPECT_GT(packing.rows.size(), 1u);
    // The items of a row are positions in packing.items, not object ids.
    for (const AtScale::Row& row : packing.rows) {
        const QRectF last = frame(packing.items[size_t(row.items.back())].id);
        // A row with one item is left out of the width check, because a row takes its first item
        // even when that is too wide.
        if (row.items.size() > 1) {
            EXPECT_LE(last.right(), 300 - AtScaleView::padding);
        }
        for (int position : row.items)
            EXPECT_DOUBLE_EQ(frame(packing.items[size_t(position)].id).bottom(), last.bottom());
    }
}

TEST_F(AtScaleViewTest, ClicksSweepsAndDoubleClicksActOnTheTiles) {
    turnOn();
    // Ids are taken in packing order, which is the order on screen. The reference holds as long as
    // nothing is packed anew, and selecting does not cause that.
    const auto& items = atScale()->packed()->items;
    const qint64 first = items[0].id, second = items[1].id, fourth = items[3].id;
    click(canvas(), inView(frame(first).center()));
    EXPECT_EQ(sort().grid().selection, (std::set<qint64>{first}));
    click(canvas(), inView(frame(fourth).center()), Qt::ControlModifier);
    EXPECT_EQ(sort().grid().selection, (std::set<qint64>{first, fourth}));

    const QPointF empty = inView({5, 5});
    click(canvas(), empty, Qt::ShiftModifier);
    EXPECT_EQ(sort().grid().selection.size(), 2u) << "Shift on empty canvas keeps the selection";
    click(canvas(), empty);
    EXPECT_TRUE(sort().grid().selection.empty());

    // A sweep with Ctrl adds what it touches to the selection it began with, and lets go again of
    // what it leaves.
    click(canvas(), inView(frame(fourth).center()));
    // Pressing with Ctrl on empty canvas keeps {fourth} as the selection the sweep starts from.
    mouse(canvas(), QEvent::MouseButtonPress, empty, Qt::LeftButton, Qt::ControlModifier);
    // Tiles stand on the bottom line of their row, so a low tile begins further down than a high
    // one. Going to just above that line makes the band touch the first and second tile whatever
    // their heights.
    mouse(canvas(), QEvent::MouseMove,
          inView(QPointF(frame(second).center().x(), frame(second).bottom() - 1)), Qt::LeftButton,
          Qt::ControlModifier);
    EXPECT_EQ(sort().grid().selection, (std::set<qint64>{first, second, fourth}));
    ASSERT_TRUE(atScale()->sweepBand());
    // Moving back lets go of the second tile. The fourth stays although the band does not touch
    // it, since it was selected before the sweep.
    mouse(canvas(), QEvent::MouseMove, inView(QPointF(frame(first).center().x(), frame(first).bottom() - 1)),
          Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(sort().grid().selection, (std::set<qint64>{first, fourth}));
    // The release is sent without Ctrl, and the selection still stays as the sweep left it.
    mouse(canvas(), QEvent::MouseButtonRelease, inView(frame(first).center()), Qt::NoButton);
    EXPECT_FALSE(atScale()->sweepBand());
    EXPECT_EQ(sort().grid().selection, (std::set<qint64>{first, fourth})) << "the sweep's end keeps it";

    mouse(canvas(), QEvent::MouseButtonDblClick, inView(frame(second).center()), Qt::LeftButton);
    EXPECT_EQ(sort().grid().openObject, second);
    EXPECT_EQ(model->part<WindowState>().step(), Step::edit);
}

TEST_F(AtScaleViewTest, AStillPictureIsLaidOutAtOnceWithoutAScrollBar) {
    sort().setCleanView(true);
    sort().setAtScale(true);
    settle();
    // A separate view beside the one of the fixture, built after the flags are set on the model
    // they share.
    AtScaleView still(*model, ViewEnv{&Theme::light(), true});
    // Kept small on purpose of the checks below: the rows must reach past 200 points to show that
    // no scroll bar appears even then.
    still.resize(300, 200);
    const QImage picture = still.grab().toImage();
    ASSERT_TRUE(still.packed()) << "packed while drawn, with no turn of the event loop";
    EXPECT_FALSE(still.isPacking());
    EXPECT_EQ(still.packed()->key, still.currentKey());
    EXPECT_GT(still.canvasHeight(), 200) << "the rows reach below the view";
    EXPECT_EQ(still.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // This corner lies in the padding, where no tile is drawn.
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(Qt::white));
}

// A sweep starts once the pointer has gone 4 points from the press, in any direction.
TEST_F(AtScaleViewTest, ASweepStartsFourPointsFromThePress) {
    turnOn();
    const QPointF empty = inView({5, 5});
    mouse(canvas(), QEvent::MouseButtonPress, empty, Qt::LeftButton);
    // The two moves pin down a straight-line distance. Here the sum of both axes is already 5, yet
    // no sweep starts; at (3, 3) neither axis reaches 4, yet it does.
    mouse(canvas(), QEvent::MouseMove, empty + QPointF(2.5, 2.5), Qt::LeftButton);
    EXPECT_FALSE(atScale()->sweepBand()) << "about 3.5 points away";
    mouse(canvas(), QEvent::MouseMove, empty + QPointF(3, 3), Qt::LeftButton);
    EXPECT_TRUE(atScale()->sweepBand()) << "about 4.2 points away";
    mouse(canvas(), QEvent::MouseButtonRelease, empty + QPointF(3, 3), Qt::NoButton);
}
