/*
 * Covers the list form of the sort view, from the text of single cells up to clicks and keys on
 * the live widget. The first tests call the row's static helpers with plain values and need no
 * model. The rest share a fixture with two single objects and a group of two pieces, so that four
 * cards make three rows and any mix-up between cards and rows shows. Clicks are aimed at points
 * worked out from the row pitch and the column layout, and results are read from the sort model.
 * Notes are read in the background after a row is painted, so tests that need them wait.
 */
#include "SortStepTestSupport.h"
#include "TestPaths.h"

#include "TessarinCatalog/Archive/ArchivePushLog.h"
#include "TessarinCatalog/Archive/ArchiveSync.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCore/Archive/ArchiveTokenStore.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Sort/GridRow.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Sort/SortList.h"
#include "TessarinUI/Sort/SortListRow.h"
#include "TessarinUI/Window/ModelAssembly.h"

#include <QScrollBar>

using namespace tessarin;

TEST(SortListRowTexts, DatesSizesRatingsAndNotes) {
    // Accepts a T or a space between date and time. Text that is not a date is cut to its first
    // ten characters, so "last tuesday at noon" becomes "last tuesd"; month 13 is no date either
    // and its ten characters come back unchanged.
    EXPECT_EQ(SortListRow::added("2024-03-05T10:22:00Z"), "5 Mar 2024");
    EXPECT_EQ(SortListRow::added("2024-12-31 23:59:59"), "31 Dec 2024");
    EXPECT_EQ(SortListRow::added("last tuesday at noon"), "last tuesd");
    EXPECT_EQ(SortListRow::added("2024-13-40"), "2024-13-40");

    // Follows one row through its states. A card that is not metric says so at once, a metric one
    // stays blank until its size has been read, and only then may it say that there is no scale.
    SortListRow::Input in;
    EXPECT_EQ(SortListRow::sizeText(in), "No scale") << "no scale at once";
    in.card.isMetric = true;
    EXPECT_EQ(SortListRow::sizeText(in), "") << "not read yet";
    in.sizeRead = true;
    EXPECT_EQ(SortListRow::sizeText(in), "No scale");
    // The second value is printed first and both are rounded to one decimal: 56.78 and 12.34 give
    // 12.3 × 56.8.
    in.size = ObjectSizeMm{56.78, 12.34};
    EXPECT_EQ(SortListRow::sizeText(in), "12.3 × 56.8 mm");

    EXPECT_EQ(SortListRow::ratingText(0), "–");
    EXPECT_EQ(SortListRow::ratingText(3), "★★★");
    // Line breaks within a note become spaces, so that each row keeps to a single line.
    EXPECT_EQ(SortListRow::notesLine({"first\nline", "second"}), "first line · second");
}

TEST(SortListRowTexts, MarksInTheirOrderWithTheirHelp) {
    ObjectCard card;
    EXPECT_TRUE(SortListRow::marks(card).empty()) << "the colour label alone, which has no entry";
    card.flag = Flag::reject;
    card.hasCullingNote = true;
    card.isFragment = true;
    card.fragmentCount = 4;
    // viewCount leaves out the object's own picture, so a count of 1 reads as 2 pictures.
    card.viewCount = 1;
    QStringList helps;
    for (const auto& mark : SortListRow::marks(card))
        helps << mark.help;
    EXPECT_EQ(helps, (QStringList{"Reject", "1 notes", "One of 4 pieces", "2 pictures of this object"}));
}

TEST(SortListRowLayout, CellsKeepTheirWidthsAndNameAndNotesShareTheRest) {
    const auto c = SortListRow::columns(1200);
    EXPECT_DOUBLE_EQ(c.check, 20);
    // The name starts at 104, after the margin and the cells before it. At the other end the
    // archive cell starts at 1120, which leaves 60 for the cell and 20 for the margin in a width
    // of 1200.
    EXPECT_DOUBLE_EQ(c.name, 20 + 30 + 54);
    EXPECT_DOUBLE_EQ(c.nameWidth, c.notesWidth);
    EXPECT_DOUBLE_EQ(c.added - c.size, 130);
    EXPECT_DOUBLE_EQ(c.archive + 60 + 20, 1200);
}

class SortListTest : public SortStepTest {
protected:
    qint64 a = 0, b = 0, c = 0, d = 0;
    void SetUp() override {
        a = addObject("a.jpg");
        b = addObject("b.jpg");
        c = addObject("c.jpg");
        d = addObject("d.jpg");
        // Group 7 replaces its pieces in the grid, so c and d share one row. All the rows are
        // written before the model is made, and the list is chosen before the view is shown.
        sql("INSERT INTO fragment_groups (id, name, display) VALUES (7, NULL, 'replace')");
        for (qint64 id : {c, d})
            sql("UPDATE objects SET fragment_group = 7, is_fragment = 1 WHERE id = ?", {id});
        sql("UPDATE objects SET rating = 3 WHERE id = ?", {a});
        model = makeAppModel(library, defaults);
        model->part<SidebarModel>().setSortAsList(true);
        show();
    }
    SortList* list() { return view->list(); }
    // Turns a row index into a point in the viewport: the row's top, 26 further down, less what
    // has been scrolled away. The x is passed on unchanged and decides which cell is hit.
    QPointF rowPoint(int index, double x) {
        return QPointF(x, index * SortList::pitch + 26 - list()->scrollOffset());
    }
    // Finds a row by id, or gives -1. Object rows go by the object's id and group rows by the
    // negated group id, so group 7 is looked up as -7.
    int indexOf(qint64 rowId) {
        const auto& rows = sort().grid().rows;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].id() == rowId)
                return int(i);
        return -1;
    }
};

TEST_F(SortListTest, ObjectRowsAndAGroupRowInGridOrder) {
    ASSERT_TRUE(view->showsList());
    const auto& rows = sort().grid().rows;
    ASSERT_EQ(rows.size(), 3u) << "two objects and the group standing for its two pieces";
    const int group = indexOf(-7);
    ASSERT_GE(group, 0);
    const GridRow& row = rows[size_t(group)];
    EXPECT_EQ(row.group()->members.size(), 2u);
    click(list()->viewport(), rowPoint(group, 300));
    EXPECT_EQ(sort().grid().openGroupID, 7) << "a click opens the group";
    EXPECT_TRUE(sort().grid().selection.empty()) << "a group row is never selected";
}

TEST_F(SortListTest, ClicksSelectTheRowAndTheCheckBoxExtends) {
    const int first = indexOf(a), second = indexOf(b);
    click(list()->viewport(), rowPoint(first, 300));
    EXPECT_EQ(sort().grid().selection, (std::set<qint64>{a}));
    click(list()->viewport(), rowPoint(second, 300));
    EXPECT_EQ(sort().grid().selection, (std::set<qint64>{b}));
    // This x falls inside the check box, where a plain click toggles one row and keeps the others.
    // The clicks at 300 replace the selection unless Control is held.
    click(list()->viewport(), rowPoint(first, SortListRow::inset + 10));
    EXPECT_EQ(sort().grid().selection, (std::set<qint64>{a, b})) << "the check box adds";
    click(list()->viewport(), rowPoint(first, SortListRow::inset + 10));
    EXPECT_EQ(sort().grid().selection, (std::set<qint64>{b})) << "and takes away";
    click(list()->viewport(), rowPoint(first, 300), Qt::ControlModifier);
    EXPECT_EQ(sort().grid().selection, (std::set<qint64>{a, b}));
}

TEST_F(SortListTest, TheSelectAllBoxCountsTheCardsNotTheRows) {
    EXPECT_EQ(list()->allBox(), SortList::AllBox::none);
    EXPECT_EQ(list()->allBoxTooltip(), "Check all 4");
    // An id with no card can stay in the selection, so the box has to count the selected cards and
    // not the size of the set.
    sort().setSelection({999});
    EXPECT_EQ(list()->allBox(), SortList::AllBox::none) << "ids that are not cards do not count";
    sort().setSelection({999, a});
    EXPECT_EQ(list()->allBox(), SortList::AllBox::some);
    // From a partial selection the box adds what is missing: all four cards join and 999 stays.
    list()->toggleAll();
    EXPECT_EQ(sort().grid().selection, (std::set<qint64>{999, a, b, c, d}))
        << "the group's pieces are selected too";
    EXPECT_EQ(list()->allBox(), SortList::AllBox::all);
    EXPECT_EQ(list()->allBoxTooltip(), "Uncheck all");
    // Takes away only the ids of the cards, which is why 999 is still there afterwards.
    list()->toggleAll();
    EXPECT_EQ(sort().grid().selection, (std::set<qint64>{999}));
}

TEST_F(SortListTest, ShowingTheListSetsOneColumnAndReadsRowsOnlyWhenShown) {
    // In list form the grid has one column, so Up and Down move by a single row.
    EXPECT_EQ(model->part<SortState>().gridColumns(), 1);
    sql("INSERT INTO object_notes (object_id, text, x, y) VALUES (?, 'Rim sherd\nburnt', 0.5, 0.5)", {a});
    sql("UPDATE objects SET note = 'keep' WHERE id = ?", {a});
    sort().reload();
    settle();
    // Repainting at once is what makes the list ask for the notes of its visible rows; they arrive
    // later.
    list()->viewport()->repaint();
    // Read off the window's thread for the rows painted, then painted again.
    ASSERT_TRUE(eventually([&] { return !list()->input(indexOf(a)).notes.empty(); }));
    const auto in = list()->input(indexOf(a));
    // The object's own note comes before the pinned one. The line break is kept here and only
    // flattened when the text for the cell is made.
    EXPECT_EQ(in.notes, (std::vector<QString>{"keep", "Rim sherd\nburnt"}));
    EXPECT_EQ(in.card.rating, 3);
    EXPECT_LE(list()->rowsHeld(), 3u);
}

// The arrow keys walk the rows and the list follows them, even though the hidden grid hears the same
// target; a target set again to the row it already names moves nothing.
TEST_F(SortListTest, TheArrowKeysScrollTheListToTheMovedToRow) {
    // Enough rows to overflow the viewport, without which there would be nothing to scroll.
    addObjects(300);
    sort().reload();
    settle();
    ASSERT_GT(list()->verticalScrollBar()->maximum(), 0);
    // Starts at row 0, so forty presses of Down must end at row 40.
    sort().setSelection({sort().grid().rows.front().id()});
    for (int i = 0; i < 40; ++i) {
        QKeyEvent down = press(Qt::Key_Down);
        QCoreApplication::sendEvent(view.get(), &down);
    }
    ASSERT_TRUE(eventually([&] { return list()->scrollOffset() > 0; }));
    const int row = indexOf(*sort().grid().selection.begin());
    EXPECT_EQ(row, 40);
    // The whole row has to be in view: its top not above the scroll offset and its bottom not
    // below the viewport.
    EXPECT_GE(row * SortList::pitch, list()->scrollOffset());
    EXPECT_LE(row * SortList::pitch + SortListRow::height,
              list()->scrollOffset() + list()->viewport()->height());

    const qint64 target = sort().grid().rows[250].id();
    model->part<SortState>().setScrollTarget(target);
    // Scrolling happens later, hence the wait. The offset may stop up to 640 short of the top of
    // row 250.
    ASSERT_TRUE(eventually([&] { return list()->scrollOffset() >= int(250 * SortList::pitch) - 640; }));
    // Scrolls away by hand and then names the same target again. The two rounds of events give a
    // delayed scroll the chance to run, so an offset still at 0 means that none was started.
    list()->scrollToOffset(0);
    model->part<SortState>().setScrollTarget(target);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(list()->scrollOffset(), 0);
}

// The archive cell, the views mark and the notes cell act on their own and never select the row.
TEST_F(SortListTest, TheArchiveCellTheViewsMarkAndTheNotesCellActWithoutSelecting) {
    // Inside this test the id hides the fixture's view member; list() still reaches the widget.
    const qint64 view = addObject("a-side.jpg");
    const qint64 unsent = addObject("e.jpg");
    sql("UPDATE objects SET view_of = ? WHERE id = ?", {a, view});
    sql("INSERT INTO object_notes (object_id, text, x, y) VALUES (?, 'Rim sherd', 0.5, 0.5)", {b});
    // A new store with no token in it, so a sync that does start ends by asking for a sign-in.
    model->part<ArchiveModel>().setTokenStore(std::make_shared<MemoryArchiveTokenStore>());
    // Records a and b as sent and in step with the archive. The object added last gets no record,
    // which gives the tooltip its "Not in the archive" case.
    for (qint64 id : {a, b}) {
        logArchivePush(*library, id, "obj-" + QString::number(id), "sha", false);
        recordArchiveSync(*library, id, {allArchiveSyncParts().begin(), allArchiveSyncParts().end()},
                          std::nullopt, std::nullopt, std::nullopt);
    }
    // Must come after the sync is recorded: it is the later change of title that puts b out of
    // step while a stays in step.
    setMetadata(library->catalog(), b, "title", "changed here");
    model->part<ArchiveModel>().loadArchiveStatesNow();
    sort().reload();
    settle();
    // Begins with nothing selected, so the empty selection at the end shows that none of the
    // clicks in between selected a row.
    sort().setSelection({});
    const SortListRow::Columns columns = SortListRow::columns(list()->viewport()->width());
    const double archiveX = columns.archive + 10;

    EXPECT_EQ(SortListRow::tooltip(list()->input(indexOf(a)), list()->viewport()->width(), {archiveX, 26}),
              "In the archive: " + model->part<ArchiveModel>().archiveStates().at(a).words());
    EXPECT_EQ(
        SortListRow::tooltip(list()->input(indexOf(unsent)), list()->viewport()->width(), {archiveX, 26}),
        "Not in the archive");

    // The row in step is clicked first, because the click on b leaves a failure behind that would
    // spoil this check.
    click(list()->viewport(), rowPoint(indexOf(a), archiveX));
    EXPECT_FALSE(model->part<NoticeModel>().failure()) << "in step: nothing to sync";
    click(list()->viewport(), rowPoint(indexOf(b), archiveX));
    ASSERT_TRUE(model->part<NoticeModel>().failure()) << "changed: the sync ran and asks for a sign-in";
    EXPECT_TRUE(model->part<NoticeModel>().failure()->startsWith("Not signed in"));

    // a's marks: the colour label, then the views mark.
    click(list()->viewport(), rowPoint(indexOf(a), columns.marks + 20 + 6));
    EXPECT_EQ(sort().sortView().openAnglesID, a);

    // The notes are read off the window's thread once the row is painted.
    ASSERT_TRUE(eventually([&] { return !list()->input(indexOf(b)).notes.empty(); }));
    click(list()->viewport(), rowPoint(indexOf(b), columns.notes + 10));
    ASSERT_TRUE(sort().sortView().badgeSheet) << "the notes cell shows the notes";
    EXPECT_TRUE(sort().grid().selection.empty());
}
