#include "ModelFixture.h"

#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinUI/Edit/EditStepState.h"
#include "TessarinUI/Model/ModelState.h"
#include "TessarinUI/Model/ModelTypes.h"

#include <QDir>
#include <QFile>

using namespace tessarin;

namespace {

UndoStep someStep(qint64 id) {
    return UndoStep{UndoStep::Trash{{id}}};
}

} // namespace

TEST_F(ModelTest, UndoKeepsAtMostOneHundredSteps) {
    AppModel& m = makeModel();
    for (int i = 1; i <= 100; ++i)
        m.remember(someStep(i));
    const qint64 tick = m.undoState().historyTick;
    m.remember(someStep(101));
    EXPECT_EQ(m.undoState().historyTick, tick + 2);
    ASSERT_EQ(m.undoState().undoSteps.size(), 100u);
    EXPECT_EQ(m.undoState().undoSteps.front(), someStep(2));
    EXPECT_EQ(m.undoState().undoSteps.back(), someStep(101));
}

TEST_F(ModelTest, UndoOfNothingOnlyTicks) {
    AppModel& m = makeModel();
    EXPECT_FALSE(m.canUndo());
    m.undo();
    EXPECT_EQ(m.undoState().historyTick, 1);
    EXPECT_FALSE(m.grid().failure);
}

TEST_F(ModelTest, CullingTheSelectionIsUndone) {
    const qint64 a = addObject("a.jpg");
    const qint64 b = addObject("b.jpg");
    const qint64 c = addObject("c.jpg");
    sql("UPDATE objects SET rating = 2, flag = 'reject' WHERE id = ?", {b});
    AppModel& m = makeModel();
    m.setSelection({a, b});
    m.cull(CullAction::rate(4));
    m.cull(CullAction::flagAs(Flag::pick));
    EXPECT_EQ(m.cardIndex().at(a).rating, 4);
    EXPECT_EQ(m.cardIndex().at(b).flag, Flag::pick);
    EXPECT_EQ(m.cardIndex().at(c).rating, 0);
    m.undo();
    EXPECT_EQ(m.cardIndex().at(b).flag, Flag::reject);
    EXPECT_EQ(m.cardIndex().at(b).rating, 4);
    m.undo();
    EXPECT_EQ(m.cardIndex().at(a).rating, 0);
    EXPECT_EQ(m.cardIndex().at(b).rating, 2);
    EXPECT_EQ(value("SELECT rating FROM objects WHERE id = ?", {b}).toInt(), 2);
    EXPECT_FALSE(m.canUndo());
}

TEST_F(ModelTest, EmptySelectionCullsNothing) {
    addObject("a.jpg");
    AppModel& m = makeModel();
    m.cull(CullAction::rate(3));
    EXPECT_FALSE(m.canUndo());
}

TEST_F(ModelTest, CullingPatchesCardsUnlessTheOrderIsUpset) {
    const qint64 a = addObject("a.jpg");
    addObject("b.jpg");
    AppModel& m = makeModel();
    for (const auto& [order, fullRead] :
         {std::pair{CardQuery::Order::rating, true}, {CardQuery::Order::name, false}}) {
        CardQuery query;
        query.order = order;
        m.setQuery(query);
        m.setSelection({a});
        const qint64 generation = m.reading().reloadGeneration;
        m.cull(CullAction::rate(m.cardIndex().at(a).rating + 1));
        EXPECT_EQ(m.reading().reloadGeneration > generation, fullRead);
    }
}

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
        for (size_t i = 0; i < ids.size(); ++i)
            sql("UPDATE objects SET rating = ?, flag = ? WHERE id = ?",
                {c.ratings[i], c.flags[i] ? SqlValue(toString(*c.flags[i])) : SqlValue(), ids[i]});
        m.reload();
        m.setSelection({ids.begin(), ids.end()});
        m.cullToggling(c.press);
        for (size_t i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(m.cardIndex().at(ids[i]).rating, c.ratingsAfter[i]);
            EXPECT_EQ(m.cardIndex().at(ids[i]).flag, c.flagsAfter[i]);
        }
    }
}

TEST(CullKeys, PlainKeysOfTheCullingActions) {
    EXPECT_EQ(AppModel::cullAction("p"), CullAction::flagAs(Flag::pick));
    EXPECT_EQ(AppModel::cullAction("X"), CullAction::flagAs(Flag::reject));
    EXPECT_EQ(AppModel::cullAction("u"), CullAction::flagAs(std::nullopt));
    EXPECT_EQ(AppModel::cullAction(QStringLiteral("\u00a7")), CullAction::rate(0));
    EXPECT_EQ(AppModel::cullAction("5"), CullAction::rate(5));
    EXPECT_EQ(AppModel::cullAction("9"), CullAction::labelAs(ColorLabel::blue));
    EXPECT_EQ(AppModel::cullAction("0"), CullAction::labelAs(std::nullopt));
    EXPECT_EQ(AppModel::cullAction("a"), std::nullopt) << "angles is no culling action";
    EXPECT_EQ(AppModel::cullAction(""), std::nullopt);
    EXPECT_EQ(AppModel::cullAction("q"), std::nullopt);
}

TEST_F(ModelTest, TrashOfTheSelectionIsUndoneAndReselected) {
    const qint64 a = addObject("a.jpg");
    const qint64 b = addObject("b.jpg");
    const qint64 c = addObject("c.jpg");
    AppModel& m = makeModel();
    m.setSelection({a, b});
    m.trashSelection();
    EXPECT_EQ(m.trash().lastTrashed, (std::vector<qint64>{a, b}));
    EXPECT_TRUE(m.grid().selection.empty());
    ASSERT_EQ(m.grid().cards.size(), 1u);
    EXPECT_EQ(m.grid().cards[0].id, c);
    m.undoTrash();
    EXPECT_TRUE(m.trash().lastTrashed.empty());
    EXPECT_EQ(m.grid().cards.size(), 3u);
    EXPECT_EQ(m.grid().selection, (std::set<qint64>{a, b}));
    EXPECT_TRUE(value("SELECT deleted_at FROM objects WHERE id = ?", {a}).isNull());
}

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

    m.setSelection({b});
    m.trashSelection();
    ASSERT_TRUE(eventually([&] { return !m.trash().trashAskWork || m.trash().trashAskWork->finished; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(m.trash().trashAsk) << "the other object still uses the file";

    m.setSelection({a});
    m.trashSelection();
    ASSERT_TRUE(eventually([&] { return m.trash().trashAsk.has_value(); }));
    EXPECT_EQ(*m.trash().trashAsk, (TrashAsk{{a}, 1}));
    m.undo();
    EXPECT_FALSE(m.trash().trashAsk) << "undoing the move closes the question";
}

TEST_F(ModelTest, ConfirmedOriginalsGoToTheSystemTrash) {
    const QString own = folder.path() + "/own.jpg";
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("jpeg");
    file.close();
    const qint64 a = addObject("own.jpg", own);
    AppModel& m = makeModel();
    m.setSelection({a});
    m.trashSelection();
    ASSERT_TRUE(eventually([&] { return m.trash().trashAsk.has_value(); }));
    m.confirmTrashOriginals();
    EXPECT_FALSE(m.trash().trashAsk);
    ASSERT_TRUE(eventually([&] { return m.grid().notice.has_value(); }));
    EXPECT_EQ(*m.grid().notice, "1 original moved to the Trash");
    EXPECT_FALSE(QFile::exists(own));
}

TEST_F(ModelTest, UndoingAnAdditionRemovesOnlyTheNewMembers) {
    const qint64 a = addObject("a.jpg");
    const qint64 b = addObject("b.jpg");
    const qint64 folderId = createFolder(catalog(), "Finds", std::nullopt);
    addToFolder(catalog(), folderId, {a});
    AppModel& m = makeModel();
    m.setSelection({a});
    m.addSelection(folderId);
    EXPECT_FALSE(m.canUndo()) << "nothing new was added";
    m.setSelection({a, b});
    m.addSelection(folderId);
    ASSERT_TRUE(m.canUndo());
    m.undo();
    EXPECT_EQ(*m.grid().notice, "Taken out of the collection again");
    EXPECT_EQ(
        value("SELECT group_concat(object_id) FROM folder_members WHERE folder_id = ?", {folderId}).toText(),
        QString::number(a));
}

TEST_F(ModelTest, BatchIsTakenBackNewestFirst) {
    const qint64 a = addObject("a.jpg");
    AppModel& m = makeModel();
    std::vector<UndoStep> steps;
    for (const char* value : {"one", "two", "three"})
        steps.push_back(UndoStep{UndoStep::Metadata{"title", {{a, QString::fromLatin1(value)}}}});
    m.remember(UndoStep{UndoStep::Batch{steps}});
    m.undo();
    EXPECT_EQ(value("SELECT value FROM metadata WHERE object_id = ? AND field = 'title'", {a}).toText(),
              "one");
    EXPECT_EQ(m.edit().recordTick, 3);
}
