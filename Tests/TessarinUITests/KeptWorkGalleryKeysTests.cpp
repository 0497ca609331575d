// The export gallery's thumbnails take the keys as buttons do: Tab brings the keys to the grid, the
// arrows move them from thumbnail to thumbnail, scrolling the one they reach into view, a ring shows
// where they are, Space focuses that object in the window and the menu key opens its menu; a
// thumbnail's badges are a button of their own. Driven through the shown main window, keys to the
// widget with the focus.
#include "ExportWindowTestSupport.h"
#include "KeptWorkExportSupport.h"
#include "KeptWorkFixture.h"
#include "TessarinUI/Export/ExportGallery.h"
#include "TessarinUI/Export/ExportPartsList.h"
#include "TessarinUI/Export/ExportView.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace tessarin;

namespace {

class KeptWorkGalleryKeys : public test::KeptWorkFixture {
protected:
    void SetUp() override {
        root = pinnedLibrary();
        defaults->setValue("theme", "light");
        test::fillFindsAndPlainObjects(finds, root, folder.filePath(QStringLiteral("photos")), 60);
        ASSERT_NO_FATAL_FAILURE(openWindow({1280, 900}));
        ASSERT_NO_FATAL_FAILURE(test::showExportStep(*window, model()));
        ASSERT_NO_FATAL_FAILURE(test::revealGallery(*view()));
        gallery = view()->gallery();
        ASSERT_TRUE(test::waitUntil([&] { return gallery->scrolls(); }));
        for (QScrollArea* each : gallery->findChildren<QScrollArea*>())
            if (each->widget() == gallery->grid())
                bar = each->verticalScrollBar();
        ASSERT_NE(bar, nullptr);
    }

    ExportView* view() { return test::exportViewOf(*window); }
    const std::vector<qint64>& ids() { return gallery->inputs().ids; }
    int indexOf(std::optional<qint64> id) {
        const auto at = std::find(ids().begin(), ids().end(), id.value_or(-1));
        return at == ids().end() ? -1 : int(at - ids().begin());
    }
    // How many thumbnails a row of the grid holds, read from where they are laid out.
    int perRow() {
        const std::map<qint64, QRect> bounds = gallery->thumbBounds();
        const int top = bounds.at(ids().front()).top();
        int count = 0;
        for (qint64 id : ids())
            count += int(bounds.at(id).top() == top);
        return count;
    }
    // The thumbnail's square as the grid's viewport shows it.
    QRect shownSquare(qint64 id) {
        const QRect square = gallery->thumbBounds().at(id);
        return QRect(gallery->grid()->mapFrom(gallery, square.topLeft()) - QPoint(0, bar->value()),
                     square.size());
    }
    bool inView(qint64 id) {
        const QWidget* viewport = gallery->grid()->parentWidget();
        return viewport->rect().contains(shownSquare(id));
    }
    // Whether the grid as shown draws the focus ring's colour just outside the thumbnail's left edge.
    bool ringAround(qint64 id) {
        QWidget* viewport = gallery->grid()->parentWidget();
        const QImage shown = viewport->grab().toImage();
        const QRect square = shownSquare(id);
        const QColor accent = Theme::named(QStringLiteral("light")).accent;
        for (int dx = 1; dx <= 5; ++dx) {
            const QPoint at(square.left() - dx, square.center().y());
            if (!shown.rect().contains(at * shown.devicePixelRatio()))
                continue;
            const QColor seen = shown.pixelColor(at * shown.devicePixelRatio());
            if (std::abs(seen.red() - accent.red()) < 40 && std::abs(seen.green() - accent.green()) < 40 &&
                std::abs(seen.blue() - accent.blue()) < 40)
                return true;
        }
        return false;
    }

    QString root;
    test::ExportLibraryFixture finds;
    ExportGallery* gallery = nullptr;
    QPointer<QScrollBar> bar;
};

} // namespace

TEST_F(KeptWorkGalleryKeys, TheArrowsMoveTheKeysAcrossTheThumbnailsAndSpaceFocusesTheOne) {
    const std::optional<qint64> focused = view()->focusedObject();
    ASSERT_NO_FATAL_FAILURE(tabTo(gallery->grid()));
    ASSERT_TRUE(gallery->current()) << "the keys land on a thumbnail";
    EXPECT_EQ(gallery->current(), focused ? focused : std::optional<qint64>(ids().front()))
        << "on the object the window has in focus";
    EXPECT_TRUE(ringAround(*gallery->current())) << "a ring shows where the keys are";

    // From a thumbnail inside the grid each arrow moves one thumbnail, or one row; at the edge of the
    // grid the keys stop at its first thumbnail, as they do in Sort.
    const int across = perRow();
    ASSERT_GT(across, 2);
    test::clickThumb(gallery, ids()[std::size_t(across + 1)]);
    ASSERT_EQ(QApplication::focusWidget(), gallery->grid()) << "a click gives the grid the keys";
    ASSERT_EQ(indexOf(gallery->current()), across + 1);
    const struct {
        Qt::Key key;
        int to;
    } moves[] = {{Qt::Key_Right, across + 2},
                 {Qt::Key_Down, 2 * across + 2},
                 {Qt::Key_Left, 2 * across + 1},
                 {Qt::Key_Up, across + 1},
                 {Qt::Key_Up, 1},
                 {Qt::Key_Up, 0},
                 {Qt::Key_Left, 0},
                 {Qt::Key_Right, 1}};
    for (const auto& move : moves) {
        press(move.key);
        EXPECT_EQ(indexOf(gallery->current()), move.to) << "key " << move.key;
    }
    EXPECT_EQ(view()->focusedObject(), ids()[std::size_t(across + 1)]) << "moving the keys focuses nothing";

    // Down to the last row scrolls each thumbnail reached into view; Space focuses it in the window.
    for (std::size_t i = 0; i < ids().size() / std::size_t(across) + 1; ++i)
        press(Qt::Key_Down);
    const qint64 reached = *gallery->current();
    EXPECT_GE(indexOf(reached), int(ids().size()) - across) << "the keys reach the last row";
    EXPECT_GT(bar->value(), 0);
    EXPECT_TRUE(inView(reached)) << "the thumbnail with the keys is scrolled into view";
    EXPECT_TRUE(ringAround(reached));
    view()->grab().save(test::outputDir(QStringLiteral("export")) + "/gallery-keys.png");
    press(Qt::Key_Space);
    EXPECT_EQ(view()->focusedObject(), reached);
    EXPECT_EQ(QApplication::focusWidget(), gallery->grid());

    // Once the keys go on (past the thumbnail's badges, where it has any), no ring is drawn; back with
    // Shift+Tab, they are on the same thumbnail.
    const auto parts = gallery->inputs().partsIndex.find(reached);
    const bool badged = parts != gallery->inputs().partsIndex.end() && !parts->second.isEmpty();
    for (int stop = 0; stop < (badged ? 2 : 1); ++stop)
        press(Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), gallery->grid());
    EXPECT_FALSE(ringAround(reached));
    press(Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), gallery->grid());
    EXPECT_EQ(gallery->current(), reached);
    EXPECT_EQ(gallery->keysOnBadges(), badged) << "Shift+Tab lands on the thumbnail's last stop";
    if (badged)
        press(Qt::Key_Backtab);

    // The menu key opens the menu of the thumbnail with the keys: its first item opens that object
    // in Record. The window system turns the key into a menu request to the widget with the focus.
    bool opened = false;
    QTimer::singleShot(0, gallery, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            opened = true;
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    QWidget* keys = QApplication::focusWidget();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, keys->rect().center(),
                              keys->mapToGlobal(keys->rect().center()));
    QApplication::sendEvent(keys, &request);
    test::settle();
    ASSERT_TRUE(opened) << "the menu key opens the thumbnail's menu";
    EXPECT_TRUE(test::waitUntil([&] { return model().part<SortModel>().grid().openObject == reached; }));
}

// A thumbnail's badge strip is the next Tab stop after it: Space there pins the object's parts list
// open with the keys on its first tick; Escape closes the list and gives them back to the badges; Shift+Tab
// goes back to the thumbnail. A thumbnail without companions hands Tab on out of the grid.
TEST_F(KeptWorkGalleryKeys, TabReachesTheBadgesWhereSpacePinsThePartsListWithTheKeys) {
    // The finds come last: the user scrolls down to them.
    bar->setValue(bar->maximum());
    test::settle();
    ASSERT_TRUE(inView(finds.withAngles));
    const QPoint centre =
        gallery->grid()->mapFrom(gallery, gallery->thumbBounds().at(finds.withAngles).center());
    QTest::mouseClick(gallery->grid(), Qt::LeftButton, Qt::NoModifier, centre);
    test::settle(80);
    ASSERT_EQ(QApplication::focusWidget(), gallery->grid());
    ASSERT_EQ(gallery->current(), finds.withAngles);
    ASSERT_FALSE(gallery->keysOnBadges());

    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), gallery->grid()) << "the badges are a stop inside the grid";
    EXPECT_TRUE(gallery->keysOnBadges());
    EXPECT_EQ(gallery->current(), finds.withAngles);
    gallery->grab().save(test::outputDir(QStringLiteral("export")) + "/gallery-badge-keys.png");

    press(Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil([&] { return gallery->partsList() && gallery->partsList()->isVisible(); }))
        << "Space on the badges pins the parts list";
    QPointer<ExportPartsListPlate> plate = gallery->partsList();
    const QList<QAbstractButton*> rows = plate->list()->rows();
    ASSERT_FALSE(rows.isEmpty());
    ASSERT_EQ(QApplication::focusWidget(), rows.front()) << "the pinned list takes the keys";
    ASSERT_TRUE(rows.front()->isChecked());
    press(Qt::Key_Space);
    EXPECT_FALSE(rows.front()->isChecked()) << "Space works the tick";
    EXPECT_EQ(model().part<ExportModel>().exportStep().exportParts.leftOutObjects.size(), 1u);

    press(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return plate.isNull() || !plate->isVisible(); })) << "the list closes";
    EXPECT_EQ(QApplication::focusWidget(), gallery->grid()) << "the keys go back to the grid";
    EXPECT_TRUE(gallery->keysOnBadges());
    EXPECT_EQ(gallery->current(), finds.withAngles);

    press(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), gallery->grid());
    EXPECT_FALSE(gallery->keysOnBadges()) << "Shift+Tab goes back to the thumbnail";

    // A plain object's thumbnail, in the row above, has no badges: Tab leaves the grid.
    press(Qt::Key_Up);
    const auto& partsIndex = gallery->inputs().partsIndex;
    ASSERT_TRUE(gallery->current());
    ASSERT_NE(*gallery->current(), finds.withAngles);
    ASSERT_TRUE(partsIndex.count(*gallery->current()) == 0 || partsIndex.at(*gallery->current()).isEmpty());
    press(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), gallery->grid());
}
