// A fragment group in the running window: its tile in the sort grid opens its sheet in the lightbox.
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinUI/Collections/GroupSheetView.h"
#include "TessarinUI/Collections/LightboxThumb.h"
#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Collections/FragmentGroupActions.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Sort/SortGrid.h"
#include "TessarinUI/Sort/SortView.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/Session.h"
#include "TestPaths.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

using namespace tessarin;

namespace {

// Opens a real window over a library with two fragment groups and gives the tests short ways to
// the model, the content and the grid. The window is built on the session, so it's declared after
// it and is destroyed first.
class FragmentGroupWindowTest : public ::testing::Test, protected test::WindowFixture {
protected:
    void SetUp() override {
        root = pinnedLibrary();
        // The tests address the objects by index: 0 to 4 are the pieces of the jar, 5 and 6 the
        // two lids.
        ids = test::addObjects(root, {"rim-1.jpg", "rim-2.jpg", "rim-3.jpg", "base.jpg", "handle.jpg",
                                      "lid-1.jpg", "lid-2.jpg"});
        {
            // The groups are written in a block of their own, so this library handle goes out of
            // scope before the session is made and the model's first read already finds the
            // groups.
            auto library = TessarinLibrary::open(root, false);
            const qint64 rim = linkFragments(library->catalog(), {ids[0], ids[1], ids[2], ids[3], ids[4]});
            setGroupDisplay(library->catalog(), rim, GroupDisplay::replace);
            setGroupName(library->catalog(), rim, "Storage jar");
            const qint64 lid = linkFragments(library->catalog(), {ids[5], ids[6]});
            setGroupDisplay(library->catalog(), lid, GroupDisplay::extra);
        }
        session = std::make_unique<Session>(*defaults, environment);
        // A fatal failure in SetUp keeps the test body from running, so model() is not
        // dereferenced on a session without a model.
        ASSERT_NE(session->model(), nullptr);
        window = std::make_unique<MainWindow>(*session, *defaults);
        window->resize(1280, 800);
        window->show();
        // The rows are waited for here, because a test may look through them straight away.
        ASSERT_TRUE(model().part<SortModel>().reloaded());
        test::settle();
        ASSERT_TRUE(test::closeGreeting(*window));
    }
    AppModel& model() { return *session->model(); }
    ContentView& content() { return *window->content(); }
    // Callers must be on the sort step: the cast gives a SortView only while that is the view on
    // show.
    SortGrid* grid() { return dynamic_cast<SortView*>(content().stepView())->grid(); }

    QString root;
    std::vector<qint64> ids;
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
};

// Takes the user's way through real events: finds the tile by its title, clicks its centre, looks
// for the sheet in the lightbox and sends Escape to close it again.
TEST_F(FragmentGroupWindowTest, ClickingAGroupTileOpensItsSheetAndEscapeClosesIt) {
    const auto& rows = model().part<SortModel>().grid().rows;
    // Optional, so that a tile in row 0 is told apart from no tile at all.
    std::optional<int> tile;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].group() && rows[i].group()->title() == "Storage jar")
            tile = int(i);
    ASSERT_TRUE(tile) << "a group shown as one object has its tile in the grid";
    // The condition never holds, so this spends the full 400 ms and its result is ignored.
    test::waitUntil([&] { return false; }, 400); // the tiles' pictures load in the background
    ASSERT_TRUE(grid()->grab().save(test::outputDir("screens") + "/fragment-group-tiles.png"));

    // The cell's centre is used as a viewport position, so the mouse events go to the viewport and
    // not to the grid itself.
    const QPointF centre = grid()->cellRect(*tile).center();
    const QPoint at(int(centre.x()), int(centre.y()));
    QMouseEvent press(QEvent::MouseButtonPress, at, grid()->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid()->viewport(), &press);
    // On release the left button is the one that changed, but no button is held any more, hence
    // NoButton as the state.
    QMouseEvent release(QEvent::MouseButtonRelease, at, grid()->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid()->viewport(), &release);
    test::settle(100);
    ASSERT_NE(content().lightbox(), nullptr);
    auto* sheet = dynamic_cast<GroupSheetView*>(content().lightbox()->content());
    ASSERT_NE(sheet, nullptr) << "the group's sheet shows in the lightbox";
    // The handle is the last of the five pieces and has no tile of its own while the group
    // replaces its pieces; in the sheet it must be there.
    EXPECT_NE(sheet->piece(ids[4]), nullptr);
    ASSERT_TRUE(window->grab().save(test::outputDir("screens") + "/fragment-group-window.png"));

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the lightbox, so the check does not depend on which widget has the focus.
    QApplication::sendEvent(content().lightbox(), &escape);
    test::settle(100);
    EXPECT_FALSE(model().part<SortModel>().grid().openGroupID);
    EXPECT_EQ(content().lightbox(), nullptr);
}

// The QPointer becomes null if the square is destroyed, and comparing it with what the sheet
// returns shows whether the square was updated in place or built anew. This is checked after a
// change of lead and again after a change of picture.
TEST_F(FragmentGroupWindowTest, APieceKeepsItsSquareAndFocusWhenTheLeadOrItsPictureChanges) {
    const qint64 lid = fragmentGroup(model().library().catalog(), ids[5])->id;
    FragmentGroupActions::showGroup(model(), lid);
    ASSERT_TRUE(test::waitUntil([&] { return content().lightbox() != nullptr; }, 2000));
    auto* sheet = dynamic_cast<GroupSheetView*>(content().lightbox()->content());
    ASSERT_NE(sheet, nullptr);
    QPointer<LightboxThumb> second = sheet->piece(ids[6]);
    ASSERT_FALSE(second.isNull());
    ASSERT_FALSE(second->isMarked());
    second->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), second.data());

    FragmentGroupActions::setGroupLead(model(), ids[6]);
    ASSERT_TRUE(model().part<SortModel>().reloaded());
    // If the square had been replaced, second would be null and the wait would run out instead of
    // touching a deleted widget.
    ASSERT_TRUE(test::waitUntil([&] { return second && second->isMarked(); }, 2000))
        << "the piece's own square turns green";
    EXPECT_EQ(sheet->piece(ids[6]), second.data());
    EXPECT_FALSE(sheet->piece(ids[5])->isMarked());
    EXPECT_EQ(QApplication::focusWidget(), second.data()) << "focus stays on the piece that took the lead";

    // Taken after the mark has appeared, so the mark is not what makes the later image differ.
    const QImage before = second->grab().toImage();
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(QColor("#2F4F2F"));
    // Saved under the library root, since the path written into the row below is relative to it.
    ASSERT_TRUE(picture.save(root + "/derivatives/lid-2-new-thumb.png"));
    model().library().catalog().writer().write([&](Connection& db) {
        db.execute(QStringLiteral("UPDATE derivatives SET path = ? WHERE object_id = ? AND kind = 'thumb'"),
                   {QStringLiteral("derivatives/lid-2-new-thumb.png"), ids[6]});
    });
    // The row was changed by plain SQL behind the model's back, so the model has to be told to
    // read again.
    model().part<SortModel>().reload();
    ASSERT_TRUE(model().part<SortModel>().reloaded());
    ASSERT_TRUE(test::waitUntil([&] { return second && second->grab().toImage() != before; }, 2000))
        << "the new picture shows in the same square";
    EXPECT_EQ(sheet->piece(ids[6]), second.data());
    EXPECT_TRUE(second->isMarked());
    EXPECT_EQ(QApplication::focusWidget(), second.data());
}

} // namespace
