#include "ModelFixture.h"

#include "TessarinUI/Model/Sort/SortGridState.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Window/WindowState.h"

using namespace tessarin;

namespace {

using Move = SortState::Move;

std::vector<qint64> idsOfRows(AppModel& m) {
    std::vector<qint64> ids;
    for (const GridRow& row : m.part<SortModel>().grid().rows)
        ids.push_back(row.id());
    return ids;
}

} // namespace

class SortSelection : public ModelTest {
protected:
    // Ten objects; the grid shows them newest first, so row i holds object 10 - i.
    void SetUp() override {
        addObjects(10);
        for (int i = 1; i <= 10; ++i)
            sql("UPDATE objects SET created_at = ? WHERE id = ?",
                {QStringLiteral("2024-01-%1 00:00:00").arg(i, 2, 10, QChar('0')), i});
        makeModel();
        ASSERT_EQ(idsOfRows(*model), (std::vector<qint64>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    }
    SortState& state() { return model->part<SortState>(); }
    const std::set<qint64>& selection() { return model->part<SortModel>().grid().selection; }
};

TEST_F(SortSelection, ClickCommandAndShift) {
    state().select(9, false, false);
    EXPECT_EQ(selection(), (std::set<qint64>{9}));
    state().select(6, false, true); // from the anchor down to the click
    EXPECT_EQ(selection(), (std::set<qint64>{9, 8, 7, 6}));
    state().select(8, false, true); // the anchor stays
    EXPECT_EQ(selection(), (std::set<qint64>{9, 8}));
    state().select(3, true, false); // command adds, and moves the anchor
    EXPECT_EQ(selection(), (std::set<qint64>{9, 8, 3}));
    state().select(9, true, false); // and takes away
    EXPECT_EQ(selection(), (std::set<qint64>{8, 3}));
    state().select(1, false, true); // from the last command click, even one that took a card away
    EXPECT_EQ(selection(), (std::set<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    state().select(5, false, false);
    EXPECT_EQ(selection(), (std::set<qint64>{5}));
}

TEST_F(SortSelection, ShiftWithoutAnAnchorSelectsTheCardAlone) {
    state().select(4, false, true);
    EXPECT_EQ(selection(), (std::set<qint64>{4}));
}

TEST_F(SortSelection, ArrowsMoveByRowsAndLinesAndStopAtTheEnds) {
    state().setGridColumns(4);
    struct Step {
        Move move;
        bool extending;
        std::set<qint64> selection;
    } steps[] = {
        {Move::right, false, {9}}, // from no selection: row 0, then one on
        {Move::down, false, {5}},  // four rows on
        {Move::down, false, {1}},  // held at the last row
        {Move::right, false, {1}},
        {Move::up, false, {5}},
        {Move::left, true, {5, 6}}, // shift extends from the anchor
        {Move::up, true, {5, 6, 7, 8, 9, 10}},
        {Move::up, false, {10}}, // held at the first row
        {Move::left, false, {10}},
    };
    for (const Step& step : steps) {
        state().moveSelection(step.move, step.extending);
        EXPECT_EQ(selection(), step.selection);
    }
    EXPECT_TRUE(eventually([&]() { return true; }));
}

TEST_F(SortSelection, MovesStartFromTheFirstSelectedCardAndSetTheScrollTarget) {
    model->part<SortModel>().setSelection({7});
    state().moveSelection(Move::right, false);
    EXPECT_EQ(selection(), (std::set<qint64>{6}));
    EXPECT_EQ(state().scrollTarget(), 6);
}

// After the last cards go to the trash the cursor lies past the end: a move starts from the last
// row, not from the top.
TEST_F(SortSelection, ACursorPastTheLastRowStartsFromTheLastRow) {
    state().select(1, false, false); // the last row
    sql("UPDATE objects SET deleted_at = '2024-02-01 00:00:00' WHERE id IN (1, 2)");
    model->part<SortModel>().reload();
    ASSERT_TRUE(eventually([&] { return model->part<SortModel>().grid().rows.size() == 8; }));
    state().moveSelection(Move::down, false);
    EXPECT_EQ(selection(), (std::set<qint64>{3})) << "held at the last row";
    state().moveSelection(Move::left, false);
    EXPECT_EQ(selection(), (std::set<qint64>{4}));
}

TEST_F(SortSelection, DragPayloadCarriesTheSelectionInGridOrder) {
    model->part<SortModel>().setSelection({2, 9, 5});
    EXPECT_EQ(state().dragPayload(5), "tessarin-objects:9,5,2");
    EXPECT_EQ(state().dragPayload(4), "tessarin-objects:4");
}

TEST_F(SortSelection, OpeningMakesTheObjectTheOnlySelection) {
    model->part<SortModel>().setSelection({2, 3});
    state().open(3);
    EXPECT_EQ(selection(), (std::set<qint64>{3}));
    EXPECT_EQ(model->part<SortModel>().grid().openObject, 3);
    EXPECT_EQ(model->part<WindowState>().step(), Step::edit);
}
