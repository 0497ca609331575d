// The sidebar follows only what it shows: a collection being renamed keeps the name typed so far, its
// cursor, the keys and its row while the model publishes work elsewhere and the theme switches, and a
// count in a row follows the write that changes it, in the same row. Driven through the shown window.
#include "KeptWorkThemeSwitch.h"
#include "ShownWindowTestSupport.h"
#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Sidebar/PlacesModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Sidebar/FolderTreeRow.h"
#include "TessarinUI/Sidebar/PlaceRow.h"
#include "TessarinUI/Sidebar/Sidebar.h"
#include "TessarinUI/Window/NamePromptView.h"
#include "TessarinUI/Window/NoticeBar.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>

using namespace tessarin;

namespace {

// Gives each test a window whose sidebar holds exactly one collection and one place, so the tests
// take at(0) without searching. The photographs in ids come from the base class.
class KeptWorkSidebar : public test::ShownWindowPastGreetingTest {
protected:
    void SetUp() override {
        ShownWindowPastGreetingTest::SetUp();
        createCollection(model(), QStringLiteral("Trench 4"));
        model().library().setKeepsPhysicalArchive(true);
        model().part<PlacesModel>().addPlace(QStringLiteral("Store room"), std::nullopt);
        // The rows follow the model on a later turn, so SetUp waits for them. With any other
        // number of rows at(0) could name the wrong one.
        ASSERT_TRUE(test::waitUntil(
            [&] { return sidebar().folderRows().size() == 1 && sidebar().placeRows().size() == 1; }));
        test::settle(80);
        // The notice bar stands from the start, so that a new notice takes no room from the sidebar.
        model().part<NoticeModel>().setNotice(QStringLiteral("Synced 0 of 9 objects"));
        // Waits until the bar has taken its room: a bar appearing later could resize the sidebar
        // and draw its rows again, which the drawing test would count.
        ASSERT_TRUE(test::waitUntil([&] { return content().noticeBar()->isVisible(); }));
        test::settle(80);
    }

    Sidebar& sidebar() { return *content().sidebar(); }
    // Goes up with each round of work, so that the notices read "Synced 1 of 9 objects", then
    // "Synced 2 of 9 objects", and each is a real change of text.
    int synced = 0;

    // Work the sidebar does not show: objects written, their culling changed, the grid's tiles made
    // larger and its filters opened, the archive failing and recovering, a notice.
    void publishUnshown() {
        model().part<RecordActions>().setMetadata(ids[2], QStringLiteral("title"), QStringLiteral("Another"));
        // Announces the change without writing anything: listeners hear that the rating and flag
        // of ids[1] changed, although the catalog holds the same values.
        model().part<CatalogChanges>().announce({{ids[1]}, Change::rating | Change::flag});
        test::settle(80);
        SortModel& sort = model().part<SortModel>();
        // Both settings are worked out from the present ones, so each call changes them again:
        // tiles grow by 20 a call, and the filters opened by one call are closed by the next.
        sort.setTileSize(sort.grid().tileSize + 20);
        sort.setFiltersOpen(!sort.grid().filtersOpen);
        model().part<NoticeModel>().setNotice(QStringLiteral("Synced %1 of 9 objects").arg(++synced));
        test::settle(80);
        ArchiveModel& archive = model().part<ArchiveModel>();
        // The turn between setting and clearing lets the failure reach its listeners; cleared at
        // once, the two could pass as no change.
        archive.setArchiveProblem(QStringLiteral("The archive could not be reached"));
        test::settle();
        archive.setArchiveProblem(std::nullopt);
        test::settle(80);
    }
    // That work, and a place added at the top level, which leaves the rows that were there as they are.
    void publishElsewhere() {
        publishUnshown();
        // Each call adds one more row to the places: after SetUp's one, the first call makes two,
        // the number the rename test waits for.
        model().part<PlacesModel>().addPlace(QStringLiteral("Cellar"), std::nullopt);
        test::settle(80);
    }

    // The menu of a row opened with a right click as the window system delivers it, and its item
    // named `title` (its key letter aside) clicked.
    void chooseFromMenu(QWidget* row, const QString& title) {
        // The click goes to the native window and not to the row, since Qt makes the context menu
        // event from the window's mouse press. The row's centre is therefore given in window
        // coordinates.
        const QPoint at = row->mapTo(window.get(), row->rect().center());
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        test::settle();
        // Without a popup the cast gives null and the assertion ends this helper alone, so callers
        // wrap it in ASSERT_NO_FATAL_FAILURE.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "the right click opens the row's menu";
        QAction* item = nullptr;
        // An item's text may carry an ampersand before its key letter: "&Rename…" is compared as
        // "Rename…".
        for (QAction* each : menu->actions())
            if (QString(each->text()).remove(QLatin1Char('&')) == title)
                item = each;
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
        test::settle(80);
    }

    NamePromptView* prompt() {
        // Null both when no lightbox is up and when the lightbox shows something other than a name
        // prompt.
        return content().lightbox() ? dynamic_cast<NamePromptView*>(content().lightbox()->content())
                                    : nullptr;
    }

    // Counts the times `row` is drawn, for as long as it lives.
    struct Draws : QObject {
        // The counter is the row's child, so the row deletes it and no test has to.
        explicit Draws(QWidget* row) : QObject(row) { row->installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* event) override {
            // Only paint events of the row itself count, not those of its child widgets. False is
            // returned so that the event goes on to the row, which would otherwise never be drawn.
            if (event->type() == QEvent::Paint)
                ++count;
            return false;
        }
        int count = 0;
    };

    // Writes ids as the text a drag of objects carries: 4 and 7 become "tessarin-objects:4,7".
    static QString objectsText(const std::vector<qint64>& objects) {
        QStringList pieces;
        for (qint64 id : objects)
            pieces << QString::number(id);
        return QStringLiteral("tessarin-objects:") + pieces.join(',');
    }
};

} // namespace

TEST_F(KeptWorkSidebar, ACollectionBeingRenamedKeepsItsTypingAndItsRowThroughWorkElsewhereAndAThemeSwitch) {
    // Guarded pointers turn null when their widget is deleted, which is how a row made again is
    // told from one that was updated.
    const QPointer<FolderTreeRow> row = sidebar().folderRows().at(0);
    const QPointer<PlaceRow> store = sidebar().placeRows().at(0);
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(row, QStringLiteral("Rename…")));
    const QPointer<NamePromptView> shown = prompt();
    ASSERT_FALSE(shown.isNull()) << "Rename… opens the name prompt";
    const QPointer<QLineEdit> field = shown->field();
    ASSERT_EQ(focus(), field.data()) << "the prompt's field takes the keys";
    ASSERT_EQ(field->text(), QStringLiteral("Trench 4"));
    key(Qt::Key_End);
    type(QStringLiteral(" north"));
    // "Trench 4 north" has 14 characters, so two steps left put the cursor at 12. At the end it
    // would prove little, because setting a line edit's text also leaves the cursor there.
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    const int cursor = field->cursorPosition();

    // Run after each disturbance, with its name in the trace. Its assertions leave only the
    // lambda, hence the wrapping at each call.
    const auto keptAsTyped = [&](const char* after) {
        SCOPED_TRACE(after);
        ASSERT_FALSE(shown.isNull()) << "the prompt was made again";
        ASSERT_FALSE(field.isNull());
        EXPECT_EQ(prompt(), shown.data());
        EXPECT_EQ(field->text(), QStringLiteral("Trench 4 north"));
        EXPECT_EQ(field->cursorPosition(), cursor);
        EXPECT_EQ(focus(), field.data()) << "the keys stay in the field";
        ASSERT_FALSE(row.isNull()) << "the collection's row was made again";
        EXPECT_EQ(sidebar().folderRows().at(0), row.data());
        EXPECT_EQ(row->row().folder.name, QStringLiteral("Trench 4")) << "nothing renamed before Return";
        ASSERT_FALSE(store.isNull()) << "the place's row was made again";
    };
    publishElsewhere();
    // Shows that the sidebar did take in the change; without this the checks that follow could
    // pass because nothing had reached it yet.
    ASSERT_TRUE(test::waitUntil([&] { return sidebar().placeRows().size() == 2; }))
        << "the place added elsewhere shows";
    ASSERT_NO_FATAL_FAILURE(keptAsTyped("work elsewhere"));
    ASSERT_NO_FATAL_FAILURE(test::switchThemeWithKeys(*window, "dark"));
    ASSERT_NO_FATAL_FAILURE(keptAsTyped("a switch to dark"));
    ASSERT_NO_FATAL_FAILURE(test::switchThemeWithKeys(*window, "light"));
    ASSERT_NO_FATAL_FAILURE(keptAsTyped("a switch back to light"));

    key(Qt::Key_Return);
    // The row must be the one held from the start: had the rename replaced it, the guarded pointer
    // would be null and the wait would run out.
    ASSERT_TRUE(test::waitUntil([&] {
        return !row.isNull() && row->text() == QStringLiteral("Trench 4 north");
    })) << "the rename shows in the row";
    EXPECT_EQ(sidebar().folderRows().at(0), row.data()) << "renamed in place";
}

// Each case goes through two phases on one row: work that must cause no drawing at all, then a
// write that must cause some and change the picture.
TEST_F(KeptWorkSidebar, ARowIsDrawnAgainOnlyForTheWriteThatChangesItsCount) {
    const qint64 folder = sidebar().folderRows().at(0)->row().folder.id;
    const qint64 place = sidebar().placeRows().at(0)->place().id;
    // The row is a function so that it can be looked up again after the write and compared with
    // the one held before; the write's arrival is judged by the model or row data in counted.
    struct Case {
        const char* what;
        std::function<QWidget*()> row;
        std::function<void()> write;
        std::function<bool()> counted;
    };
    const std::vector<Case> cases{
        {"two objects dropped on the collection", [&] { return sidebar().folderRows().at(0); },
         [&] {
             dropOnFolder(model(), objectsText({ids[0], ids[1]}), folder);
         },
         [&] { return sidebar().folderRows().at(0)->row().folder.objectCount == 2; }},
        {"an object moved into the place", [&] { return sidebar().placeRows().at(0); },
         [&] { model().part<PlacesModel>().moveObjects({ids[2]}, place); },
         [&] {
             const auto& counts = model().part<PlacesModel>().placeCounts();
             // A place may have no count yet, so a missing entry is taken as not yet counted
             // instead of being read.
             const auto it = counts.find(place);
             return it != counts.end() && it->second == 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPointer<QWidget> row(c.row());
        // Grabbing a row paints it, so the picture is taken before the counter is installed, and
        // the second one only after the count has been read.
        const QImage before = row->grab().toImage();
        test::settle(80);
        auto* draws = new Draws(row);
        publishUnshown();
        // The count starts at zero with the new counter, so a single repaint during the unrelated
        // work fails here.
        EXPECT_EQ(draws->count, 0) << "the row is drawn again for work it does not show";
        c.write();
        ASSERT_TRUE(test::waitUntil(c.counted)) << "the write is counted";
        test::settle(80);
        ASSERT_FALSE(row.isNull()) << "the row was made again";
        EXPECT_EQ(c.row(), row.data());
        EXPECT_GT(draws->count, 0) << "the row is drawn with the new count";
        // A repaint alone could draw the old figure; the changed picture shows that the count
        // itself is new.
        EXPECT_NE(row->grab().toImage(), before) << "the row shows the new count";
    }
}
