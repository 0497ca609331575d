/*
 * Operates the sidebar of a shown window and measures the result: widget positions, running
 * animations and single pixels of row grounds. The motion tests first look for the animation that
 * a key or click has started, then poll for its end state, and measure last, because sizes taken
 * in between would depend on timing. Positions are mapped to a common ancestor so that they can be
 * compared across nested widgets. One test needs no window and paints the row grounds straight
 * into an image. Several tests also save a picture of what they measured to the output directory.
 */
#include "ShownWindowTestSupport.h"
#include "TestPaths.h"

#include "TessarinUI/Kit/Animation.h"
#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/TextDrop.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Panels/InspectorView.h"
#include "TessarinUI/Sidebar/FolderTreeRow.h"
#include "TessarinUI/Sidebar/Sidebar.h"
#include "TessarinUI/Sidebar/SidebarRowDrawing.h"
#include "TessarinUI/Window/SidebarSlide.h"

#include <QDragEnterEvent>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVariantAnimation>

using namespace tessarin;
using namespace tessarin::test;

namespace {

// The sidebar of the shown window, with the window's animations on: folds and the slide run as a
// user sees them.
class SidebarMotion : public ShownWindowTest {
protected:
    void SetUp() override {
        ShownWindowTest::SetUp();
        closeGreeting(*window);
        // Turned on last, once the greeting has been closed. The switch is static and outlives the
        // fixture, so TearDown has to turn it off for the tests that follow.
        Animation::setEnabled(true);
    }
    void TearDown() override { Animation::setEnabled(false); }

    // Tab as the window system delivers it: to the widget with the focus.
    void pressTab() {
        // A press without a release, sent straight to the widget. If the focused widget ignores
        // it, Qt passes it on to the parents.
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QApplication::sendEvent(focus() ? focus() : window.get(), &event);
        settle();
    }

    Sidebar& sidebar() { return *content().sidebar(); }
    SidebarSlide* slide() { return content().findChild<SidebarSlide*>(); }
    // The header row that holds a section's caption, and the padded box around it.
    static QWidget* headerBox(QWidget* caption) { return caption->parentWidget()->parentWidget(); }
    static FoldChevron* chevronOf(QWidget* caption) {
        // The cast is unchecked and relies on the chevron being the first item in the caption's
        // row. Putting another widget before it would break each test that folds a section.
        return static_cast<FoldChevron*>(caption->parentWidget()->layout()->itemAt(0)->widget());
    }
    int yIn(QWidget* widget) { return widget->mapTo(&sidebar(), QPoint(0, 0)).y(); }

    // An animation of `target` that takes the fold's or the slide's 0.18 s, eased at both ends.
    template <typename Animation>
    static bool easesForTheTime(QObject* target, const std::function<bool(Animation*)>& which) {
        // The template parameter hides the Animation class inside this function. Looking at direct
        // children only keeps an animation of some nested widget from passing for the target's
        // own. Call it right after the trigger, while the animation object still exists; 180 is in
        // milliseconds.
        for (auto* running : target->findChildren<Animation*>(Qt::FindDirectChildrenOnly))
            if (which(running) && running->duration() == 180 &&
                running->easingCurve().type() == QEasingCurve::InOutQuad)
                return true;
        return false;
    }
    void save(const QString& name) { window->grab().save(outputDir("sidebar") + "/" + name + ".png"); }
};

} // namespace

TEST_F(SidebarMotion, TabSlidesTheSidebarOutPastTheLeadingEdgeAndBackWhileAStepDropsItAtOnce) {
    SidebarSlide* room = slide();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(room->isVisible());
    EXPECT_EQ(room->width(), 249) << "the sidebar and its divider";
    // Taken while the sidebar is open, as the base for the later check that the grid has moved
    // left by the full 249.
    const int stepLeft = content().stepView()->mapTo(window.get(), QPoint(0, 0)).x();

    pressTab();
    EXPECT_FALSE(model().part<SidebarModel>().sidebar().sidebarShown);
    EXPECT_TRUE(easesForTheTime<QPropertyAnimation>(room, [](QPropertyAnimation* a) {
        return a->propertyName() == "openShare";
    })) << "the slide takes 0.18 s, eased in and out";
    // Set once a poll sees a width strictly between the ends: 120 would count, 0 and 249 would
    // not. A sidebar that vanished in one jump would leave it false. The settle() in pressTab
    // already uses up part of the 180 ms, so it must stay shorter than the slide.
    bool between = false;
    EXPECT_TRUE(waitUntil([&] {
        between = between || (room->width() > 0 && room->width() < 249);
        return room->isHidden();
    }));
    EXPECT_TRUE(between) << "the room narrows on the way out";
    EXPECT_EQ(content().stepView()->mapTo(window.get(), QPoint(0, 0)).x(), stepLeft - 249)
        << "the grid takes the room";

    pressTab();
    EXPECT_TRUE(room->isVisible());
    EXPECT_TRUE(waitUntil([&] { return room->openShare() == 1.0; }));
    EXPECT_EQ(room->width(), 249);
    EXPECT_EQ(sidebar().mapTo(room, QPoint(0, 0)).x(), 0) << "back in place at the leading edge";
    save("sort-sidebar-shown-light");

    // Another step without the sidebar drops it at once; coming back brings it at once.
    model().part<WindowState>().setStep(Step::export_);
    settle();
    // No polling here, unlike after Tab: the step change must have taken full effect within one
    // settle().
    EXPECT_TRUE(room->isHidden());
    model().part<WindowState>().setStep(Step::sort);
    settle();
    EXPECT_TRUE(room->isVisible());
    EXPECT_EQ(room->width(), 249);
}

TEST_F(SidebarMotion, AFoldTurnsTheChevronAndShrinksTheRowsAndLeavesTenPointsUnderItsHeader) {
    model().part<CanvasModel>().createCanvas("Side by side", {ids[0], ids[1]});
    settle();
    QWidget* caption = sidebar().canvasesCaption();
    FoldChevron* chevron = chevronOf(caption);
    QWidget* header = headerBox(caption);
    ASSERT_FALSE(chevron->folded());
    ASSERT_EQ(sidebar().canvasRows().size(), 1u);
    // Two parents up from a row is the box that folds as a whole. It is the widget whose
    // maximumHeight is animated and which ends up hidden.
    QWidget* rows = sidebar().canvasRows().front()->parentWidget()->parentWidget();
    ASSERT_TRUE(rows->isVisible());
    const int openHeight = header->height();

    QTest::mouseClick(chevron->button(), Qt::LeftButton);
    EXPECT_TRUE(chevron->folded());
    // Both animations are looked up before any settle(), so that they are still running.
    EXPECT_TRUE(easesForTheTime<QVariantAnimation>(chevron, [](QVariantAnimation* a) {
        return a->objectName() == "tween:turn";
    })) << "the chevron turns over 0.18 s";
    EXPECT_TRUE(easesForTheTime<QPropertyAnimation>(rows, [](QPropertyAnimation* a) {
        return a->propertyName() == "maximumHeight";
    })) << "the rows shrink away over the same time";
    // Waits for both ends, since the rows and the chevron are moved by separate animations: -90
    // degrees is folded, 0 is open.
    EXPECT_TRUE(waitUntil([&] { return rows->isHidden() && chevron->button()->rotation() == -90; }));
    settle();
    EXPECT_EQ(header->height(), openHeight + 10) << "a folded header keeps 10 points under it";
    save("sidebar-canvases-folded-light");

    QTest::mouseClick(chevron->button(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return rows->isVisible() && chevron->button()->rotation() == 0; }));
    // The height limit must be lifted once the rows are open. If it stayed at the last animated
    // value, rows added later would be cut off.
    EXPECT_TRUE(waitUntil([&] { return rows->maximumHeight() == QWIDGETSIZE_MAX; }));
    settle();
    EXPECT_EQ(header->height(), openHeight) << "open, no space below";
}

// The collections, physical archive and canvases headers stand 18 points under the rule above them.
TEST_F(SidebarMotion, EverySectionHeaderUnderARuleHasItsEighteenPointsOnTop) {
    QWidget* collections = headerBox(sidebar().collectionsCaption());
    QWidget* canvases = headerBox(sidebar().canvasesCaption());
    // Reached through its button rather than a caption; the button too sits two parents below the
    // padded box.
    QWidget* places = sidebar().newPlaceButton()->parentWidget()->parentWidget();
    const auto captionDrop = [&](QWidget* box) {
        // From the box's top (just under the rule's strip and the column's spacing) to its caption.
        return box->layout()->itemAt(0)->widget()->mapTo(box, QPoint(0, 0)).y();
    };
    EXPECT_EQ(captionDrop(collections), 18);
    EXPECT_EQ(captionDrop(places), 18);
    EXPECT_EQ(captionDrop(canvases), 18);
    // The drops cover just the space above the captions; equal heights also rule out a difference
    // below them.
    EXPECT_EQ(canvases->height(), collections->height());
}

TEST_F(SidebarMotion, TheInspectorsTextStandsInLineWithTheRowsAndItsRuleRunsEdgeToEdge) {
    model().part<SortModel>().setSelection({ids[0]});
    InspectorView* inspector = sidebar().inspector();
    ASSERT_TRUE(waitUntil([&] { return inspector->isVisible(); }));
    settle();
    auto* title = inspector->findChild<QLabel*>("inspectorTitle");
    ASSERT_NE(title, nullptr);
    // A row's title is drawn 10 points into a row set in 12 points from the sidebar's edge.
    EXPECT_EQ(title->mapTo(&sidebar(), QPoint(0, 0)).x(), 22);
    EXPECT_EQ(inspector->mapTo(&sidebar(), QPoint(0, 0)).x(), 0);
    EXPECT_EQ(inspector->width(), sidebar().width()) << "its rule spans the sidebar";
    // Zero means that the inspector's lower edge meets the sidebar's, with no gap and no overhang.
    EXPECT_EQ(sidebar().height() - (inspector->mapTo(&sidebar(), QPoint(0, 0)).y() + inspector->height()), 0);
    const QWidget* lastShown = nullptr;
    // Finds the visible child that reaches lowest. bottom() is the last row of pixels inside the
    // child, hence the 1 taken off below: with a height of 200 and a bottom of 173, 200 - 1 - 173
    // leaves the expected 26.
    for (QWidget* child : inspector->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && (!lastShown || child->geometry().bottom() > lastShown->geometry().bottom()))
            lastShown = child;
    ASSERT_NE(lastShown, nullptr);
    EXPECT_EQ(inspector->height() - 1 - lastShown->geometry().bottom(), 12 + 14)
        << "12 points of the sidebar's and 14 of the panel's own below the readings";
    save("sidebar-inspector-light");
}

// A row's ground: chosen when active, sunken under a drag, and the hover plate on neither.
TEST(SidebarRowGround, ADropTargetIsSunkenWithAnOutlineAndNoHoverWash) {
    for (const Theme* theme : {&Theme::light(), &Theme::dark()}) {
        // Four rows, top to bottom: plain under the pointer, active, drop target, drop target under the
        // pointer.
        QImage rows(200, 4 * 28, QImage::Format_ARGB32_Premultiplied);
        rows.fill(theme->plate);
        QPainter painter(&rows);
        painter.setRenderHint(QPainter::Antialiasing);
        const struct {
            bool active, dropTarget, underMouse;
        } states[] = {{false, false, true}, {true, false, true}, {false, true, false}, {false, true, true}};
        for (int i = 0; i < 4; ++i)
            paintTreeRowGround(painter, QRect(0, i * 28, 200, 28), *theme, states[i].active,
                               states[i].dropTarget, states[i].underMouse);
        painter.end();
        // Samples the centre of row i; row 2, for example, is read at y = 2 * 28 + 14 = 70.
        const auto middle = [&](int i) { return rows.pixel(100, i * 28 + 14); };
        // Rows 2 and 3 differ in underMouse alone, so equal pixels prove that the pointer adds
        // nothing to a drop target.
        EXPECT_EQ(middle(3), middle(2)) << "no hover wash over a drop target";
        EXPECT_NE(middle(2), middle(1)) << "a drop target is not chosen";
        EXPECT_NE(middle(0), theme->plate.rgb()) << "a plain row shows the plate";
        // Row 1 was painted with the pointer on it. The same active ground is painted again
        // without the pointer, so that the two can be compared.
        QImage again(200, 28, QImage::Format_ARGB32_Premultiplied);
        again.fill(theme->plate);
        QPainter active(&again);
        paintTreeRowGround(active, again.rect(), *theme, true, false, false);
        active.end();
        EXPECT_EQ(again.pixel(100, 14), middle(1)) << "no hover wash over the active row";
        rows.save(outputDir("sidebar") + "/row-grounds-" + theme->name + ".png");
    }
}

TEST_F(SidebarMotion, ACanvasRowUnderADragIsSunkenNotChosen) {
    model().part<CanvasModel>().createCanvas("Side by side", {ids[0]});
    // The canvas is closed and Sort shown again so that its row is not the active one; otherwise
    // the drop ground could not be told from the chosen one.
    model().part<CanvasModel>().closeCanvas();
    model().part<WindowState>().setStep(Step::sort);
    settle();
    ASSERT_EQ(sidebar().canvasRows().size(), 1u);
    CanvasSidebarRow* row = sidebar().canvasRows().front();
    // The event keeps a bare pointer to the data, so the data has to outlive it. The drag carries
    // the third object, which is not on this canvas.
    std::unique_ptr<QMimeData> data(TextDrop::payload(QStringLiteral("tessarin-objects:%1").arg(ids[2])));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(row, &enter);
    ASSERT_TRUE(row->isDropTarget());
    const Theme& theme = Theme::light();
    // Paints the expected ground at the row's own size and on the same plate. The sample sits 3
    // pixels below the top edge, as it has to stay clear of the row's text to match.
    const auto middle = [&](bool active, bool dropTarget) {
        QImage ground(row->size(), QImage::Format_ARGB32_Premultiplied);
        ground.fill(theme.plate);
        QPainter painter(&ground);
        paintTreeRowGround(painter, ground.rect(), theme, active, dropTarget, false);
        painter.end();
        return ground.pixel(ground.width() / 2, 3);
    };
    QImage drawn(row->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(theme.plate);
    // DrawChildren without DrawWindowBackground leaves the plate filled in above as the base, as
    // it is in the expected ground.
    row->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(drawn.pixel(drawn.width() / 2, 3), middle(false, true)) << "sunken under the drag";
    EXPECT_NE(drawn.pixel(drawn.width() / 2, 3), middle(true, false)) << "not chosen";
    save("sidebar-canvas-row-drop-light");
    // Ends the drag with a leave instead of a drop, so nothing is added to the canvas.
    QDragLeaveEvent leave;
    QApplication::sendEvent(row, &leave);
}

// A canvas row is opened by a click and holds no keys afterwards: Return or Space pressed next never
// open it again.
TEST_F(SidebarMotion, AClickedCanvasRowLeavesTheKeysWhereTheyWere) {
    model().part<CanvasModel>().createCanvas("Side by side", {ids[0]});
    model().part<CanvasModel>().closeCanvas();
    model().part<WindowState>().setStep(Step::sort);
    settle();
    ASSERT_EQ(sidebar().canvasRows().size(), 1u);
    // This pointer is used for both clicks, so opening the canvas must not replace the row widget.
    CanvasSidebarRow* row = sidebar().canvasRows().front();
    // Once to open its canvas, and again on the open canvas's row.
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, row->rect().center());
        settle();
        // Keys go to the focused widget, so it is enough that the row has no focus; no key needs
        // to be pressed.
        EXPECT_NE(focus(), row);
    }
}
