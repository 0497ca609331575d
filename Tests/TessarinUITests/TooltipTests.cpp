/*
 * Checks the tooltip window that the whole process shares, the plate that draws its text and the
 * attaching of tooltips to widgets. Views report to the window with enter and leave; it waits for
 * a delay before the first show and then follows the most recently entered view at once, until
 * none is left. Because the window outlives each test, an entry left behind would upset the next
 * one: the fixture's tear-down removes its ids, and the attaching test sends its own leave. The
 * placement and plate tests need no shared window.
 */
#include "TessarinUI/Kit/Tooltip.h"

#include "TessarinUI/Kit/Fonts.h"

#include "TessarinCore/Settings/UserDefaults.h"

#include <gtest/gtest.h>

#include "TestPaths.h"
#include "WindowTestSupport.h"
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

using namespace tessarin;

namespace {

class TooltipWindowTest : public ::testing::Test {
protected:
    // Ids that were never entered, or that a key press has already cleared, are left as well, so
    // leave has to accept unknown ids.
    void TearDown() override {
        // The window is shared by the whole process: leave it idle for the next test.
        for (const QUuid& id : {a, b, c})
            window.leave(id);
    }
    TooltipWindow& window = TooltipWindow::shared();
    // New ids for every test keep its entries apart from those of earlier tests in the shared
    // window.
    QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
};

TEST_F(TooltipWindowTest, ShowsAfterTheRestThenSwitchesAtOnce) {
    window.enter(a, "Outer");
    EXPECT_TRUE(window.isWaiting());
    EXPECT_FALSE(window.isShown());
    // The extra 150 milliseconds give the timer room to fire late on a busy machine.
    test::settle(TooltipWindow::delayMilliseconds + 150);
    ASSERT_TRUE(window.isShown());
    EXPECT_EQ(window.shownText(), "Outer");

    // The entries work like a stack: with a the text is "Outer", with a and b it is "Inner", and
    // once b leaves it is "Outer" again. No settling is needed between these steps, because a
    // tooltip is already up.
    window.enter(b, "Inner");
    EXPECT_EQ(window.shownText(), "Inner");
    window.leave(b);
    EXPECT_EQ(window.shownText(), "Outer");
    window.leave(a);
    EXPECT_FALSE(window.isShown());

    // Once the last view has left, the window no longer counts as showing, so the switch at once
    // does not apply and the delay starts anew.
    window.enter(c, "Again");
    EXPECT_FALSE(window.isShown()) << "the next tooltip waits the full rest again";
    EXPECT_TRUE(window.isWaiting());
}

TEST_F(TooltipWindowTest, EnteringTwiceKeepsOneEntryAndEmptyTextHides) {
    window.enter(a, "One");
    window.enter(a, "One");
    EXPECT_EQ(window.hoveredCount(), 1u);
    test::settle(TooltipWindow::delayMilliseconds + 150);
    ASSERT_TRUE(window.isShown());
    // Emptying the text hides the panel but keeps the entry, because the pointer is still over the
    // view; only a leave takes it out.
    window.update(a, "");
    EXPECT_FALSE(window.isShown());
    EXPECT_EQ(window.hoveredCount(), 1u);
}

TEST_F(TooltipWindowTest, AKeyPressHidesAndForgetsEveryView) {
    window.enter(a, "One");
    test::settle(TooltipWindow::delayMilliseconds + 150);
    ASSERT_TRUE(window.isShown());
    QWidget target;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    // The target has no tooltip and is never shown, so the window must notice keys sent to any
    // widget, not just to the views that entered.
    QApplication::sendEvent(&target, &press);
    EXPECT_FALSE(window.isShown());
    EXPECT_EQ(window.hoveredCount(), 0u);
}

// The left and right buttons hide the tooltip and forget every view; the middle one leaves it.
TEST_F(TooltipWindowTest, OnlyTheLeftAndRightButtonsHide) {
    QWidget shown;
    shown.resize(200, 80);
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    // The middle button comes first and leaves a's entry in place, so the next turn's enter meets
    // an existing entry and the count stays 1. The left button then clears it, and the turn for
    // the right button starts from nothing and waits the full delay.
    for (const auto& [button, hides] : {std::pair{Qt::MiddleButton, false}, std::pair{Qt::LeftButton, true},
                                        std::pair{Qt::RightButton, true}}) {
        window.enter(a, "One");
        test::settle(TooltipWindow::delayMilliseconds + 150);
        ASSERT_TRUE(window.isShown()) << button;
        QTest::mousePress(&shown, button, Qt::NoModifier, QPoint(20, 20));
        QTest::mouseRelease(&shown, button, Qt::NoModifier, QPoint(20, 20));
        EXPECT_EQ(window.isShown(), !hides) << button;
        EXPECT_EQ(window.hoveredCount(), hides ? 0u : 1u) << button;
    }
}

// A key that a menu command takes (Ctrl+N) hides the tooltip as any other key does, though the
// command consumes it before it becomes a key press.
TEST_F(TooltipWindowTest, AKeyTakenByAShortcutHidesAndForgetsEveryView) {
    QWidget shown;
    auto* field = new QLineEdit(&shown);
    int made = 0;
    auto* make = new QAction(&shown);
    make->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    QObject::connect(make, &QAction::triggered, &shown, [&made] { ++made; });
    shown.addAction(make);
    shown.resize(200, 80);
    shown.show();
    shown.activateWindow();
    field->setFocus();
    // The window system activates a window in its own time, so the focus is awaited for up to two
    // seconds. The key below is sent to the focus widget and needs one to exist.
    test::waitUntil([&] { return QApplication::focusWidget() == field; }, 2000);
    ASSERT_EQ(QApplication::focusWidget(), field);

    window.enter(a, "One");
    test::settle(TooltipWindow::delayMilliseconds + 150);
    ASSERT_TRUE(window.isShown());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    // Without this count, the tooltip might have been hidden by an ordinary key press, and the
    // shortcut path would go untested.
    EXPECT_EQ(made, 1) << "the shortcut took the key";
    EXPECT_FALSE(window.isShown());
    EXPECT_EQ(window.hoveredCount(), 0u);
}

TEST_F(TooltipWindowTest, OnePanelServesEveryShowAndNeverLiesUnderThePointer) {
    window.enter(a, "One");
    test::settle(TooltipWindow::delayMilliseconds + 150);
    ASSERT_TRUE(window.isShown());
    QWidget* panel = window.panel();
    ASSERT_NE(panel, nullptr);
    window.enter(b, "Two, a little longer");
    EXPECT_EQ(window.shownText(), "Two, a little longer");
    // The panel's address is compared, so the second text must be shown by changing the same
    // widget and not by building another.
    EXPECT_EQ(window.panel(), panel) << "a new window for every show";
    EXPECT_TRUE(panel->isVisible());
    // A panel under the pointer could take the hover away from the view it describes.
    EXPECT_FALSE(panel->geometry().contains(QCursor::pos()));
}

TEST(TooltipPlacement, BesideThePointerAndKeptOnScreen) {
    const QSize panel(200, 150);
    const QRect screen(0, 0, 1000, 800);
    // The plate lies 56 inside the panel, and its corner goes 12 right of the pointer and 18 below
    // it. The panel itself therefore starts at (56, 62).
    EXPECT_EQ(TooltipWindow::placement({100, 100}, panel, screen), QPoint(100 + 12 - 56, 100 + 18 - 56));
    // Near the right edge the plate's right edge meets the visible frame.
    EXPECT_EQ(TooltipWindow::placement({990, 100}, panel, screen).x(), 1000 - 200 + 56);
    // Near the bottom it goes above the pointer: its bottom edge 18 above.
    const QPoint above = TooltipWindow::placement({100, 790}, panel, screen);
    // The panel's top is at 790 - 18 + 56 - 150 = 678, which puts the plate's bottom at 678 + 150
    // - 56 = 772.
    EXPECT_EQ(above.y() + panel.height() - 56, 790 - 18);
    // With no screen known nothing is limited: the panel stays below the pointer at y 752, though
    // the same pointer on the 800-high screen sends it above.
    EXPECT_EQ(TooltipWindow::placement({100, 790}, panel, std::nullopt), QPoint(56, 790 + 18 - 56));
}

TEST(TooltipPlate, ShortTextsFitLongTextsWrapAt300) {
    const TooltipPlate shortPlate("Fold the library away");
    const int measured = QFontMetrics(Fonts::system(12)).horizontalAdvance("Fold the library away");
    EXPECT_EQ(shortPlate.plateSize().width(), measured + 30);
    const TooltipPlate longPlate(
        QString("Drag onto another collection to nest it · drop objects here to add them ").repeated(3));
    // A wrapped text takes the full column of 300 with 14 on either side, which makes 328.
    EXPECT_EQ(longPlate.plateSize().width(), 300 + 28);
    EXPECT_GT(longPlate.plateSize().height(), shortPlate.plateSize().height());
}

// A run of text with no break in it wraps inside itself at 300 points: nothing of it is drawn past the
// plate's text column, and the plate grows downwards instead.
TEST(TooltipPlate, AWordLongerThanTheLineWrapsInsideItself) {
    const QString name =
        QStringLiteral("IMG_20240512_143501_trench4_context118_sherd_rim_detail_raking_light.tiff");
    // Guards the test's premise: in a font so narrow that the name fitted into 300, nothing would
    // have to wrap.
    ASSERT_GT(QFontMetrics(Fonts::system(12)).horizontalAdvance(name), 400);
    const int oneLine = TooltipPlate("Fold the library away").plateSize().height();
    // The second text has ordinary spaces before its long run, so it needs breaks between words as
    // well as inside one.
    for (const QString& text : {name, QStringLiteral("Original missing: /media/finds/") + name}) {
        SCOPED_TRACE(text.toStdString());
        TooltipPlate plate(text);
        EXPECT_EQ(plate.plateSize().width(), 300 + 28);
        EXPECT_GT(plate.plateSize().height(), oneLine);
        // size() covers the shadow around the plate too, while plateSize() is the plate alone; the
        // image needs the larger one.
        QImage drawn(plate.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        plate.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        // The plate's right margin, between the text column and the plate's edge, stays white: a line
        // that ran on would cross it. The rounded corners and the column where the plate meets its shadow
        // are left out.
        const int room = TooltipWindow::shadowRoom;
        const int textRight = room + 14 + 300;
        int inkPast = 0;
        for (int y = room + 10; y < room + plate.plateSize().height() - 10; ++y)
            for (int x = textRight + 1; x < room + plate.plateSize().width() - 1; ++x) {
                const QRgb pixel = drawn.pixel(x, y);
                // The plate's white has a gray of 255 and is not counted. The alpha limit leaves
                // out faint, translucent pixels such as those of a soft shadow.
                if (qAlpha(pixel) > 150 && qGray(pixel) < 200)
                    ++inkPast;
            }
        EXPECT_EQ(inkPast, 0);
        QImage shown(drawn.size(), QImage::Format_RGB32);
        shown.fill(QColor(236, 236, 236));
        // The unnamed painter ends with this statement, so the image is finished before it is
        // saved.
        QPainter(&shown).drawImage(0, 0, drawn);
        EXPECT_TRUE(shown.save(test::outputDir("screens") +
                               (text == name ? "/tooltip-long-name.png" : "/tooltip-long-path.png")));
    }
}

TEST(Tooltip, OffOrInASnapshotNothingReachesTheWindow) {
    QWidget view;
    view.resize(50, 20);
    // With the last argument true the text is still stored and can be read back, but entering the
    // view tells the window nothing.
    Tooltip::attach(&view, "Hello", true);
    EXPECT_EQ(Tooltip::textOf(&view), "Hello");
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&view, &enter);
    EXPECT_EQ(TooltipWindow::shared().hoveredCount(), 0u);

    QWidget live;
    Tooltip::attach(&live, "Live");
    UserDefaults::standard().setValue("tooltipsEnabled", false);
    // The setting is read when the pointer enters and not when the tooltip is attached: the same
    // view is ignored now and counted once the setting is gone.
    QApplication::sendEvent(&live, &enter);
    EXPECT_EQ(TooltipWindow::shared().hoveredCount(), 0u);
    // Removing the key, instead of setting it to true, also shows that tooltips are on by default,
    // and it leaves no override for other tests.
    UserDefaults::standard().remove("tooltipsEnabled");
    QApplication::sendEvent(&live, &enter);
    EXPECT_EQ(TooltipWindow::shared().hoveredCount(), 1u);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&live, &leave);
    EXPECT_EQ(TooltipWindow::shared().hoveredCount(), 0u);
}

} // namespace
