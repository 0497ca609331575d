#include "SortStepTestSupport.h"
#include "TestPaths.h"

#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Sort/GridRow.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Sort/SortList.h"
#include "TessarinUI/Sort/SortListRow.h"
#include "TessarinUI/Window/ModelAssembly.h"

#include <QScrollBar>

using namespace tessarin;

TEST(SortListRowTexts, DatesSizesRatingsAndNotes) {
    EXPECT_EQ(SortListRow::added("2024-03-05T10:22:00Z"), "5 Mar 2024");
    EXPECT_EQ(SortListRow::added("2024-12-31 23:59:59"), "31 Dec 2024");
    EXPECT_EQ(SortListRow::added("last tuesday at noon"), "last tuesd");
    EXPECT_EQ(SortListRow::added("2024-13-40"), "2024-13-40");

    SortListRow::Input in;
    EXPECT_EQ(SortListRow::sizeText(in), "No scale") << "no scale at once";
    in.card.isMetric = true;
    EXPECT_EQ(SortListRow::sizeText(in), "") << "not read yet";
    in.sizeRead = true;
    EXPECT_EQ(SortListRow::sizeText(in), "No scale");
    in.size = ObjectSizeMm{56.78, 12.34};
    EXPECT_EQ(SortListRow::sizeText(in), "12.3 × 56.8 mm");

    EXPECT_EQ(SortListRow::ratingText(0), "–");
    EXPECT_EQ(SortListRow::ratingText(3), "★★★");
    EXPECT_EQ(SortListRow::notesLine({"first\nline", "second"}), "first line · second");
}

TEST(SortListRowTexts, MarksInTheirOrderWithTheirHelp) {
    ObjectCard card;
    EXPECT_TRUE(SortListRow::marks(card).empty()) << "the colour label alone, which has no entry";
    card.flag = Flag::reject;
    card.hasCullingNote = true;
    card.isFragment = true;
    card.fragmentCount = 4;
    card.viewCount = 1;
    QStringList helps;
    for (const auto& mark : SortListRow::marks(card))
        helps << mark.help;
    EXPECT_EQ(helps, (QStringList{"Reject", "1 notes", "One of 4 pieces", "2 pictures of this object"}));
}

TEST(SortListRowLayout, CellsKeepTheirWidthsAndNameAndNotesShareTheRest) {
    const auto c = SortListRow::columns(1200);
    EXPECT_DOUBLE_EQ(c.check, 20);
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
        sql("INSERT INTO fragment_groups (id, name, display) VALUES (7, NULL, 'replace')");
        for (qint64 id : {c, d})
            sql("UPDATE objects SET fragment_group = 7, is_fragment = 1 WHERE id = ?", {id});
        sql("UPDATE objects SET rating = 3 WHERE id = ?", {a});
        model = makeAppModel(library, defaults);
        model->part<SidebarModel>().setSortAsList(true);
        show();
    }
    SortList* list() { return view->list(); }
    QPointF rowPoint(int index, double x) {
        return QPointF(x, index * SortList::pitch + 26 - list()->scrollOffset());
    }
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
    sort().setSelection({999});
    EXPECT_EQ(list()->allBox(), SortList::AllBox::none) << "ids that are not cards do not count";
    sort().setSelection({999, a});
    EXPECT_EQ(list()->allBox(), SortList::AllBox::some);
    list()->toggleAll();
    EXPECT_EQ(sort().grid().selection, (std::set<qint64>{999, a, b, c, d}))
        << "the group's pieces are selected too";
    EXPECT_EQ(list()->allBox(), SortList::AllBox::all);
    EXPECT_EQ(list()->allBoxTooltip(), "Uncheck all");
    list()->toggleAll();
    EXPECT_EQ(sort().grid().selection, (std::set<qint64>{999}));
}

TEST_F(SortListTest, ShowingTheListSetsOneColumnAndReadsRowsOnlyWhenShown) {
    EXPECT_EQ(model->part<SortState>().gridColumns(), 1);
    sql("INSERT INTO object_notes (object_id, text, x, y) VALUES (?, 'Rim sherd\nburnt', 0.5, 0.5)", {a});
    sql("UPDATE objects SET note = 'keep' WHERE id = ?", {a});
    sort().reload();
    settle();
    list()->viewport()->repaint();
    const auto in = list()->input(indexOf(a));
    EXPECT_EQ(in.notes, (std::vector<QString>{"keep", "Rim sherd\nburnt"}));
    EXPECT_EQ(in.card.rating, 3);
    EXPECT_LE(list()->rowsHeld(), 3u);
}
