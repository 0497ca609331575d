/*
 * Checks how the sort grid's cards are read from the catalogue, ordered and laid out, and what the
 * models publish while that happens. Model tests fill the catalogue through the fixture, build the
 * model with makeModel() and compare its state after a query, a reload or a patch. A large
 * catalogue is read in the background, so those tests wait with reloaded() before they look at the
 * cards; small ones are read before the call returns. The layout tests work on cards built by
 * hand, and the at-scale test calls readGrid directly.
 */
#include "ModelFixture.h"

#include "TessarinCatalog/Problems.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/GridRead.h"
#include "TessarinUI/Model/Sort/SortGridState.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Window/WindowState.h"

using namespace tessarin;

namespace {

// Keeps the order of the cards, so comparing the result with a list checks the order as well as
// the content.
std::vector<qint64> ids(const std::vector<ObjectCard>& cards) {
    std::vector<qint64> list;
    for (const ObjectCard& card : cards)
        list.push_back(card.id);
    return list;
}

} // namespace

// Making the model already does the first read: one reload is counted and none is under way,
// though nothing is waited for. The other expectations pin the state a new model starts in.
TEST_F(ModelTest, EmptyCatalogueIsReadAtOnceAtConstruction) {
    AppModel& m = makeModel();
    EXPECT_EQ(m.part<SortModel>().reading().objectsToRead, 0);
    EXPECT_EQ(m.part<SortModel>().reading().reloadGeneration, 1);
    EXPECT_FALSE(m.part<SortModel>().reading().gridRead);
    EXPECT_TRUE(m.part<SortModel>().grid().cards.empty());
    EXPECT_EQ(m.part<WindowState>().step(), Step::sort);
    EXPECT_FALSE(m.part<NoticeModel>().failure());
    EXPECT_FALSE(m.part<WindowState>().isLightboxOpen());
    EXPECT_EQ(m.part<SortModel>().sortView().tightness, Similarity::Tightness::standout);
    EXPECT_EQ(m.part<SortState>().gridColumns(), 1);
}

// The first value is the number of objects added before the model is made, the second whether the
// first read then runs in the background.
class FirstReadTest : public ModelTest, public ::testing::WithParamInterface<std::pair<int, bool>> {};

// The first read goes by the highest id and later ones by the number of live objects. Deleting
// nearly everything in between pulls the two apart: the highest id stays at 4999 or 5000 while
// four objects are left.
TEST_P(FirstReadTest, HighestIdDecidesTheFirstReadThenTheLiveCount) {
    const auto [objects, background] = GetParam();
    addObjects(objects);
    // Most objects gone: only the highest id still counts for the first read.
    sql("DELETE FROM objects WHERE id > 3 AND id < ?", {objects});
    AppModel& m = makeModel();
    EXPECT_EQ(bool(m.part<SortModel>().reading().gridRead), background);
    // Ids 1 to 3 and the highest one remain, which makes four cards. A background read leaves the
    // grid empty until its result is applied.
    EXPECT_EQ(m.part<SortModel>().grid().cards.size(), background ? 0u : 4u);
    ASSERT_TRUE(m.part<SortModel>().reloaded());
    EXPECT_EQ(m.part<SortModel>().grid().cards.size(), 4u);
    EXPECT_EQ(m.part<SortModel>().reading().objectsToRead, 4);
    // Four live objects are now known, so this read is finished on return, even where the first
    // one went to the background.
    m.part<SortModel>().reload();
    EXPECT_FALSE(m.part<SortModel>().reading().gridRead) << "after the first read the live count decides";
}

// The values stand on both sides of the switch: 4999 is still read at once, 5000 is the first to
// go to the background.
INSTANTIATE_TEST_SUITE_P(HighestId, FirstReadTest,
                         ::testing::Values(std::pair{4999, false}, std::pair{5000, true}));

// With 5200 objects both reloads run in the background and the second overtakes the first. The
// first result is thrown away, but its callback still runs, and before the second one.
TEST_F(ModelTest, OvertakenBackgroundReadIsDropped) {
    addObjects(5200);
    AppModel& m = makeModel();
    ASSERT_TRUE(m.part<SortModel>().reloaded());
    // Changes one card, so the new read has a difference to publish.
    sql("UPDATE objects SET filename = 'renamed.jpg' WHERE id = 1");
    // Serves as a count of applied reads: it would go up by 2 if the overtaken read were applied
    // too.
    const qint64 applied = m.part<SortModel>().sortView().scaleRevision;
    int cardPublications = 0;
    QObject::connect(&m.part<SortModel>(), &SortModel::changed,
                     [&](SortModel::Field f) { cardPublications += f == SortModel::Field::cards; });
    std::vector<int> ran;
    m.part<SortModel>().reload([&] { ran.push_back(1); });
    m.part<SortModel>().reload([&] { ran.push_back(2); });
    ASSERT_TRUE(m.part<SortModel>().reloaded());
    // The callbacks are waited for separately, so the check does not rely on reloaded() returning
    // after both have run.
    ASSERT_TRUE(eventually([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(m.part<SortModel>().sortView().scaleRevision, applied + 1) << "only the newer read is applied";
    EXPECT_EQ(cardPublications, 1);
}

// makeModel() starts a background read for the plain query, and its result has not been applied
// when the search is set. If it were applied later, it would fill the grid with 5200 cards instead
// of the one that matches.
TEST_F(ModelTest, ReadForAnOldQueryIsDroppedAndTheNewQueryShown) {
    addObjects(5200);
    AppModel& m = makeModel();
    CardQuery query;
    query.search = QStringLiteral("n5123");
    m.part<SortModel>().setQuery(query);
    ASSERT_TRUE(m.part<SortModel>().reloaded());
    ASSERT_TRUE(eventually([&] { return !m.part<SortModel>().reading().gridRead; }));
    EXPECT_EQ(ids(m.part<SortModel>().grid().cards), std::vector<qint64>{5123});
}

// Setting the same text twice logs one problem. Clearing the failure in between makes the same
// text new again, so the list grows from 1 to 2.
TEST_F(ModelTest, FailureIsLoggedOncePerNewText) {
    AppModel& m = makeModel();
    // The list is shared by the whole process, so entries from earlier tests have to go before
    // anything is counted.
    Problems::shared().clear();
    const QString text = QStringLiteral("The catalog could not be read: disk gone");
    m.part<NoticeModel>().setFailure(text);
    m.part<NoticeModel>().setFailure(text);
    EXPECT_EQ(Problems::shared().all().size(), 1u);
    m.part<NoticeModel>().setFailure(std::nullopt);
    m.part<NoticeModel>().setFailure(text);
    ASSERT_EQ(Problems::shared().all().size(), 2u);
    EXPECT_EQ(Problems::shared().all().back().source, "app");
    EXPECT_EQ(Problems::shared().all().back().message, text);
}

// The failure is set by hand and has nothing to do with reading, yet a read that succeeds clears
// it.
TEST_F(ModelTest, SuccessfulReadClearsAnEarlierFailure) {
    addObject("a.jpg");
    AppModel& m = makeModel();
    m.part<NoticeModel>().setFailure(QStringLiteral("something"));
    m.part<SortModel>().reload();
    EXPECT_FALSE(m.part<NoticeModel>().failure());
}

// The pear is still in the catalogue and merely hidden by the search, but the selection is cut
// down to what the grid shows. Two objects are read at once, so nothing is waited for.
TEST_F(ModelTest, FilteredOutObjectLeavesTheSelection) {
    const qint64 a = addObject("apple.jpg");
    const qint64 b = addObject("pear.jpg");
    AppModel& m = makeModel();
    m.part<SortModel>().setSelection({a, b});
    CardQuery query;
    query.search = QStringLiteral("apple");
    m.part<SortModel>().setQuery(query);
    EXPECT_EQ(m.part<SortModel>().grid().selection, std::set<qint64>{a});
}

// Three setters on two models run in one turn of the event loop and lead to a single signal, sent
// when the loop runs and not from within a setter.
TEST_F(ModelTest, PublishedIsCombinedPerTurn) {
    AppModel& m = makeModel();
    // Lets the signal queued by making the model go out first, so it is not counted below.
    QCoreApplication::processEvents();
    int published = 0;
    QObject::connect(&m, &AppModel::published, [&] { ++published; });
    m.part<SortModel>().setTileSize(200);
    m.part<NoticeModel>().setNotice(QStringLiteral("done"));
    m.part<SortModel>().setSelection({});
    EXPECT_EQ(published, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(published, 1);
}

// Ordering by width or height turns clean view and true scale on, and leaving that order turns off
// what it had turned on. In the second half both were switched on by hand before the order by
// height, so they outlast it.
TEST_F(ModelTest, SizeOrderSwitchesScaleOnAndOffAgain) {
    AppModel& m = makeModel();
    CardQuery query;
    query.order = CardQuery::Order::width;
    m.part<SortModel>().setQuery(query);
    EXPECT_TRUE(m.part<SortModel>().sortView().cleanView);
    EXPECT_TRUE(m.part<SortModel>().sortView().atScale);
    query.order = CardQuery::Order::newest;
    m.part<SortModel>().setQuery(query);
    EXPECT_FALSE(m.part<SortModel>().sortView().cleanView);
    EXPECT_FALSE(m.part<SortModel>().sortView().atScale);

    m.part<SortModel>().setCleanView(true);
    m.part<SortModel>().setAtScale(true);
    query.order = CardQuery::Order::height;
    m.part<SortModel>().setQuery(query);
    query.order = CardQuery::Order::name;
    m.part<SortModel>().setQuery(query);
    EXPECT_TRUE(m.part<SortModel>().sortView().cleanView && m.part<SortModel>().sortView().atScale)
        << "what was on before stays on";
}

// The reset takes back the search, the order and the tile size but stays in the folder. An open
// folder alone does not count as a changed view, so sortViewChanged() is false afterwards.
TEST_F(ModelTest, ResetKeepsTheCollectionButForgetsThePlace) {
    AppModel& m = makeModel();
    const qint64 folder = value("SELECT 1").toInt();
    sql("INSERT INTO folders (id, name) VALUES (?, 'Finds')", {folder});
    CardQuery query;
    query.folderID = folder;
    query.search = QStringLiteral("x");
    query.order = CardQuery::Order::name;
    m.part<SortModel>().setQuery(query);
    m.part<SortModel>().setTileSize(300);
    EXPECT_TRUE(m.part<SortModel>().sortViewChanged());
    EXPECT_EQ(m.part<SortModel>().folderName(), "Finds");
    m.part<SortModel>().resetSortView();
    EXPECT_EQ(m.part<SortModel>().grid().query.folderID, folder);
    EXPECT_FALSE(m.part<SortModel>().grid().query.placeID);
    EXPECT_FALSE(m.part<SortModel>().sortViewChanged());
}

// An edited card is patched where it stands when its cell cannot move, and laid out again when it
// can: either way the cards, the cells and the kept card index are what a full read gives.
TEST_F(ModelTest, PatchedCardsAreWhatAFullReadGives) {
    addObjects(12);
    // No ids are given, so the groups get 1, 2 and 3 in this order, and the fragment_group values
    // below rely on that.
    sql("INSERT INTO fragment_groups (primary_id, display) VALUES (2, 'replace'), (5, 'extra'), (8, "
        "'pieces')");
    sql("UPDATE objects SET is_fragment = 1, fragment_group = 1 WHERE id IN (2, 3)");
    sql("UPDATE objects SET is_fragment = 1, fragment_group = 2 WHERE id IN (5, 6)");
    sql("UPDATE objects SET is_fragment = 1, fragment_group = 3 WHERE id IN (8, 9)");
    AppModel& m = makeModel();
    SortModel& sort = m.part<SortModel>();
    ASSERT_TRUE(sort.reloaded());
    struct Edit {
        const char* what;
        const char* sql;
        qint64 id;
    };
    const Edit edits[] = {
        {"rating", "UPDATE objects SET rating = 4 WHERE id = ?", 10},
        {"flag", "UPDATE objects SET flag = 'pick' WHERE id = ?", 11},
        {"label", "UPDATE objects SET color_label = 'red' WHERE id = ?", 1},
        {"no change", "UPDATE objects SET rating = rating WHERE id = ?", 4},
        {"a piece shown as pieces", "UPDATE objects SET rating = 2 WHERE id = ?", 9},
        {"a piece shown beside its group", "UPDATE objects SET rating = 3 WHERE id = ?", 6},
        {"a piece its group stands for", "UPDATE objects SET rating = 5 WHERE id = ?", 3},
        {"trashed", "UPDATE objects SET deleted_at = '2024-06-01 00:00:00' WHERE id = ?", 7},
    };
    // The catalogue is not reset between edits, so an edit starts from what the earlier ones left
    // behind.
    for (const Edit& edit : edits) {
        sort.cardIndex(); // kept before the edit, so the patch must keep it true
        sql(edit.sql, {edit.id});
        int cardsChanged = 0;
        const auto connection = QObject::connect(&sort, &SortModel::changed, [&](SortModel::Field field) {
            cardsChanged += field == SortModel::Field::cards;
        });
        sort.refreshCards({edit.id}, {});
        // Disconnected before the reload, so only what the patch itself publishes is counted.
        QObject::disconnect(connection);
        // Copied by value, because the reload below replaces the state these are compared with.
        const std::vector<ObjectCard> cards = sort.grid().cards;
        const std::vector<GridRow> rows = sort.grid().rows;
        const std::map<qint64, ObjectCard> index = sort.cardIndex();
        sort.reload();
        ASSERT_TRUE(sort.reloaded());
        // Setting a rating to itself leaves the card equal, so nothing may be published. The other
        // edits publish the cards exactly once, even for piece 3, whose group stands for it in the
        // grid.
        EXPECT_EQ(cardsChanged, QLatin1String(edit.what) == QLatin1String("no change") ? 0 : 1) << edit.what;
        EXPECT_EQ(cards, sort.grid().cards) << edit.what;
        EXPECT_EQ(rows, sort.grid().rows) << edit.what;
        EXPECT_EQ(index, sort.cardIndex()) << edit.what;
    }
}

// Group 7 replaces its pieces, so -7 stands where 3 was and 10 is gone. Group 8 comes just before
// its first piece, 4, and 11 keeps its own place. Group 9 shows its piece 6 as a plain card, and
// so does 12, whose group 99 is not in the map.
TEST(GridLayout, GroupsReplaceOrLeadTheirPieces) {
    const auto card = [](qint64 id, std::optional<qint64> group = std::nullopt) {
        ObjectCard c;
        c.id = id;
        c.fragmentGroup = group;
        return c;
    };
    std::map<qint64, FragmentGroup> groups;
    groups[7] = FragmentGroup{7, {}, GroupDisplay::replace, {}, {}};
    groups[8] = FragmentGroup{8, {}, GroupDisplay::extra, {}, {}};
    groups[9] = FragmentGroup{9, {}, GroupDisplay::pieces, {}, {}};
    const std::vector<ObjectCard> cards{card(1),    card(2),     card(3, 7),  card(4, 8),  card(5),
                                        card(6, 9), card(10, 7), card(11, 8), card(12, 99)};
    std::vector<qint64> rowIds;
    for (const GridRow& row : layout(cards, groups))
        rowIds.push_back(row.id());
    // A group's row has the group's id negated, which keeps it apart from the object ids.
    EXPECT_EQ(rowIds, (std::vector<qint64>{1, 2, -7, -8, 4, 5, 6, 11, 12}));
}

// The reference, 4, leads although it has no score. Then comes 2 with 0.9, then 1 and 5, which tie
// at 0.5 and stay in the order they came in. 3 has no score and is left out.
TEST(GridLayout, LikenessOrderLeadsWithTheReferenceAndHidesUnscored) {
    std::vector<ObjectCard> cards;
    for (qint64 id : {1, 2, 3, 4, 5}) {
        ObjectCard c;
        c.id = id;
        cards.push_back(c);
    }
    SimilarState similar;
    similar.reference = 4;
    similar.scores = {{1, 0.5}, {2, 0.9}, {5, 0.5}};
    similar.spread = {3, 0.6, 0.2};
    const auto ordered = orderBySimilarity(cards, similar, Similarity::Tightness::all);
    EXPECT_EQ(ids(ordered), (std::vector<qint64>{4, 2, 1, 5}));
}

// An at-scale read gives each tile's facts: its cards' from their own rows, and a group tile's first
// piece's even when the query leaves that piece out; the groups, folders and counts read beside the
// cards are the ones a plain read gives.
TEST_F(ModelTest, AnAtScaleReadHoldsTheFactsOfEveryTileItLaysOut) {
    addObjects(4);
    sql("INSERT INTO fragment_groups (id, display, primary_id) VALUES (1, 'replace', 1)");
    sql("UPDATE objects SET is_fragment = 1, fragment_group = 1 WHERE id IN (1, 2)");
    // Piece 1 stays unrated, so the query below leaves it out, while piece 2 still brings the
    // group's tile into the grid.
    sql("UPDATE objects SET rating = 3 WHERE id IN (2, 3)");
    sql("UPDATE objects SET auto_dims_json = '{\"bbox\":{\"x\":1,\"y\":2,\"w\":30,\"h\":40}}'");
    sql("INSERT INTO calibrations (object_id, px_per_mm, ref_pixel_length, ref_real_mm) VALUES (1, 5, 50, "
        "10)");
    sql("INSERT INTO derivatives (object_id, kind, path) VALUES (1, 'preview', 'derivatives/one.jpg')");
    CardQuery rated;
    rated.minRating = 3;

    const GridRead plain = readGrid(catalog(), rated, false);
    const GridRead atScale = readGrid(catalog(), rated, true);
    EXPECT_EQ(ids(atScale.cards), ids(plain.cards));
    EXPECT_TRUE(plain.scaleInfo.empty());
    // The facts read on their own are the yardstick: the at-scale read may hold fewer objects, but
    // not other values.
    const ScaleFacts alone = scaleInfo(catalog());
    // 2 and 3 match the query themselves; 1 is there for the group's tile alone.
    for (const qint64 id : {qint64(1), qint64(2), qint64(3)}) {
        ASSERT_EQ(atScale.scaleInfo.count(id), 1u) << id;
        EXPECT_EQ(atScale.scaleInfo.at(id), alone.at(id)) << id;
    }
    EXPECT_EQ(atScale.scaleInfo.at(1).previewPath, "derivatives/one.jpg");
    // Object 4 is neither rated nor in a group, so it has no tile and no facts are kept for it.
    EXPECT_EQ(atScale.scaleInfo.count(4), 0u);
    EXPECT_EQ(atScale.groups, plain.groups);
    EXPECT_EQ(atScale.folders, plain.folders);
    // Counts the whole library, not the two objects that match the query.
    EXPECT_EQ(atScale.libraryCount, 4);
    EXPECT_EQ(atScale.recentCount, plain.recentCount);
}
