/*
 * Checks the grid of cards from its arithmetic up to its behaviour under mouse and keyboard. The
 * plain tests call static functions of SortGrid and CardTile and need no window. The fixture tests
 * write objects to a library, build a model on it, show a SortView and send events to it or to the
 * grid's viewport, then read the outcome from the model's parts. Rows written behind a running
 * model count only after a reload or a new query. Work done in idle time or on timers is waited
 * for, not expected at once.
 */
#include "SortTestSupport.h"
#include "TestPaths.h"

#include "TessarinCatalog/Archive/ArchivePushLog.h"
#include "TessarinCatalog/Archive/ArchiveSync.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCore/Archive/ArchiveTokenStore.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Panels/LabelPicker.h"

#include "TessarinUI/Model/Sort/SortGridState.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Sort/CardTile.h"
#include "TessarinUI/Sort/SortGrid.h"
#include "TessarinUI/Sort/SortView.h"
#include <QAbstractButton>

#include <QMenu>

#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

using namespace tessarin;

// Columns come from the wished tile size, and the tiles then grow to use up the rest. For 1000
// wide and 176 wished, the margins leave 960; five tiles with four gaps of 14 need 936, a sixth
// does not fit, and each tile becomes (960 - 56) / 5 = 180.8.
TEST(SortGridGeometry, TilesGrowToFillTheLineAndNeverShrink) {
    struct Case {
        double width, tile;
        // A clean grid has neither margins nor gaps: 1000 / 176 gives 5 whole columns of exactly
        // 200.
        bool clean;
        int columns;
        double fitted;
    } cases[] = {
        {1000, 176, false, 5, (1000 - 40 - 4 * 14) / 5.0},
        {1000, 176, true, 5, 200},
        {420, 176, false, 2, (420 - 40 - 14) / 2.0},
        {100, 176, false, 1, 176}, // narrower than one tile: one column of the chosen size
        {1000, 300, false, 3, (1000 - 40 - 28) / 3.0},
    };
    for (const Case& c : cases) {
        const auto g = SortGrid::geometry(c.width, c.tile, c.clean, 10);
        EXPECT_EQ(g.columns, c.columns) << c.width << " " << c.tile;
        EXPECT_DOUBLE_EQ(g.tile, c.fitted) << c.width << " " << c.tile;
    }
    // Ten cards in five columns make two lines. Each is a tile of 180.8 plus 52 below it, so the
    // height is 40 + 2 * 232.8 + 14 = 519.6.
    const auto g = SortGrid::geometry(1000, 176, false, 10);
    EXPECT_EQ(g.rowCount, 2);
    EXPECT_DOUBLE_EQ(g.contentHeight, 40 + 2 * (g.tile + 52) + 14);
    // Without cards even the margins go, so the height is 0 and not 40.
    EXPECT_DOUBLE_EQ(SortGrid::geometry(1000, 176, false, 0).contentHeight, 0);
}

TEST(CardTileTexts, TheArchiveBadgeAndTheReferenceCardCaption) {
    CardTile::Input in;
    in.card.filename = "bowl.jpg";
    // The archive state is optional, and an object without one was never sent.
    EXPECT_EQ(CardTile::tooltip(in, CardTile::Part::archive), "Not in the archive");
    ArchiveSyncState state;
    state.objectID = "obj-1";
    in.archive = state;
    EXPECT_EQ(CardTile::tooltip(in, CardTile::Part::archive), "In the archive: " + state.words());
    // A part that changed since the last sync turns the badge into a button, which the tooltip
    // says at its end.
    state.changed = {ArchiveSyncPart::metadata};
    in.archive = state;
    const QString changed = CardTile::tooltip(in, CardTile::Part::archive);
    EXPECT_TRUE(changed.startsWith("In the archive: " + state.words())) << changed.toStdString();
    EXPECT_TRUE(changed.endsWith(" — click to sync")) << changed.toStdString();

    // Only a real calendar date is written out. 30 February has the form of a date but does not
    // exist, so it is shown as stored, like free text.
    const std::pair<std::optional<QString>, QString> dates[] = {{std::nullopt, "Undated sitting"},
                                                                {"2024-03-07", "7 March 2024"},
                                                                {"March 2024", "March 2024"},
                                                                {"2024-02-30", "2024-02-30"}};
    for (const auto& [stored, shown] : dates)
        EXPECT_EQ(CardTile::sittingDate(stored), shown) << stored.value_or("none").toStdString();
    EXPECT_EQ(CardTile::cardUse(0), "No objects use this card");
    EXPECT_EQ(CardTile::cardUse(1), "1 object uses this card");
    EXPECT_EQ(CardTile::cardUse(5), "5 objects use this card");

    // A reference-card photograph has no badges and no marks: its corners and caption act as its picture.
    in.referenceCard = ReferenceCardSource{"Card A", "2024-03-07", 2};
    // On an ordinary tile these two corners hold the archive and views badges. The archive state
    // set above is still there, so it is the reference card that takes the badge away, not a
    // missing state.
    EXPECT_EQ(CardTile::partAt(in, {17, 16}), CardTile::Part::picture);
    EXPECT_EQ(CardTile::partAt(in, {in.size - 16, 16}), CardTile::Part::picture);
    EXPECT_EQ(CardTile::partAt(in, {20, in.size + 30}), CardTile::Part::caption);
    EXPECT_EQ(CardTile::tooltip(in, CardTile::Part::caption), "Reference card Card A");
}

// The fragment mark grows with its count and pushes the later marks along: each mark stays itself.
TEST(CardTileMarks, APieceCountWidensItsMarkWithoutCoveringTheNext) {
    CardTile::Input in;
    in.card.isFragment = true;
    in.card.fragmentCount = 12;
    // The height of the line of marks below the picture; the grid tests click at the same offset.
    const double y = in.size + 9 + 13 + 6 + 7;
    std::vector<CardTile::Part> seen;
    // Sweeps the line in half steps and notes a part whenever it differs from the last one noted,
    // leaving out the gaps, which answer as picture. Each mark must come up once and in order; one
    // covered by its neighbour would be missing from the list.
    for (double x = 0; x < in.size; x += 0.5) {
        const CardTile::Part part = CardTile::partAt(in, {x, y});
        if (part != CardTile::Part::picture && (seen.empty() || seen.back() != part))
            seen.push_back(part);
    }
    using P = CardTile::Part;
    EXPECT_EQ(seen, (std::vector<P>{P::scale, P::fragment, P::notes, P::pick, P::reject, P::label}));
    // Marks without a count start at 9 and follow 20 apart, so the fragment mark starts at 29.
    // This point is 45, which is 16 into it and over the count, not the symbol.
    EXPECT_EQ(CardTile::partAt(in, {9 + 20 + 12 + 4, y}), P::fragment) << "the count belongs to its mark";
}

// Adds the view to the sorting fixture. A test first fills the library, then calls makeModel() and
// then show(), since the view is built on the finished model.
class SortGridTest : public SortTest {
protected:
    void show(int width = 820, int height = 600) {
        view = std::make_unique<SortView>(*model, ViewEnv{});
        view->resize(width, height);
        view->show();
        // Lets the pending show and layout events run, so that cell positions can be asked for
        // right after.
        QCoreApplication::processEvents();
    }
    // The grid of 200 objects scrolled down a long way; where it stands.
    int scrolledGrid() {
        addObjects(200);
        makeModel();
        show();
        view->grid()->scrollToOffset(1234);
        // Reads the position back, so that tests compare with where the grid really stands and not
        // with the number asked for.
        return view->grid()->scrollOffset();
    }
    void clickCard(int index, Qt::KeyboardModifiers mods = Qt::NoModifier, bool twice = false) {
        SortGrid* grid = view->grid();
        // Cell rectangles are in the coordinates of the whole content, mouse events in those of
        // the viewport, hence the scroll offset taken off. 40 in from the corner lies on the
        // picture, clear of the badge at (17, 16).
        const QPointF at = grid->cellRect(index).topLeft() + QPointF(40, 40 - grid->scrollOffset());
        QMouseEvent pressEvent(twice ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, at,
                               grid->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, mods);
        QCoreApplication::sendEvent(grid->viewport(), &pressEvent);
        QMouseEvent release(QEvent::MouseButtonRelease, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, mods);
        QCoreApplication::sendEvent(grid->viewport(), &release);
    }
    // Belongs to the derived fixture and is therefore destroyed before the model of the base, to
    // which the view refers.
    std::unique_ptr<SortView> view;
};

TEST_F(SortGridTest, EmptyStatesTellAFreshLibraryFromAnEmptySearch) {
    makeModel();
    show();
    EXPECT_TRUE(view->showsEmptyState());
    EXPECT_EQ(view->emptyTitle(), "No objects yet");
    EXPECT_EQ(view->emptyLine(), "Import photographs, or capture them.");
    // Written behind the running model; the query set next makes it look at the library again. One
    // object exists now, so the empty grid is the search's doing and gets the other title.
    addObject("a.jpg");
    CardQuery query;
    query.search = "nothing like it";
    model->part<SortModel>().setQuery(query);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->emptyTitle(), "Nothing matches");
    model->part<SortModel>().setQuery(CardQuery());
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->showsEmptyState());
}

TEST_F(SortGridTest, ClicksSelectAndADoubleClickOpens) {
    addObjects(6); // newest first by id: row i holds object 6 - i
    // Gives each object a day of its own, so the order does not hang on objects added within the
    // same second.
    for (int i = 1; i <= 6; ++i)
        sql("UPDATE objects SET created_at = ? WHERE id = ?",
            {QStringLiteral("2024-01-0%1 00:00:00").arg(i), i});
    makeModel();
    show();
    // The click tests rely on this width giving four columns: rows 0 to 3 are on the first line, 4
    // and 5 on the second.
    EXPECT_EQ(model->part<SortState>().gridColumns(), 4);
    clickCard(1);
    EXPECT_EQ(model->part<SortModel>().grid().selection, (std::set<qint64>{5}));
    // Shift selects from the card clicked before to this one, rows 1 to 4, which hold objects 5,
    // 4, 3 and 2.
    clickCard(4, Qt::ShiftModifier);
    EXPECT_EQ(model->part<SortModel>().grid().selection, (std::set<qint64>{5, 4, 3, 2}));
    clickCard(0, Qt::ControlModifier);
    EXPECT_EQ(model->part<SortModel>().grid().selection, (std::set<qint64>{6, 5, 4, 3, 2}));
    // The same click again takes object 6 out and leaves the others selected.
    clickCard(0, Qt::ControlModifier);
    EXPECT_EQ(model->part<SortModel>().grid().selection, (std::set<qint64>{5, 4, 3, 2}));
    clickCard(5, Qt::NoModifier, true);
    EXPECT_EQ(model->part<SortModel>().grid().openObject, 1);
    EXPECT_EQ(model->part<WindowState>().step(), Step::edit);
}

// The view and a page on each side of it hold pictures, made ahead in idle time so that scrolling
// finds them ready; however far the grid scrolls, no more are held.
TEST_F(SortGridTest, CellsInAndAroundViewHoldPicturesAndTheArrowsScroll) {
    addObjects(400);
    for (int i = 1; i <= 3; ++i)
        giveThumbnail(i, Qt::darkYellow);
    // The other 397 cards share one picture path, so every card has a thumbnail to load without
    // hundreds of files being written.
    sql("INSERT INTO derivatives (object_id, kind, path) SELECT id, 'thumb', 'derivatives/uid1_thumb.jpg' "
        "FROM objects WHERE id > 3");
    makeModel();
    show();
    SortGrid* grid = view->grid();
    // Paints at once instead of queueing the paint, so the visible cells have asked for their
    // pictures before they are counted.
    grid->viewport()->repaint();
    // The range is half open: `last` is one past the last visible card, and the difference is the
    // number of cards in view.
    const auto [first, last] = grid->visibleRange();
    EXPECT_EQ(first, 0);
    const size_t page = size_t(last - first);
    // The painted view holds its own cells; idle time may already have begun on the page below.
    EXPECT_GE(grid->picturesHeld(), page);
    // At the top there is no page above, so the view and the page below are the most that may be
    // held.
    EXPECT_LE(grid->picturesHeld(), 2 * page);
    EXPECT_TRUE(eventually([&] { return grid->picturesHeld() == 2 * page; })) << "the page below made ahead";

    // Halfway down the view cuts across a line at its top and bottom, so it and each page beside it
    // are a line longer.
    grid->scrollToOffset(grid->verticalScrollBar()->maximum() / 2);
    grid->viewport()->repaint();
    const size_t row = size_t(model->part<SortState>().gridColumns());
    const auto [midFirst, midLast] = grid->visibleRange();
    const size_t midPage = size_t(midLast - midFirst);
    EXPECT_LE(midPage, page + row);
    EXPECT_TRUE(eventually([&] { return grid->picturesHeld() == 3 * midPage; })) << "a page on each side";
    // The count was reached already; this gives the idle work time to run on, so that pictures
    // made beyond the limit would show.
    QTest::qWait(50);
    EXPECT_EQ(grid->picturesHeld(), 3 * midPage) << "nothing past them is made";

    grid->scrollToOffset(grid->verticalScrollBar()->maximum());
    grid->viewport()->repaint();
    const auto [endFirst, endLast] = grid->visibleRange();
    EXPECT_EQ(endLast, 400);
    // At the end there is no page below, so at most two pages may stay and the pictures around the
    // middle must have been let go.
    EXPECT_TRUE(eventually([&] { return grid->picturesHeld() <= 2 * size_t(endLast - endFirst); }));

    // The keyboard brings the moved-to card into view.
    grid->scrollToOffset(0);
    // The arrow keys move on from the selected card, so the walk needs a first one.
    model->part<SortModel>().setSelection({model->part<SortModel>().grid().rows.front().id()});
    for (int i = 0; i < 30; ++i) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        // Sent to the view, not the grid: the view is what handles the keys.
        QCoreApplication::sendEvent(view.get(), &down);
    }
    ASSERT_TRUE(eventually([&]() { return grid->scrollOffset() > 0; }));
    const qint64 selected = *model->part<SortModel>().grid().selection.begin();
    int index = 0;
    // Finds the row of the card the keys ended on. The loop has no end of its own and counts on
    // the selected card being among the rows.
    while (model->part<SortModel>().grid().rows[size_t(index)].id() != selected)
        ++index;
    const QRectF cell = grid->cellRect(index);
    // Both sides are in content coordinates; the whole cell must lie within the viewport, not just
    // a part of it.
    EXPECT_GE(cell.top(), grid->scrollOffset());
    EXPECT_LE(cell.bottom(), grid->scrollOffset() + grid->viewport()->height());
}

TEST_F(SortGridTest, LeavingAndComingBackLandsOnTheSameCard) {
    const int before = scrolledGrid();
    SortGrid* grid = view->grid();
    view->hide();
    // Hiding the view is what stores the card to return to.
    ASSERT_TRUE(model->part<SortState>().sortReturn);
    // Moves the grid away while it is hidden, so the old position can only come back through the
    // kept card.
    grid->scrollToOffset(0);
    view->show();
    EXPECT_TRUE(eventually([&] { return grid->scrollOffset() == before; }));
    // The kept card is used up by the return, so it cannot move the grid a second time.
    EXPECT_FALSE(model->part<SortState>().sortReturn);
}

// The card kept for coming back is landed on while the grid settles, and only then: a sweep that
// scrolls the grid as a program does, with the layouts its selection brings, is not pulled back, and
// a kept card that was gone and comes back makes the grid jump nowhere.
TEST_F(SortGridTest, TheKeptCardIsLandedOnOnlyWhileTheGridComesBack) {
    const int before = scrolledGrid();
    SortGrid* grid = view->grid();
    view->hide();
    view->show();
    ASSERT_TRUE(eventually([&] { return grid->scrollOffset() == before; }));
    QTest::qWait(400); // past the last correction

    const auto& rows = model->part<SortModel>().grid().rows;
    for (const int step : {200, 400, 600}) {
        grid->verticalScrollBar()->setValue(before + step);
        // Selects another card on each pass, rows 20, 40 and 60, because it is the layout
        // following a selection that could pull the grid back.
        model->part<SortModel>().setSelection({rows[size_t(step / 10)].id()});
        QTest::qWait(50);
        EXPECT_EQ(grid->scrollOffset(), before + step) << "the sweep keeps its place";
    }

    // The card at the top goes while the grid is away, and comes back after the return.
    grid->scrollToOffset(before);
    view->hide();
    ASSERT_TRUE(model->part<SortState>().sortReturn);
    // Copied now, since the return below may clear the stored card while its id is still needed to
    // bring the object back.
    const qint64 kept = model->part<SortState>().sortReturn->id;
    sql("UPDATE objects SET deleted_at = datetime('now') WHERE id = ?", {kept});
    model->part<SortModel>().reload();
    ASSERT_TRUE(model->part<SortModel>().reloaded());
    view->show();
    grid->scrollToOffset(0);
    // Outlasts the time in which the grid still corrects its position. Only a card that comes back
    // after that tests the rule.
    QTest::qWait(400);
    sql("UPDATE objects SET deleted_at = NULL WHERE id = ?", {kept});
    model->part<SortModel>().reload();
    ASSERT_TRUE(model->part<SortModel>().reloaded());
    QTest::qWait(50);
    EXPECT_EQ(grid->scrollOffset(), 0) << "the card that came back does not pull the grid to it";
}

TEST_F(SortGridTest, SavesAPictureOfTheGrid) {
    const QColor colors[] = {QColor("#B5533C"), QColor("#3C6EB5"), QColor("#5E8C4A"), QColor("#C9A227"),
                             QColor("#7A4E9A"), QColor("#2F2F2F"), QColor("#D98E5F"), QColor("#4AA3A2")};
    for (int i = 0; i < 8; ++i) {
        const qint64 id = addObject(QStringLiteral("find-%1.jpg").arg(i + 1, 3, 10, QChar('0')));
        // Alternates upright and wide pictures, so the saved image shows both shapes in their
        // square stages.
        giveThumbnail(id, colors[i], i % 2 ? QSize(480, 640) : QSize(640, 480));
    }
    // The fixed ids rely on the objects being numbered from 1 in the order they were added.
    sql("UPDATE objects SET rating = 3, flag = 'pick', color_label = 'red' WHERE id = 1");
    sql("UPDATE objects SET rating = 1, flag = 'reject' WHERE id = 2");
    sql("UPDATE objects SET is_fragment = 1, color_label = 'blue' WHERE id IN (3, 4)");
    makeModel();
    model->part<SortModel>().setSelection({5, 6});
    show(820, 640);
    const QString path = test::outputDir("screens") + "/sort-grid.png";
    QImage shot = view->grid()->snapshot(820);
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(path));
    EXPECT_EQ(shot.width(), 820);
    // A picture was drawn: the first card's stage is not all one colour.
    const QRect first = view->grid()->cellRect(0).toRect().adjusted(20, 20, -20, -80);
    // The rectangle ends 80 above the bottom of the cell, more than the 52 below the tile, so the
    // caption's text cannot pass for a picture.
    const QColor corner = shot.pixelColor(first.topLeft());
    bool varied = false;
    // Looks at every seventh pixel each way and stops at the first that differs from the corner.
    for (int y = first.top(); y < first.bottom() && !varied; y += 7)
        for (int x = first.left(); x < first.right() && !varied; x += 7)
            varied = shot.pixelColor(x, y) != corner;
    EXPECT_TRUE(varied);
}

TEST_F(SortGridTest, TheLabelDotAndTheFileNameActOnTheirOwn) {
    const qint64 a = addObject("a.jpg");
    const qint64 b = addObject("b.jpg");
    makeModel();
    model->part<SortModel>().setSelection({a});
    show();
    SortGrid* grid = view->grid();
    // Clicks must go to b, the card that is not selected; its row is looked up because the order
    // of the two is not fixed here.
    const int index = model->part<SortModel>().grid().rows.front().id() == b ? 0 : 1;
    const double tile = grid->layout().tile;
    auto clickAt = [&](QPointF inTile, bool twice) {
        // No scroll offset is taken off, as two cards fill a single line and the grid stays at the
        // top.
        const QPointF at = grid->cellRect(index).topLeft() + inTile;
        QMouseEvent event(twice ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, at,
                          grid->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid->viewport(), &event);
    };
    // The dot is the sixth mark of the caption.
    clickAt(QPointF(9 + 5 * 20 + 6, tile + 9 + 13 + 6 + 7), false);
    EXPECT_EQ(model->part<SortModel>().grid().selection, (std::set<qint64>{a})); // the click did not select b
    // The picker is found by its object name. The cast gives null both when there is none and when
    // the frame is something else, and the next line catches either.
    auto* picker = dynamic_cast<LabelPicker*>(grid->findChild<QFrame*>(QStringLiteral("labelPicker")));
    ASSERT_TRUE(picker);
    picker->entries()[2]->click(); // red, yellow, green, blue, none
    EXPECT_EQ(model->part<SortModel>().grid().selection,
              (std::set<qint64>{b})); // the labelled card became the selection
    EXPECT_EQ(model->part<SortModel>().cardIndex().at(b).colorLabel, ColorLabel::green);
    // The first card was selected when the picker opened, yet the label went to the card whose dot
    // was clicked.
    EXPECT_FALSE(model->part<SortModel>().cardIndex().at(a).colorLabel);

    // The same card, but on the line of the file name: a double click there asks for a new name
    // instead of opening the object.
    clickAt(QPointF(20, tile + 9 + 6), true);
    const auto& prompt = model->part<WindowState>().namePrompt();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(std::get<NamePrompts::RenameObject>(*prompt).id, b);
}

// The tile hears what the model knows of each card: its archive state, its likeness words and whether it
// is a reference-card photograph; the views and archive badges act, the scale mark only with a scale.
TEST_F(SortGridTest, TilesShowTheModelsStatesAndTheirBadgesAct) {
    const qint64 a = addObject("a.jpg");
    const qint64 b = addObject("b.jpg");
    const qint64 c = addObject("c.jpg");
    const qint64 d = addObject("d.jpg");
    // Makes d a further view of c, which gives c the only views badge with something to show.
    sql("UPDATE objects SET view_of = ? WHERE id = ?", {c, d});
    makeModel();
    // An empty store in memory means that nobody is signed in, so a sync that really starts can be
    // told by its request for a sign-in.
    model->part<ArchiveModel>().setTokenStore(std::make_shared<MemoryArchiveTokenStore>());
    for (qint64 id : {a, b}) {
        // Both objects are recorded as sent and fully in step. The title of b has to change after
        // this; set earlier, it would count as synced.
        logArchivePush(*library, id, "obj-" + QString::number(id), "sha", true);
        recordArchiveSync(*library, id, {allArchiveSyncParts().begin(), allArchiveSyncParts().end()},
                          std::nullopt, std::nullopt, std::nullopt);
    }
    setMetadata(library->catalog(), b, "title", "changed here");
    model->part<ArchiveModel>().loadArchiveStatesNow();
    show();
    QCoreApplication::processEvents();
    SortGrid* grid = view->grid();
    // Looks the row up on each call, because the sort by appearance at the end may reorder the
    // cards.
    auto indexOf = [&](qint64 id) {
        const auto& rows = model->part<SortModel>().grid().rows;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].id() == id)
                return int(i);
        return -1;
    };
    auto clickAt = [&](qint64 id, QPointF inTile) {
        const QPointF at = grid->cellRect(indexOf(id)).topLeft() + inTile - QPointF(0, grid->scrollOffset());
        QMouseEvent event(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid->viewport(), &event);
    };
    const CardTile::Input inStep = grid->tileInput(indexOf(a));
    ASSERT_TRUE(inStep.archive);
    EXPECT_TRUE(inStep.archive->changed.empty());
    const CardTile::Input changed = grid->tileInput(indexOf(b));
    ASSERT_TRUE(changed.archive);
    EXPECT_TRUE(CardTile::tooltip(changed, CardTile::Part::archive).endsWith(" — click to sync"));
    EXPECT_FALSE(grid->tileInput(indexOf(c)).archive) << "never sent";

    const QPointF archiveBadge(17, 16);
    clickAt(a, archiveBadge);
    EXPECT_FALSE(model->part<NoticeModel>().failure()) << "an object in step has nothing to sync";
    clickAt(b, archiveBadge);
    // The failure is the proof that the click reached the sync; the click on a before it left
    // none.
    ASSERT_TRUE(model->part<NoticeModel>().failure()) << "the sync ran, and asks for a sign-in";
    EXPECT_TRUE(model->part<NoticeModel>().failure()->startsWith("Not signed in"));
    EXPECT_TRUE(model->part<SortModel>().grid().selection.empty()) << "a badge click selects nothing";

    const double tile = grid->layout().tile;
    clickAt(c, QPointF(tile - 16, 16));
    EXPECT_EQ(model->part<SortModel>().sortView().openAnglesID, c) << "the views badge shows the angles";
    // Closes the angles again, so the next check sees only what the click on a does.
    model->part<SortModel>().showAngles(std::nullopt);
    clickAt(a, QPointF(tile - 16, 16));
    EXPECT_FALSE(model->part<SortModel>().sortView().openAnglesID) << "photographed once: nothing to show";

    clickAt(a, QPointF(9 + 6, tile + 9 + 13 + 6 + 7));
    EXPECT_FALSE(model->part<SortModel>().sortView().badgeSheet) << "no scale, no measurements sheet";

    model->part<SortModel>().sortByAppearance(a);
    // Compares with the model's own words, so the test does not fix what they say, only that the
    // tile shows them.
    for (qint64 id : {a, b, c})
        EXPECT_EQ(grid->tileInput(indexOf(id)).similarityNote, model->part<SortModel>().similarityNote(id));
}

// Hovering a piece's picture lights nothing; its fragment mark lights every piece of its group.
TEST_F(SortGridTest, OnlyTheFragmentMarkLightsTheOtherPieces) {
    const qint64 a = addObject("a.jpg");
    const qint64 b = addObject("b.jpg");
    // The group is written before the pieces, which refer to it by its id.
    sql("INSERT INTO fragment_groups (id, name, display) VALUES (7, NULL, 'pieces')");
    for (qint64 id : {a, b})
        sql("UPDATE objects SET fragment_group = 7, is_fragment = 1 WHERE id = ?", {id});
    makeModel();
    show();
    SortGrid* grid = view->grid();
    const double tile = grid->layout().tile;
    auto hover = [&](QPointF inTile) {
        // Either piece may be in row 0; both belong to group 7, so the order does not matter.
        const QPointF at = grid->cellRect(0).topLeft() + inTile;
        QMouseEvent move(QEvent::MouseMove, at, grid->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(grid->viewport(), &move);
    };
    hover(QPointF(tile / 2, tile / 2));
    EXPECT_FALSE(model->part<SortState>().hoveredGroup()) << "the picture lights nothing";
    // The second mark starts at 9 + 20 = 29; 6 further in is a point on it.
    hover(QPointF(9 + 20 + 6, tile + 9 + 13 + 6 + 7));
    EXPECT_EQ(model->part<SortState>().hoveredGroup(), 7) << "the fragment mark lights the group";
    // The pointer is over card 0, so card 1 is lit through the group they share.
    EXPECT_TRUE(grid->tileInput(1).lit);
    // Going back to the picture must put the light out, not just fail to turn it on.
    hover(QPointF(tile / 2, tile / 2));
    EXPECT_FALSE(model->part<SortState>().hoveredGroup());
}
