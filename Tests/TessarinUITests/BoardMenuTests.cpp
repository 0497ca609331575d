/*
 * Shows the main window over a library of two objects and checks when the menu offers its entries:
 * board detection needs exactly one selected object and no reading in progress, while the tile
 * sheet can be printed without a selection. The tests change the selection in the session's model
 * and then read the enabled state from the menu's actions.
 */
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/MenuBar.h"
#include "TessarinUI/Window/Session.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>

using namespace tessarin;

namespace {

class BoardMenu : public ::testing::Test, protected test::WindowFixture {
protected:
    void SetUp() override {
        root = pinnedLibrary();
        ids = test::addObjects(root, {"sherd.jpg", "coin.jpg"});
        session = std::make_unique<Session>(*defaults, environment);
        ASSERT_NE(session->model(), nullptr);
        window = std::make_unique<MainWindow>(*session, *defaults, true);
        window->show();
        ASSERT_TRUE(model().part<SortModel>().reloaded());
        test::settle();
    }
    AppModel& model() { return *session->model(); }
    QAction* item(const QString& menu, const QString& title) {
        // Refreshed before each lookup, so that the action's enabled state fits the model as it is
        // now.
        window->menuBar()->refresh();
        return window->menuBar()->item(menu, title);
    }

    QString root;
    std::vector<qint64> ids;
    // Declared before the window, so that it is destroyed after the window built on it.
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(BoardMenu, detectBoardReadsTheOneSelectedObject) {
    QAction* detect = item("Object", "Detect Board");
    ASSERT_NE(detect, nullptr);
    EXPECT_FALSE(detect->isEnabled());
    model().part<SortModel>().setSelection({ids[0], ids[1]});
    EXPECT_FALSE(item("Object", "Detect Board")->isEnabled());
    model().part<SortModel>().setSelection({ids[1]});
    ASSERT_TRUE(item("Object", "Detect Board")->isEnabled());
    // This pointer was fetched before the selection changed, so refreshing must keep the action
    // alive.
    detect->trigger();
    EXPECT_FALSE(item("Object", "Detect Board")->isEnabled()); // while the reading runs
    ASSERT_TRUE(test::waitUntil([&] { return model().part<NoticeModel>().failure().has_value(); }));
    EXPECT_EQ(model().part<NoticeModel>().failure(),
              "The board could not be read: this object has no preview to look for the board in");
    EXPECT_TRUE(item("Object", "Detect Board")->isEnabled());
}

TEST_F(BoardMenu, theTileSheetIsOfferedInTheFileMenu) {
    QAction* print = item("File", QString::fromUtf8("Print Tile Sheet…"));
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->isEnabled());
}
