/*
 * Drives culling, trashing and adding to collections through the application's models and checks
 * that each can be taken back. Most tests write rows with the fixture, build the model over them,
 * set a selection and call SortModel or TrashModel. Those actions leave steps with UndoModel,
 * which the tests then undo, comparing the cards in memory and in places the database rows too.
 * Trashing also starts background work that may end in a question about the original files, so
 * those tests wait with eventually before they look.
 */
#include "ModelFixture.h"

#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Edit/EditStepState.h"
#include "TessarinUI/Model/ModelTypes.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortGridState.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Trash/TrashModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

#include <QDir>
#include <QFile>

using namespace tessarin;

namespace {

// Steps from this helper differ only in the id, which is enough to see which ones a full list
// dropped. They are remembered and compared but not undone, so the ids need no matching objects.
UndoStep someStep(qint64 id) {
    return UndoStep{UndoStep::Trash{{id}}};
}

} // namespace

// The list is filled to 100 and one more step is added. The oldest goes: steps 1 to 100 become
// steps 2 to 101.
TEST_F(ModelTest, UndoKeepsAtMostOneHundredSteps) {
    AppModel& m = makeModel();
    for (int i = 1; i <= 100; ++i)
        m.part<UndoModel>().remember(someStep(i));
    // Read after the filling, so that the difference below belongs to the 101st call alone.
    const qint64 tick = m.part<UndoModel>().undoState().historyTick;
    m.part<UndoModel>().remember(someStep(101));
    // One call on a full list has to move the tick by exactly two.
    EXPECT_EQ(m.part<UndoModel>().undoState().historyTick, tick + 2);
    // An assertion, because front and back must not be called on an empty list.
    ASSERT_EQ(m.part<UndoModel>().undoState().undoSteps.size(), 100u);
    EXPECT_EQ(m.part<UndoModel>().undoState().undoSteps.front(), someStep(2));
    EXPECT_EQ(m.part<UndoModel>().undoState().undoSteps.back(), someStep(101));
}

// Undo with an empty history is allowed. It still moves the tick, but shows the user no failure.
TEST_F(ModelTest, UndoOfNothingOnlyTicks) {
    AppModel& m = makeModel();
    EXPECT_FALSE(m.part<UndoModel>().canUndo());
    m.part<UndoModel>().undo();
    EXPECT_EQ(m.part<UndoModel>().undoState().historyTick, 1);
    EXPECT_FALSE(m.part<NoticeModel>().failure());
}

// Each cull is one step however many objects it touches. Object b goes from rating 2 and reject to
// 4 and pick; the first undo returns reject and leaves the 4, the second returns the 2.
TEST_F(ModelTest, CullingTheSelectionIsUndone) {
    const qint64 a = addObject("a.jpg");
    const qint64 b = addObject("b.jpg");
    const qint64 c = addObject("c.jpg");
    // Gives b other values than a, so an undo that put one common value back on the whole
    // selection would fail. Plain SQL leaves no undo step behind.
    sql("UPDATE objects SET rating = 2, flag = 'reject' WHERE id = ?", {b});
    AppModel& m = makeModel();
    m.part<SortModel>().setSelection({a, b});
    m.part<SortModel>().cull(CullAction::rate(4));
    m.part<SortModel>().cull(CullAction::flagAs(Flag::pick));
    EXPECT_EQ(m.part<SortModel>().cardIndex().at(a).rating, 4);
    EXPECT_EQ(m.part<SortModel>().cardIndex().at(b).flag, Flag::pick);
    // Object c lies outside the selection and must keep its rating.
    EXPECT_EQ(m.part<SortModel>().cardIndex().at(c).rating, 0);
    m.part<UndoModel>().undo();
    EXPECT_EQ(m.part<SortModel>().cardIndex().at(b).flag, Flag::reject);
    EXPECT_EQ(m.part<SortModel>().cardIndex().at(b).rating, 4);
    m.part<UndoModel>().undo();
    EXPECT_EQ(m.part<SortModel>().cardIndex().at(a).rating, 0);
    EXPECT_EQ(m.part<SortModel>().cardIndex().at(b).rating, 2);
    // The cards are held in memory, so the row is read as well to show that the undo reached the
    // database.
    EXPECT_EQ(value("SELECT rating FROM objects WHERE id = ?", {b}).toInt(), 2);
    EXPECT_FALSE(m.part<UndoModel>().canUndo());
}

// A step remembered here would offer the user an undo that changes nothing.
TEST_F(ModelTest, EmptySelectionCullsNothing) {
    addObject("a.jpg");
    AppModel& m = makeModel();
    m.part<SortModel>().cull(CullAction::rate(3));
    EXPECT_FALSE(m.part<UndoModel>().canUndo());
}

// A new rating can move a card when the grid is sorted by rating, so the cards are read again in
// full. Sorted by name the card stays where it is, and the generation must not rise.
TEST_F(ModelTest, CullingPatchesCardsUnlessTheOrderIsUpset) {
    const qint64 a = addObject("a.jpg");
    addObject("b.jpg");
    AppModel& m = makeModel();
    for (const auto& [order, fullRead] :
         {std::pair{CardQuery::Order::rating, true}, {CardQuery::Order::name, false}}) {
        CardQuery query;
        query.order = order;
        m.part<SortModel>().setQuery(query);
        m.part<SortModel>().setSelection({a});
        // Taken after the query and the selection are set, so that a reload caused by either is
        // not counted as the cull's.
        const qint64 generation = m.part<SortModel>().reading().reloadGeneration;
        // Adding one makes each pass a real change: 0 to 1 in the first, 1 to 2 in the second.
        m.part<SortModel>().cull(CullAction::rate(m.part<SortModel>().cardIndex().at(a).rating + 1));
        EXPECT_EQ(m.part<SortModel>().reading().reloadGeneration > generation, fullRead);
    }
}

// A toggling key clears a value only when every selected object already has it. Ratings 3, 3, 3
// with key 3 become 0, 0, 0, while 3, 3, 2 become 3, 3, 3. A cleared rating is 0 and a cleared
// flag is empty.
TEST_F(ModelTest, ToggledKeysClearWhatTheWholeSelectionCarries) {
    struct Case {
        const char* name;
        std::vector<int> ratings;
        std::vector<std::optional<Flag>> flags;
        CullAction press;
        std::vector<int> ratingsAfter;
        std::vector<std::optional<Flag>> flagsAfter;
    };
    const std::vector<Case> cases{
        {"all rated 3", {3, 3, 3}, {{}, {}, {}}, CullAction::rate(3), {0, 0, 0}, {{}, {}, {}}},
        {"mixed ratings", {3, 3, 2}, {{}, {}, {}}, CullAction::rate(3), {3, 3, 3}, {{}, {}, {}}},
        {"one unflagged",
         {0, 0, 0},
         {Flag::pick, {}, Flag::pick},
         CullAction::flagAs(Flag::pick),
         {0, 0, 0},
         {Flag::pick, Flag::pick, Flag::pick}},
        {"all picked",
         {0, 0, 0},
         {Flag::pick, Flag::pick, Flag::pick},
         CullAction::flagAs(Flag::pick),
         {0, 0, 0},
         {{}, {}, {}}},
    };
    std::vector<qint64> ids{addObject("a.jpg"), addObject("b.jpg"), addObject("c.jpg")};
    AppModel& m = makeModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both columns are written for every object, since the rows still hold the outcome of the
        // case before.
        for (size_t i = 0; i < ids.size(); ++i)
            sql("UPDATE objects SET rating = ?, flag = ? WHERE id = ?",
                {c.ratings[i], c.flags[i] ? SqlValue(toString(*c.flags[i])) : SqlValue(), ids[i]});
        // The update went past the model, so the cards have to be read again before the key is
        // pressed.
        m.part<SortModel>().reload();
        m.part<SortModel>().setSelection({ids.begin(), ids.end()});
        m.part<SortModel>().cullToggling(c.press);
        for (size_t i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(m.part<SortModel>().cardIndex().at(ids[i]).rating, c.ratingsAfter[i]);
            EXPECT_EQ(m.part<SortModel>().cardIndex().at(ids[i]).flag, c.flagsAfter[i]);
        }
    }
}

TEST(CullKeys, PlainKeysOfTheCullingActions) {
    EXPECT_EQ(SortModel::cullAction("p"), CullAction::flagAs(Flag::pick));
    EXPECT_EQ(SortModel::cullAction("X"), CullAction::flagAs(Flag::reject));
    // An empty flag inside an action means clear the flag. It differs from the empty result
    // further down, which means that the key is no culling action at all.
    EXPECT_EQ(SortModel::cullAction("u"), CullAction::flagAs(std::nullopt));
    EXPECT_EQ(SortModel::cullAction("0"), CullAction::rate(0));
    EXPECT_EQ(SortModel::cullAction("5"), CullAction::rate(5));
    // Digits are shared: 5 is still a rating, but 9 sets a colour label.
    EXPECT_EQ(SortModel::cullAction("9"), CullAction::labelAs(ColorLabel::blue));
    EXPECT_EQ(SortModel::cullAction("-"), CullAction::labelAs(std::nullopt));
    EXPECT_EQ(SortModel::cullAction("a"), std::nullopt) << "angles is no culling action";
    EXPECT_EQ(SortModel::cullAction(""), std::nullopt);
    EXPECT_EQ(SortModel::cullAction("q"), std::nullopt);
}

// Trashing empties the selection and takes the cards out of the grid. Undoing it brings back the
// cards and the selection as well, so the user can carry on with the same objects.
TEST_F(ModelTest, TrashOfTheSelectionIsUndoneAndReselected) {
    const qint64 a = addObject("a.jpg");
    const qint64 b = addObject("b.jpg");
    const qint64 c = addObject("c.jpg");
    AppModel& m = makeModel();
    m.part<SortModel>().setSelection({a, b});
    m.part<TrashModel>().trashSelection();
    EXPECT_EQ(m.part<TrashModel>().trash().lastTrashed, (std::vector<qint64>{a, b}));
    EXPECT_TRUE(m.part<SortModel>().grid().selection.empty());
    // Guards the access to the first card on the next line.
    ASSERT_EQ(m.part<SortModel>().grid().cards.size(), 1u);
    EXPECT_EQ(m.part<SortModel>().grid().cards[0].id, c);
    m.part<UndoModel>().undoTrash();
    EXPECT_TRUE(m.part<TrashModel>().trash().lastTrashed.empty());
    EXPECT_EQ(m.part<SortModel>().grid().cards.size(), 3u);
    EXPECT_EQ(m.part<SortModel>().grid().selection, (std::set<qint64>{a, b}));
    // An object out of the trash has no deletion time, so the undo must clear it in the row too.
    EXPECT_TRUE(value("SELECT deleted_at FROM objects WHERE id = ?", {a}).isNull());
}

// An original may be offered for removal only if no other object uses its file. Object b shares
// its file and raises no question; object a has a file of its own and does.
TEST_F(ModelTest, TrashAsksAboutOriginalsOnlyTheyAreUnshared) {
    QDir(folder.path()).mkpath("originals");
    const QString own = folder.path() + "/originals/own.jpg";
    const QString shared = folder.path() + "/originals/shared.jpg";
    for (const QString& path : {own, shared}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("jpeg");
    }
    const qint64 a = addObject("own.jpg", own);
    const qint64 b = addObject("shared.jpg", shared);
    addObject("shared-too.jpg", shared);
    AppModel& m = makeModel();

    m.part<SortModel>().setSelection({b});
    m.part<TrashModel>().trashSelection();
    // The count runs in the background. Either no work is left or it has finished before the
    // absence of a question means anything.
    ASSERT_TRUE(eventually([&] {
        return !m.part<TrashModel>().trash().trashAskWork ||
               m.part<TrashModel>().trash().trashAskWork->finished;
    }));
    // Lets results still queued for this thread arrive, so a wrongly raised question would be
    // seen.
    QCoreApplication::processEvents();
    EXPECT_FALSE(m.part<TrashModel>().trash().trashAsk) << "the other object still uses the file";

    m.part<SortModel>().setSelection({a});
    m.part<TrashModel>().trashSelection();
    ASSERT_TRUE(eventually([&] { return m.part<TrashModel>().trash().trashAsk.has_value(); }));
    EXPECT_EQ(*m.part<TrashModel>().trash().trashAsk, (TrashAsk{{a}, 1}));
    // Takes back the newest step, the trashing of a; b was trashed earlier and is not touched.
    m.part<UndoModel>().undo();
    EXPECT_FALSE(m.part<TrashModel>().trash().trashAsk) << "undoing the move closes the question";
}

// A change of presence for an unrelated object must not cancel what the trash has under way,
// neither before the question appears nor while it is open.
TEST_F(ModelTest, AnImportArrivingAfterATrashLeavesTheNoticeAndTheQuestion) {
    const QString own = folder.path() + "/own.jpg";
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("jpeg");
    file.close();
    const qint64 a = addObject("own.jpg", own);
    AppModel& m = makeModel();
    m.part<SortModel>().setSelection({a});
    m.part<TrashModel>().trashSelection();
    // A photograph imported or captured while the count of originals runs.
    const qint64 arrived = addObject("arrived.jpg");
    // Announced before any waiting for the count, so the change falls between the trashing and its
    // question.
    m.part<CatalogChanges>().announce({{arrived}, Change::presence});
    EXPECT_EQ(m.part<TrashModel>().trash().lastTrashed, (std::vector<qint64>{a})) << "the notice stays";
    ASSERT_TRUE(eventually([&] { return m.part<TrashModel>().trash().trashAsk.has_value(); }))
        << "the question about the originals still comes";
    m.part<CatalogChanges>().announce({{arrived}, Change::presence});
    EXPECT_TRUE(m.part<TrashModel>().trash().trashAsk);
}

TEST_F(ModelTest, ConfirmedOriginalsGoToTheSystemTrash) {
    const QString own = folder.path() + "/own.jpg";
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("jpeg");
    file.close();
    const qint64 a = addObject("own.jpg", own);
    AppModel& m = makeModel();
    m.part<SortModel>().setSelection({a});
    m.part<TrashModel>().trashSelection();
    ASSERT_TRUE(eventually([&] { return m.part<TrashModel>().trash().trashAsk.has_value(); }));
    // Closes the question at once, while the move of the file is reported later by a notice.
    m.part<TrashModel>().confirmTrashOriginals();
    EXPECT_FALSE(m.part<TrashModel>().trash().trashAsk);
    ASSERT_TRUE(eventually([&] { return m.part<NoticeModel>().notice().has_value(); }));
    EXPECT_EQ(*m.part<NoticeModel>().notice(), "1 original moved to the Trash");
    EXPECT_FALSE(QFile::exists(own));
}

// The collection already holds a. Adding a alone therefore makes no step, and adding a and b makes
// one that covers b only.
TEST_F(ModelTest, UndoingAnAdditionRemovesOnlyTheNewMembers) {
    const qint64 a = addObject("a.jpg");
    const qint64 b = addObject("b.jpg");
    const qint64 folderId = createFolder(catalog(), "Finds", std::nullopt);
    // Goes straight to the catalogue, so this first membership leaves nothing to undo.
    addToFolder(catalog(), folderId, {a});
    AppModel& m = makeModel();
    m.part<SortModel>().setSelection({a});
    m.part<SortModel>().addSelection(folderId);
    EXPECT_FALSE(m.part<UndoModel>().canUndo()) << "nothing new was added";
    m.part<SortModel>().setSelection({a, b});
    m.part<SortModel>().addSelection(folderId);
    ASSERT_TRUE(m.part<UndoModel>().canUndo());
    m.part<UndoModel>().undo();
    EXPECT_EQ(*m.part<NoticeModel>().notice(), "Taken out of the collection again");
    // Joining all members into one text checks two things at once: b is gone and a is still there.
    EXPECT_EQ(
        value("SELECT group_concat(object_id) FROM folder_members WHERE folder_id = ?", {folderId}).toText(),
        QString::number(a));
}

// Each step holds the value to put back. Undone from the last to the first they write three, two,
// one, so one remains; the other direction would leave three.
TEST_F(ModelTest, BatchIsTakenBackNewestFirst) {
    const qint64 a = addObject("a.jpg");
    AppModel& m = makeModel();
    std::vector<UndoStep> steps;
    for (const char* value : {"one", "two", "three"})
        steps.push_back(UndoStep{UndoStep::Metadata{"title", {{a, QString::fromLatin1(value)}}}});
    m.part<UndoModel>().remember(UndoStep{UndoStep::Batch{steps}});
    m.part<UndoModel>().undo();
    EXPECT_EQ(value("SELECT value FROM metadata WHERE object_id = ? AND field = 'title'", {a}).toText(),
              "one");
    // The record tick moves once for each of the three steps in the batch.
    EXPECT_EQ(m.part<EditModel>().edit().recordTick, 3);
}
