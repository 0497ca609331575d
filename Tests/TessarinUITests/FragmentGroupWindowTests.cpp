// A fragment group in the running window: its tile in the sort grid opens its sheet in the lightbox.
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinUI/Collections/GroupSheetView.h"
#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Model/AppModel.h"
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

using namespace tessarin;

namespace {

class FragmentGroupWindowTest : public ::testing::Test, protected test::WindowFixture {
protected:
    void SetUp() override {
        const QString root = pinnedLibrary();
        ids = test::addObjects(root, {"rim-1.jpg", "rim-2.jpg", "rim-3.jpg", "base.jpg", "handle.jpg",
                                      "lid-1.jpg", "lid-2.jpg"});
        {
            auto library = TessarinLibrary::open(root, false);
            const qint64 rim = linkFragments(library->catalog(), {ids[0], ids[1], ids[2], ids[3], ids[4]});
            setGroupDisplay(library->catalog(), rim, GroupDisplay::replace);
            setGroupName(library->catalog(), rim, "Storage jar");
            const qint64 lid = linkFragments(library->catalog(), {ids[5], ids[6]});
            setGroupDisplay(library->catalog(), lid, GroupDisplay::extra);
        }
        session = std::make_unique<Session>(*defaults, environment);
        ASSERT_NE(session->model(), nullptr);
        window = std::make_unique<MainWindow>(*session, *defaults);
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(model().part<SortModel>().reloaded());
        test::settle();
        ASSERT_TRUE(test::closeGreeting(*window));
    }
    AppModel& model() { return *session->model(); }
    ContentView& content() { return *window->content(); }
    SortGrid* grid() { return dynamic_cast<SortView*>(content().stepView())->grid(); }

    std::vector<qint64> ids;
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
};

TEST_F(FragmentGroupWindowTest, ClickingAGroupTileOpensItsSheetAndEscapeClosesIt) {
    const auto& rows = model().part<SortModel>().grid().rows;
    std::optional<int> tile;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].group() && rows[i].group()->title() == "Storage jar")
            tile = int(i);
    ASSERT_TRUE(tile) << "a group shown as one object has its tile in the grid";
    test::waitUntil([&] { return false; }, 400); // the tiles' pictures load in the background
    ASSERT_TRUE(grid()->grab().save(test::outputDir("screens") + "/fragment-group-tiles.png"));

    const QPointF centre = grid()->cellRect(*tile).center();
    const QPoint at(int(centre.x()), int(centre.y()));
    QMouseEvent press(QEvent::MouseButtonPress, at, grid()->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid()->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, grid()->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid()->viewport(), &release);
    test::settle(100);
    ASSERT_NE(content().lightbox(), nullptr);
    auto* sheet = dynamic_cast<GroupSheetView*>(content().lightbox()->content());
    ASSERT_NE(sheet, nullptr) << "the group's sheet shows in the lightbox";
    EXPECT_NE(sheet->piece(ids[4]), nullptr);
    ASSERT_TRUE(window->grab().save(test::outputDir("screens") + "/fragment-group-window.png"));

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(content().lightbox(), &escape);
    test::settle(100);
    EXPECT_FALSE(model().part<SortModel>().grid().openGroupID);
    EXPECT_EQ(content().lightbox(), nullptr);
}

} // namespace
