/*
 * Feeds made-up key events straight to handleSortKey and checks two things: what the key did to
 * the model, and whether the handler claimed it. The fixture adds three objects before it builds
 * the model, so each test starts with a, b and c in the grid and picks its own selection. Effects
 * are read back through the parts of the model, such as the card index, the undo state, the notice
 * and the window state. Shortcut bindings live in a shared store that outlives a test, so the
 * fixture puts the one that gets rebound back afterwards.
 */
#include "SortTestSupport.h"

#include "TessarinUI/Menus/TreatAsAnglesSheet.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Settings/ShortcutStore.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Sort/SortGridState.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Sort/SortKeys.h"

using namespace tessarin;

class SortKeys : public SortTest {
protected:
    // Objects go in before makeModel so that the model finds them when it loads; adding them in
    // this order makes c the newest and so the first in the grid.
    void SetUp() override {
        a = addObject("a.jpg");
        b = addObject("b.jpg");
        c = addObject("c.jpg");
        makeModel();
    }
    // One test binds pick to another key in the shared store. Without this reset the binding would
    // carry over and P would stop picking in whichever test ran next.
    void TearDown() override { ShortcutStore::shared().reset(ShortcutAction::pick); }

    // Returns the handler's own answer: true when the key was taken, false when it is left for the
    // window. No widget or focus is involved.
    bool key(int code, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QKeyEvent event = press(code, text, mods);
        return handleSortKey(*model, event);
    }
    // Looks the card up afresh on each call, so a check after a key sees the present state. The id
    // has to be in the index; the delete test asks count instead, as its card may be gone.
    const ObjectCard& card(qint64 id) { return model->part<SortModel>().cardIndex().at(id); }

    qint64 a = 0, b = 0, c = 0;
};

TEST_F(SortKeys, FlagsToggleOverTheWholeSelection) {
    // Only a starts out picked in the database, so the selection is mixed. A toggle made card by
    // card would drop a's flag while setting b's.
    sql("UPDATE objects SET flag = 'pick' WHERE id = ?", {a});
    model->part<SortModel>().setSelection({a, b});
    EXPECT_TRUE(key(Qt::Key_P, "p")); // mixed: all picked
    EXPECT_EQ(card(a).flag, Flag::pick);
    EXPECT_EQ(card(b).flag, Flag::pick);
    EXPECT_TRUE(key(Qt::Key_P, "p")); // all picked: unflagged
    EXPECT_FALSE(card(a).flag);
    EXPECT_FALSE(card(b).flag);
    EXPECT_TRUE(key(Qt::Key_X, "x"));
    EXPECT_EQ(card(b).flag, Flag::reject);
}

TEST_F(SortKeys, RatingsAndLabels) {
    model->part<SortModel>().setSelection({a, b});
    EXPECT_TRUE(key(Qt::Key_3, "3"));
    EXPECT_EQ(card(a).rating, 3);
    // The same key sets and clears: 3 on a pair that already has 3 gives 0.
    EXPECT_TRUE(key(Qt::Key_3, "3")); // every one has three stars: back to none
    EXPECT_EQ(card(a).rating, 0);
    EXPECT_TRUE(key(Qt::Key_5, "5"));
    EXPECT_TRUE(key(Qt::Key_0, "0")); // always clears
    EXPECT_EQ(card(b).rating, 0);
    EXPECT_TRUE(key(Qt::Key_8, "8"));
    EXPECT_EQ(card(a).colorLabel, ColorLabel::green);
    EXPECT_TRUE(key(Qt::Key_Minus, "-"));
    EXPECT_FALSE(card(a).colorLabel);
}

TEST_F(SortKeys, CommandZUndoesAndDeleteTrashes) {
    model->part<SortModel>().setSelection({c});
    // The rating goes from 0 to 4 and the undo has to bring back 0, not merely some lower value.
    key(Qt::Key_4, "4");
    EXPECT_EQ(card(c).rating, 4);
    EXPECT_TRUE(key(Qt::Key_Z, "z", Qt::ControlModifier));
    EXPECT_EQ(card(c).rating, 0);

    EXPECT_TRUE(key(Qt::Key_Delete));
    EXPECT_EQ(model->part<SortModel>().cardIndex().count(c), 0u);
    // With Shift held the chord still steps back: it returns the card that Delete has just taken
    // out of the grid.
    EXPECT_TRUE(key(Qt::Key_Z, "Z", Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_EQ(model->part<SortModel>().cardIndex().count(c), 1u);
}

TEST_F(SortKeys, DeleteWithNothingSelectedIsTakenAndChangesNothing) {
    // The key counts as handled even though there is nothing to delete, and no empty step may land
    // on the undo stack.
    EXPECT_TRUE(key(Qt::Key_Backspace));
    EXPECT_EQ(model->part<SortModel>().grid().cards.size(), 3u);
    EXPECT_FALSE(model->part<UndoModel>().canUndo());
}

TEST_F(SortKeys, ArrowsMoveAndExtend) {
    model->part<SortModel>().setSelection({c}); // newest first: c, b, a
    EXPECT_TRUE(key(Qt::Key_Right));
    EXPECT_EQ(model->part<SortModel>().grid().selection, (std::set<qint64>{b}));
    // Extends from b, where the plain arrow left the selection, so c is not part of the result.
    EXPECT_TRUE(key(Qt::Key_Right, {}, Qt::ShiftModifier));
    EXPECT_EQ(model->part<SortModel>().grid().selection, (std::set<qint64>{a, b}));
}

TEST_F(SortKeys, KeysWithoutAnActionGoOnToTheWindow) {
    model->part<SortModel>().setSelection({a});
    EXPECT_FALSE(key(Qt::Key_Space, " "));
    EXPECT_FALSE(key(Qt::Key_Return, "\r"));
    EXPECT_FALSE(key(Qt::Key_Escape, QString(QChar(27))));
    EXPECT_FALSE(key(Qt::Key_Tab, "\t")); // the sidebar's key, not this view's
    EXPECT_FALSE(key(Qt::Key_G, "g"));
}

TEST_F(SortKeys, AReboundKeyCullsInsteadOfTheStandardOne) {
    ShortcutStore::shared().set(KeyCombo::plain("k"), ShortcutAction::pick);
    model->part<SortModel>().setSelection({a});
    EXPECT_FALSE(key(Qt::Key_P, "p"));
    EXPECT_FALSE(card(a).flag);
    EXPECT_TRUE(key(Qt::Key_K, "k"));
    EXPECT_EQ(card(a).flag, Flag::pick);
}

TEST_F(SortKeys, FragmentKeyMarksUnlessAllAreFragments) {
    sql("UPDATE objects SET is_fragment = 1 WHERE id = ?", {a});
    model->part<SortModel>().setSelection({a, b});
    EXPECT_TRUE(key(Qt::Key_F, "f"));
    EXPECT_TRUE(card(a).isFragment);
    EXPECT_TRUE(card(b).isFragment);
    EXPECT_TRUE(key(Qt::Key_F, "f"));
    EXPECT_FALSE(card(a).isFragment);
    EXPECT_FALSE(card(b).isFragment);
    // With nothing to mark, F is passed on, unlike Delete, which is taken even then.
    model->part<SortModel>().setSelection({});
    EXPECT_FALSE(key(Qt::Key_F, "f"));
}

TEST_F(SortKeys, AnglesKeyAsksForTwoAndOpensTheSheet) {
    // Three cases by size of selection: none leaves the key to the window, one takes it but only
    // shows a notice, two open the sheet.
    EXPECT_FALSE(key(Qt::Key_A, "a"));
    model->part<SortModel>().setSelection({a});
    EXPECT_TRUE(key(Qt::Key_A, "a"));
    EXPECT_EQ(model->part<NoticeModel>().notice(),
              "Select two or more pictures of one object to treat them as its angles.");
    EXPECT_FALSE(model->part<WindowState>().lightbox());
    model->part<SortModel>().setSelection({a, c});
    EXPECT_TRUE(key(Qt::Key_A, "a"));
    ASSERT_TRUE(model->part<WindowState>().lightbox());
    // The lightbox hands out a bare widget pointer, so the test owns it and deletes it at the end.
    std::unique_ptr<QWidget> view(model->part<WindowState>().lightbox()->view(ViewEnv{}, LightboxClose{}));
    auto* sheet = dynamic_cast<TreatAsAnglesSheet*>(view.get());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->main(), c); // the first in grid order
    EXPECT_EQ(sheet->shownCards().size(), 2u);
}

TEST_F(SortKeys, ViewKeysSwitchTheCleanViewAndTheList) {
    // Neither view key needs a selection. The list choice is also written to the defaults, which
    // is checked apart from the model's own state.
    EXPECT_TRUE(key(Qt::Key_V, "v"));
    EXPECT_TRUE(model->part<SortModel>().sortView().cleanView);
    EXPECT_TRUE(key(Qt::Key_L, "l"));
    EXPECT_TRUE(model->part<SidebarModel>().sidebar().sortAsList);
    EXPECT_TRUE(defaults.value("sortAsList").toBool());
}
