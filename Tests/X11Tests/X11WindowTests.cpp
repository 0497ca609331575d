// The real program in a real X server with a window manager, driven as a person would with the
// keyboard and the mouse; every check reads what landed in the catalogue or the user defaults.
#include "X11Desktop.h"

#include "TessarinCatalog/Database/Connection.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace tessarin::x11 {
namespace {

// Each test gets a fresh library and a fresh program on it, so ratings and collections left by one
// test can't satisfy another. The library is declared first and therefore outlives the program
// that uses it.
class X11Window : public ::testing::Test {
protected:
    TestLibrary library;
    std::unique_ptr<RunningApp> app;

    void SetUp() override {
        app = std::make_unique<RunningApp>(library);
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use app without checking it again.
        ASSERT_TRUE(app->started()) << "the window of tessarin-app did not appear: "
                                    << app->problem().toStdString();
    }

    qint64 count(const QString& sql, const SqlArgs& args = {}) const {
        return library.value(sql, args).toInt();
    }

    // The object of the one card with this rating; 0 while none or several have it.
    qint64 ratedWith(int stars) const {
        // Demanding exactly one match catches a key that acted on too many cards: if two objects
        // were rated 3, this gives 0 and rated(3, id) is false for either of them.
        if (count(QStringLiteral("SELECT count(*) FROM objects WHERE rating = ?"), {stars}) != 1)
            return 0;
        return library.value(QStringLiteral("SELECT id FROM objects WHERE rating = ?"), {stars}).toInt();
    }

    // Meant to be polled with eventually, since the program writes the rating from another process
    // some time after the key is sent.
    bool rated(int stars, qint64 id) const { return ratedWith(stars) == id; }
};

TEST_F(X11Window, RatingKeysActOnTheGridAtStartAndAfterMaximising) {
    const Layout& layout = app->layout();
    // No click comes first: the grid has to hold the keyboard focus by itself. Right should lead
    // to card 1, and the rating shows which card really was current.
    app->key("Right");
    app->key("3");
    EXPECT_TRUE(eventually([&] { return rated(3, layout.cardId(1)); }))
        << "the keys after start-up did not reach the grid";

    const QRect before = app->geometry();
    // The wider geometry is awaited before more keys are sent, so they test the focus after the
    // change of size and not before it.
    app->doubleClickTitleBar();
    ASSERT_TRUE(eventually([&] { return app->geometry().width() > before.width(); }))
        << "the window did not maximise";
    app->key("Right");
    // A different rating from the first one, so the 3 already on card 1 can't make this check
    // pass.
    app->key("4");
    EXPECT_TRUE(eventually([&] { return rated(4, layout.cardId(2)); }))
        << "the keys after maximising did not reach the grid";
}

TEST_F(X11Window, TypingInAFreshNamePromptNamesTheCollection) {
    const Layout& layout = app->layout();
    // Button 3 is the right button. The menu is a window of its own, so a second visible window
    // shows that it has opened and can take the arrow keys.
    app->click(layout.folderRow(0), 3);
    ASSERT_TRUE(eventually([&] { return app->visibleWindows() >= 2; })) << "no context menu";
    // Edit Metadata… and Show on Map lead the row's menu; Rename… follows them.
    app->key("Down Down Down Return");
    // Selects the old name so that the typing replaces it. The prompt is not clicked, so its field
    // must have taken the focus on opening.
    app->key("ctrl+a");
    app->type("Bowls");
    app->key("Return");
    EXPECT_TRUE(eventually([&] {
        return library.value(QStringLiteral("SELECT name FROM folders WHERE id = ?"), {library.collection()})
                   .toText() == "Bowls";
    })) << "the rename prompt did not take the typing";

    // The same check on a prompt opened by a shortcut: the text is typed straight after it, with
    // no click into the field.
    app->key("ctrl+n");
    app->type("Plates");
    app->key("Return");
    EXPECT_TRUE(eventually([&] {
        return count(QStringLiteral("SELECT count(*) FROM folders WHERE name = 'Plates'")) == 1;
    })) << "the new-collection prompt did not take the typing";
}

TEST_F(X11Window, TabHidesAndShowsTheSidebarAndLeavesTheKeysOnTheGrid) {
    const Layout& layout = app->layout();
    app->key("Tab");
    // Waiting for the stored setting keeps the two Tab presses apart; the second one is sent after
    // the first has taken effect.
    EXPECT_TRUE(eventually([&] { return library.setting("sidebarShown").toString() == "false"; }));
    app->key("Tab");
    EXPECT_TRUE(eventually([&] { return library.setting("sidebarShown").toString() == "true"; }));
    // Tab usually moves the focus, so a rating that lands on card 1 shows that the grid kept it
    // through both presses.
    app->key("Right");
    app->key("2");
    EXPECT_TRUE(eventually([&] { return rated(2, layout.cardId(1)); }));
}

TEST_F(X11Window, AMenuClosedWithEscapeLeavesTheKeysOnTheGrid) {
    const Layout& layout = app->layout();
    // Counted before the menu opens, so that opening and closing are judged against what this
    // desktop already showed.
    const int alone = app->visibleWindows();
    app->click(layout.menuTitle("Object"));
    ASSERT_TRUE(eventually([&] { return app->visibleWindows() > alone; })) << "the menu did not open";
    app->key("Escape");
    ASSERT_TRUE(eventually([&] { return app->visibleWindows() == alone; })) << "the menu did not close";
    // Sent once the menu's window is gone; before that the menu itself could take the arrow key.
    app->key("Right");
    app->key("5");
    EXPECT_TRUE(eventually([&] { return rated(5, layout.cardId(1)); }));
}

TEST_F(X11Window, AClickOnTheBackdropClosesTheSheetAndSelectsNothing) {
    const Layout& layout = app->layout();
    // Puts the selection on card 1, away from card 0 where the click will land, so that a click
    // passed on to the grid would change which card is rated.
    app->key("Right");
    const QPoint under = layout.card(0);
    // The sheet is recognised by its dimming: the colour at card 0 changes when the backdrop
    // covers it and changes again when the backdrop goes.
    const QColor open = app->pixel(under);
    app->key("ctrl+n");
    ASSERT_TRUE(eventually([&] { return app->pixel(under) != open; })) << "no sheet opened";
    const QColor dimmed = app->pixel(under);
    app->click(under, 1, 2);
    ASSERT_TRUE(eventually([&] { return app->pixel(under) != dimmed; })) << "the sheet stayed open";
    // Rates whatever is selected now. Had the click reached card 0, the 4 would be there and the
    // check for card 1 would fail.
    app->key("4");
    EXPECT_TRUE(eventually([&] { return rated(4, layout.cardId(1)); }))
        << "the click that closed the sheet also selected the card under it";
    // The library's own collection is the one row expected, so the dismissed sheet must not have
    // created another.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM folders")), 1);
}

TEST_F(X11Window, CardsDroppedOnACollectionRowJoinIt) {
    const Layout& layout = app->layout();
    // The drop is checked by the exact pair of collection and object, so a drop that added a
    // different card would not pass.
    app->drag(layout.card(0), layout.folderRow(0));
    EXPECT_TRUE(eventually([&] {
        return count(QStringLiteral(
                         "SELECT count(*) FROM folder_members WHERE folder_id = ? AND object_id = ?"),
                     {library.collection(), layout.cardId(0)}) == 1;
    }));
}

// Does without the fixture because the place must be in the catalogue before the program starts
// and fills its sidebar.
TEST(X11Places, EverySelectedCardDraggedOntoAPlaceMovesThereAndStaysSelected) {
    TestLibrary library;
    const qint64 box = library.addPlace(QStringLiteral("Box 117"));
    RunningApp app(library);
    ASSERT_TRUE(app.started()) << app.problem().toStdString();
    const Layout& layout = app.layout();
    // Rows are found by object name, built from the place's id: id 7 gives "place-7". A null point
    // means there is no such row to aim at.
    const QPoint place = layout.named(QStringLiteral("place-%1").arg(box));
    ASSERT_FALSE(place.isNull()) << "the place is not shown in the sidebar";
    app.key("ctrl+a");
    // The row's lower half: the archive's header above it stands a few pixels taller in the real
    // window than in the unseen one.
    app.drag(layout.card(2), place + QPoint(0, 8));
    // Counts distinct objects, so a card entered twice can't stand in for one that was left
    // behind.
    const auto placed = [&] {
        return library.value(QStringLiteral("SELECT count(DISTINCT object_id) FROM procedure_entry_objects"))
            .toInt();
    };
    EXPECT_TRUE(eventually([&] { return placed() == 6; })) << placed() << " of the six cards moved";
    // One key rates the whole selection; six objects with rating 4 mean that all six cards were
    // still selected after the drop.
    app.key("4");
    EXPECT_TRUE(eventually([&] {
        return library.value(QStringLiteral("SELECT count(*) FROM objects WHERE rating = 4")).toInt() == 6;
    })) << "the selection did not stay whole after the drop";
}

TEST_F(X11Window, ATooltipShowsAfterARestAndStays) {
    const Layout& layout = app->layout();
    const int alone = app->visibleWindows();
    app->hover(layout.allObjectsRow());
    // A tooltip is a window too, so it shows as a rise in the count. The four seconds leave room
    // for the delay before it appears.
    ASSERT_TRUE(eventually([&] { return app->visibleWindows() > alone; }, 4000)) << "no tooltip showed";
    // Here the condition must hold for the full 1.5 seconds, where eventually would be content
    // with a single moment.
    EXPECT_TRUE(throughout([&] { return app->visibleWindows() > alone; }, 1500))
        << "the tooltip went away while the pointer rested";
    // Moves the pointer well below card 2, to a spot expected to have no tooltip of its own, since
    // the count must fall back to where it began.
    app->hover(layout.card(2) + QPoint(0, 400));
    EXPECT_TRUE(eventually([&] { return app->visibleWindows() == alone; }, 3000))
        << "the tooltip stayed after the pointer left";
}

TEST_F(X11Window, TheWindowKeepsItsPlaceAndSizeBetweenStarts) {
    const QRect wanted(90, 70, 1200, 780);
    app->moveAndResize(wanted);
    // The program has to have the new geometry before it quits, or it could store the earlier one.
    ASSERT_TRUE(eventually([&] { return app->geometry() == wanted; }));
    ASSERT_TRUE(app->quit());
    // The new program is built before the assignment destroys the old one, so the old one must
    // already have quit; otherwise two would run on the same library.
    app = std::make_unique<RunningApp>(library);
    ASSERT_TRUE(app->started()) << app->problem().toStdString();
    EXPECT_TRUE(eventually([&] { return app->geometry() == wanted; }))
        << "came back at " << app->geometry().x() << "," << app->geometry().y() << " "
        << app->geometry().width() << "x" << app->geometry().height();
}

// The window manager frames the window: a title bar above it, borders round it, and no window
// button of the program's own in the header; the program gives its icon and its desktop entry.
TEST_F(X11Window, TheWindowManagerFramesTheWindowAndItWearsTheProgramsIcon) {
    // The frame's thickness on each side. A top that is thicker than the left border is what tells
    // a title bar from a plain border.
    const QMargins frame = app->frame();
    EXPECT_GT(frame.top(), 10) << "no title bar above the window";
    EXPECT_GT(frame.top(), frame.left());
    // A null point means that the layout found no button of that name.
    for (const char* drawn : {"Close", "Minimise", "Zoom"})
        EXPECT_TRUE(app->layout().button(drawn).isNull()) << drawn << " is drawn in the header";

    // The icon at each size the program offers, which xprop lists as "Icon (16 x 16):".
    const QString icon = app->property(QStringLiteral("_NET_WM_ICON"));
    for (const char* side : {"16 x 16", "32 x 32", "48 x 48", "64 x 64", "128 x 128"})
        EXPECT_TRUE(icon.contains(QStringLiteral("Icon (%1):").arg(side))) << side << " missing";
    EXPECT_TRUE(app->property(QStringLiteral("WM_CLASS")).contains("TESSARIN"))
        << app->property(QStringLiteral("WM_CLASS")).toStdString();

    // The window in its frame, as the desktop shows it.
    const QRect framed = app->geometry().marginsAdded(frame);
    const QString folder = QStringLiteral(TESSARIN_TEST_OUTPUT_DIR) + "/screens";
    QDir().mkpath(folder);
    // Window 0 stands for the whole screen; grabbing the program's own window would leave out the
    // frame the window manager draws.
    EXPECT_TRUE(QGuiApplication::primaryScreen()
                    ->grabWindow(0, framed.x(), framed.y(), framed.width(), framed.height())
                    .save(folder + "/x11-framed-window.png"));
}

TEST_F(X11Window, DraggingTheFramesBottomRightCornerGrowsTheWindow) {
    app->moveAndResize(QRect(120, 90, 1100, 700));
    // Only the size is compared, as the position is not what matters here; the geometry reached is
    // then read afresh as the starting point.
    ASSERT_TRUE(eventually([&] { return app->geometry().size() == QSize(1100, 700); }));
    const QRect before = app->geometry();
    const QMargins frame = app->frame();
    // The corner of the frame, a pixel or two inside its outer edge.
    const QPoint corner(before.width() + std::max(frame.right() - 2, 0),
                        before.height() + std::max(frame.bottom() - 2, 0));
    app->drag(corner, corner + QPoint(220, 140));
    EXPECT_TRUE(eventually([&] {
        const QRect now = app->geometry();
        // Less growth is accepted than the 220 by 140 dragged: a window of 1100 by 700 passes from
        // 1250 by 790.
        return now.width() >= before.width() + 150 && now.height() >= before.height() + 90;
    })) << "the window is "
        << app->geometry().width() << "x" << app->geometry().height();
    EXPECT_EQ(app->geometry().topLeft(), before.topLeft()) << "the top-left corner stays";
}

// A double click on the title bar maximises the window and a second one gives it back its size, as
// the window manager decides; a window left maximised opens maximised at the next start.
TEST_F(X11Window, ADoubleClickOnTheTitleBarMaximisesAndRestoresTheWindow) {
    app->moveAndResize(QRect(120, 90, 1100, 700));
    ASSERT_TRUE(eventually([&] { return app->geometry().size() == QSize(1100, 700); }));
    const QRect before = app->geometry();
    // The double click toggles, so the steps below mean what they say only if the window starts
    // unmaximised.
    ASSERT_FALSE(app->maximized());
    app->doubleClickTitleBar();
    ASSERT_TRUE(eventually([&] { return app->maximized(); })) << "the double click did not maximise";
    // The state alone could be set before the window has grown, so the width is checked as well.
    EXPECT_TRUE(eventually([&] { return app->geometry().width() > before.width(); }));
    app->doubleClickTitleBar();
    ASSERT_TRUE(eventually([&] { return !app->maximized(); })) << "the second double click did not restore";
    EXPECT_TRUE(eventually([&] { return app->geometry() == before; }))
        << "restored to " << app->geometry().width() << "x" << app->geometry().height();

    // Maximised a third time and left so, to be what the program stores when it quits.
    app->doubleClickTitleBar();
    ASSERT_TRUE(eventually([&] { return app->maximized(); }));
    ASSERT_TRUE(app->quit());
    app = std::make_unique<RunningApp>(library);
    ASSERT_TRUE(app->started()) << app->problem().toStdString();
    EXPECT_TRUE(eventually([&] { return app->maximized(); })) << "the window came back unmaximised";
}

TEST_F(X11Window, AScreenshotOfTheWindow) {
    const Layout& layout = app->layout();
    app->key("Right");
    app->key("5");
    // Both changes are awaited in the catalogue before the picture is taken, so that it shows a
    // rated card and a filled collection.
    ASSERT_TRUE(eventually([&] { return rated(5, layout.cardId(1)); }));
    app->drag(layout.card(3), layout.folderRow(0));
    ASSERT_TRUE(eventually([&] {
        return count(QStringLiteral("SELECT count(*) FROM folder_members WHERE folder_id = ?"),
                     {library.collection()}) == 1;
    }));
    const int alone = app->visibleWindows();
    app->hover(layout.folderRow(0));
    // Waits for the tooltip on the collection row, so that the picture includes it if the capture
    // does.
    ASSERT_TRUE(eventually([&] { return app->visibleWindows() > alone; }, 4000));
    // Settled: two pictures a moment apart are the same, every thumbnail painted.
    QImage shot = app->screenshot();
    // Each pass compares with the picture before it and then keeps the newer one: A, B, B ends on
    // the second comparison. The result is not checked, so a window that keeps changing is saved
    // as last seen.
    eventually([&] {
        QImage again = app->screenshot();
        const bool same = again == shot;
        shot = again;
        return same;
    });
    const QString folder = QStringLiteral(TESSARIN_TEST_OUTPUT_DIR) + "/screens";
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + "/x11-window.png"));
}

} // namespace
} // namespace tessarin::x11
