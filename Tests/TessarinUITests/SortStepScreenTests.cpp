/*
 * Renders the Sort step in a real main window twice, first as cards with one card's menu painted
 * over them, then as a list, and saves both pictures stacked in one PNG. The fixture writes
 * ratings, labels, notes, a fragment group and folders to the catalogue before the session is
 * made, so the model's first load already holds them. The test then drives the view through the
 * models and waits for pictures or rows to arrive before each grab.
 */
#include "TestPaths.h"
#include "WindowTestSupport.h"

#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinUI/Menus/CardMenu.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Trash/TrashModel.h"
#include "TessarinUI/Sort/SortGrid.h"
#include "TessarinUI/Sort/SortList.h"
#include "TessarinUI/Sort/SortView.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/Session.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QMenu>

using namespace tessarin;

namespace {

// Tries the condition up to 300 times and lets the window settle between tries. A condition that
// never comes true ends as false instead of hanging the test.
template <typename Test> bool eventually(Test test) {
    for (int i = 0; i < 300; ++i) {
        if (test())
            return true;
        test::settle(20);
    }
    return false;
}

} // namespace

class SortStepScreen : public ::testing::Test, protected test::WindowFixture {
protected:
    void SetUp() override {
        root = pinnedLibrary();
        ids = test::addObjects(root, {"amphora-rim.jpg", "lamp-nozzle.jpg", "coin-obverse.jpg", "fibula.jpg",
                                      "loom-weight.jpg", "sherd-a.jpg", "sherd-b.jpg", "spindle-whorl.jpg",
                                      "bone-pin.jpg", "glass-bead.jpg"});
        auto library = TessarinLibrary::open(root, false);
        const Catalog& catalog = library->catalog();
        catalog.writer().write([&](Connection& db) {
            db.execute("UPDATE objects SET rating = 4, flag = 'pick', color_label = 'green' WHERE id = ?",
                       {ids[0]});
            db.execute(
                "UPDATE objects SET rating = 2, note = 'Check the glaze under raking light' WHERE id = ?",
                {ids[1]});
            db.execute("UPDATE objects SET rating = 5, color_label = 'red' WHERE id = ?", {ids[2]});
            db.execute("UPDATE objects SET flag = 'reject' WHERE id = ?", {ids[4]});
            db.execute("UPDATE objects SET rating = 3, color_label = 'blue' WHERE id = ?", {ids[7]});
            // Without a WHERE this dates every object. The remainder plus one stays within 1 to 9,
            // so the leading 0 gives a valid two-digit day: id 4 falls on day 05, and ids 1 and 10
            // share day 02.
            db.execute("UPDATE objects SET created_at = '2025-11-0' || (id % 9 + 1) || ' 10:00:00'");
        });
        const qint64 group = linkFragments(catalog, {ids[5], ids[6]});
        setGroupName(catalog, group, "Krater, three sherds");
        setGroupDisplay(catalog, group, GroupDisplay::replace);
        createFolder(catalog, "Trench 4", std::nullopt);
        createFolder(catalog, "Study collection", std::nullopt);
        session = std::make_unique<Session>(*defaults, environment);
        // The model() helper dereferences this pointer unchecked. A fatal failure in SetUp keeps
        // the test body from running.
        ASSERT_NE(session->model(), nullptr);
        window = std::make_unique<MainWindow>(*session, *defaults, false);
        window->resize(1280, 760);
        window->show();
        ASSERT_TRUE(model().part<SortModel>().reloaded());
        test::settle(100);
    }
    AppModel& model() { return *session->model(); }
    // Null while the window shows another step, so the test asserts it before use.
    SortView* sortView() { return dynamic_cast<SortView*>(window->content()->stepView()); }

    QString root;
    std::vector<qint64> ids;
    // Declared before the window, and so destroyed after it: the window is built on a reference to
    // this session.
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
};

TEST_F(SortStepScreen, TheSortStepWithItsToolbarCardMenuAndList) {
    SortModel& sort = model().part<SortModel>();
    sort.setSelection({ids[0], ids[2], ids[7]});
    sort.setFiltersOpen(true);
    ASSERT_TRUE(test::closeGreeting(*window));
    test::settle(100);
    ASSERT_NE(sortView(), nullptr);
    SortGrid* grid = sortView()->grid();
    // One picture held is enough to pass here; the settling that follows gives the others time to
    // arrive.
    ASSERT_TRUE(eventually([&] { return grid->picturesHeld() > 0; }));
    test::settle(200);
    QImage cards = window->grab().toImage();

    // The menu of a selected card, laid where a right click on that card opens it.
    int index = 0;
    // Rows stand in the grid's own order, so the card's position has to be looked up by its id.
    const auto& rows = sort.grid().rows;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id() == ids[7])
            index = int(i);
    const QRectF cell = grid->cellRect(index);
    std::unique_ptr<QMenu> menu(CardMenu::build(model(), sort.cardIndex().at(ids[7]), nullptr));
    // The menu is never popped up, so it is given its size by hand before it is grabbed.
    menu->adjustSize();
    const QImage menuPicture = menu->grab().toImage();
    ASSERT_FALSE(menuPicture.isNull());
    // Cell rectangles are in the coordinates of the whole scrolled content. Taking off the scroll
    // offset gives a viewport point, which is then mapped to the window.
    QPoint at = grid->viewport()->mapTo(
        window.get(), QPoint(int(cell.center().x()), int(cell.top() + 40) - grid->scrollOffset()));
    // Kept inside the window, as the platform places a menu near the screen's edge.
    at.setX(std::min(at.x(), window->width() - int(menuPicture.deviceIndependentSize().width()) - 12));
    // Sizes are device-independent because the point is in window units, while the grab may have
    // more pixels. In a window 760 high, a menu 300 high starts at 448 at the lowest; one too tall
    // to fit starts at 0.
    at.setY(std::max(
        0, std::min(at.y(), window->height() - int(menuPicture.deviceIndependentSize().height()) - 12)));
    {
        // The block ends this painter before the picture is read again below.
        QPainter p(&cards);
        p.setRenderHint(QPainter::Antialiasing);
        const QRect shadow(at + QPoint(0, 4), menuPicture.deviceIndependentSize().toSize());
        // Four faint rectangles, grown by 8, 6, 4 and 2, lie over one another, so the shadow
        // darkens towards the menu.
        for (int r = 8; r > 0; r -= 2)
            p.fillRect(shadow.adjusted(-r, -r / 2, r, r), QColor(0, 0, 0, 6));
        p.drawImage(at, menuPicture);
    }

    model().part<SidebarModel>().setSortAsList(true);
    sort.setFiltersOpen(false);
    test::settle(150);
    ASSERT_TRUE(sortView()->showsList());
    ASSERT_TRUE(eventually([&] { return sortView()->list()->rowsHeld() > 0; }));
    test::settle(200);
    const QImage list = window->grab().toImage();

    // The canvas is measured in pixels, but once it has the pixel ratio it is painted in
    // device-independent units. At ratio 2, two grabs of 1280 by 760 need 2560 by 3040 pixels, and
    // the list is drawn at y = 760. A new QImage is uninitialised; the two grabs cover it.
    QImage both(QSize(cards.width(), cards.height() + list.height()), QImage::Format_ARGB32_Premultiplied);
    both.setDevicePixelRatio(cards.devicePixelRatio());
    QPainter p(&both);
    p.drawImage(0, 0, cards);
    p.drawImage(QPointF(0, cards.deviceIndependentSize().height()), list);
    p.end();
    const QString path = test::outputDir("screens") + "/sort-step.png";
    ASSERT_TRUE(both.save(path));
    // Only a lower bound on the file size is checked; no reference picture is compared.
    EXPECT_GT(QFileInfo(path).size(), 20000);
}
