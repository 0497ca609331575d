#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCatalog/Objects/ObjectCards.h"
#include "TessarinCatalog/Scale/ScaleInfo.h"

#include <QTemporaryDir>

using namespace tessarin;

namespace {

// A catalogue on disk with ids spread far apart, file facts both readable and not, and every kind of
// relation, so that the read of every card through its covering read index meets each of them.
class CardFactsIndexTest : public ObjectCatalogTest {
protected:
    QTemporaryDir dir;

    qint64 addObjectAt(qint64 id, const QString& createdAt) {
        const QString name = QStringLiteral("IMG_%1.jpg").arg(id);
        sql("INSERT INTO objects (id, uid, sha256, original_path, filename, created_at, width, height, "
            "exif_json) "
            "VALUES (?, ?, 'sha', ?, ?, ?, 6000, 4000, ?)",
            {id, "uid-" + name, "/photos/" + name, name, createdAt,
             id % 2 ? R"J({"_depth":"ushort","ProfileDescription":"Adobe RGB (1998)"})J" : "not json"});
        return id;
    }

    void SetUp() override {
        catalog = Catalog::open(dir.filePath(Catalog::fileName));
        const std::vector<qint64> ids{1,     24999, 25000, 25001, 25002, 50000,
                                      50001, 75000, 75001, 99999, 100000};
        for (size_t i = 0; i < ids.size(); ++i)
            addObjectAt(ids[i],
                        QStringLiteral("2024-01-%1 00:00:00").arg(int(i % 3) + 1, 2, 10, QLatin1Char('0')));
        sql("INSERT INTO fragment_groups (primary_id) VALUES (25000)");
        const qint64 group = value("SELECT max(id) FROM fragment_groups").toInt();
        for (qint64 id : {25000, 25001, 75001})
            setColumn(id, "fragment_group", group);
        setColumn(50000, "view_of", 25001);
        trash(99999);
        sql("INSERT INTO object_notes (object_id, text, x, y) VALUES (25001, 'chip', 0, 0), (75000, 'crack', "
            "0, 0)");
        calibrate(25000, 9);
        calibrate(50001, 8, false);
        calibrate(75001, 7);
        sql("INSERT INTO adjustments (object_id, recipe_json) VALUES (75001, '{\"rotate\": 90}')");
        sql("INSERT INTO storage_refs (object_id, kind, locator, is_available) VALUES (25002, 'local', '/x', "
            "0)");
        sql("INSERT INTO derivatives (object_id, kind, path) VALUES (1, 'thumb', 't1'), (25001, 'thumb', "
            "'t2'), "
            "(25001, 'display-thumb', 'd2'), (100000, 'thumb', 't3')");
    }

    void TearDown() override { catalog.reset(); }
};

} // namespace

// A limited read walks the date index and reads the table's rows: the same cards as the index read.
TEST_F(CardFactsIndexTest, EveryCardReadFromTheIndexEqualsTheSameCardsReadByKeyAndFromTheTable) {
    for (const CardQuery::Order order : {CardQuery::Order::newest, CardQuery::Order::oldest}) {
        CardQuery query;
        query.order = order;
        const std::vector<ObjectCard> fromIndex = cards(*catalog, query);
        std::vector<qint64> ids;
        for (const ObjectCard& card : fromIndex)
            ids.push_back(card.id);
        EXPECT_EQ(fromIndex, cards(*catalog, query, ids));
        EXPECT_EQ(fromIndex, cards(*catalog, query, std::nullopt, 100));
        ASSERT_EQ(fromIndex.size(), 9u);
        EXPECT_EQ(fromIndex.front().id, order == CardQuery::Order::newest ? 75001 : 1);
    }
    const std::vector<ObjectCard> all = cards(*catalog, CardQuery());
    auto card = [&all](qint64 id) {
        return *std::find_if(all.begin(), all.end(), [id](const ObjectCard& c) { return c.id == id; });
    };
    EXPECT_EQ(card(75001).fragmentCount, 3);
    EXPECT_EQ(card(25001).viewCount, 1);
    EXPECT_EQ(card(75000).noteCount, 1);
    EXPECT_EQ(card(25001).thumbPath, QStringLiteral("d2"));
    EXPECT_EQ(card(100000).thumbPath, QStringLiteral("t3"));
    EXPECT_FALSE(card(25002).originalAvailable);
}

// A card read alone seeks each relation table to its object; the grid's read walks the tables beside
// its cards in id order, also when it reads them by name: each way, every card the same.
TEST_F(CardFactsIndexTest, ACardReadAloneOrByNameEqualsTheSameCardInTheGridRead) {
    const std::vector<ObjectCard> all = cards(*catalog, CardQuery());
    CardQuery byName;
    byName.order = CardQuery::Order::name;
    const std::vector<ObjectCard> named = cards(*catalog, byName);
    ASSERT_EQ(named.size(), all.size());
    ASSERT_EQ(named[1].id, 100000) << "names do not follow the ids";
    for (const ObjectCard& card : all) {
        EXPECT_EQ(cards(*catalog, CardQuery(), std::vector<qint64>{card.id}), std::vector<ObjectCard>{card})
            << card.id;
        EXPECT_NE(std::find(named.begin(), named.end(), card), named.end()) << card.id;
    }
}

// Texts that repeat from one row to the next (an import's date, flags, labels) are shared between
// cards; runs broken by another text or by none must still give each card its own.
TEST_F(CardFactsIndexTest, EachCardKeepsItsOwnDateFlagAndLabelWhereRowsRepeatThem) {
    struct Expected {
        qint64 id;
        QString createdAt;
        std::optional<Flag> flag;
        std::optional<ColorLabel> label;
    };
    const QString first = QStringLiteral("2024-02-01 10:00:00");
    const QString second = QStringLiteral("2024-02-01 10:00:01");
    const std::vector<Expected> rows{
        {1, first, Flag::pick, ColorLabel::red},        {24999, first, Flag::pick, ColorLabel::red},
        {25000, second, std::nullopt, ColorLabel::red}, {25001, second, Flag::reject, std::nullopt},
        {25002, first, Flag::reject, ColorLabel::blue}, {50001, first, Flag::pick, ColorLabel::blue},
        {75000, second, std::nullopt, std::nullopt},    {75001, second, Flag::pick, ColorLabel::red},
    };
    for (const Expected& row : rows) {
        setColumn(row.id, "created_at", row.createdAt);
        setColumn(row.id, "flag", row.flag ? SqlValue(toString(*row.flag)) : SqlValue());
        setColumn(row.id, "color_label", row.label ? SqlValue(toString(*row.label)) : SqlValue());
    }
    for (const CardQuery::Order order : {CardQuery::Order::newest, CardQuery::Order::name}) {
        CardQuery query;
        query.order = order;
        const std::vector<ObjectCard> all = cards(*catalog, query);
        for (const Expected& row : rows) {
            const auto card =
                std::find_if(all.begin(), all.end(), [&row](const ObjectCard& c) { return c.id == row.id; });
            ASSERT_NE(card, all.end()) << row.id;
            EXPECT_EQ(card->createdAt, row.createdAt) << row.id;
            EXPECT_EQ(card->flag, row.flag) << row.id;
            EXPECT_EQ(card->colorLabel, row.label) << row.id;
        }
    }
}

// The small marks travel together in one value: each must come back alone, whatever its neighbours
// hold, from the grid's read and from a limited read of the table's rows.
TEST_F(CardFactsIndexTest, EachCardKeepsItsMarksWhateverItsNeighbourMarksHold) {
    struct Marks {
        qint64 id;
        int rating;
        std::optional<Flag> flag;
        std::optional<ColorLabel> label;
        bool metric;
        bool fragment;
        QString note;
    };
    const std::vector<Marks> rows{
        {1, 5, Flag::reject, ColorLabel::blue, true, true, "check glaze"},
        {24999, 0, std::nullopt, std::nullopt, false, false, ""},
        {25000, 5, std::nullopt, ColorLabel::blue, false, true, ""},
        {25001, 0, Flag::reject, std::nullopt, true, false, "chip"},
        {25002, 4, Flag::pick, ColorLabel::green, false, false, "crack"},
        {50001, 1, Flag::reject, ColorLabel::red, true, true, ""},
        {75000, 3, std::nullopt, ColorLabel::yellow, true, false, ""},
    };
    for (const Marks& row : rows) {
        setColumn(row.id, "rating", row.rating);
        setColumn(row.id, "flag", row.flag ? SqlValue(toString(*row.flag)) : SqlValue());
        setColumn(row.id, "color_label", row.label ? SqlValue(toString(*row.label)) : SqlValue());
        setColumn(row.id, "is_metric", row.metric ? 1 : 0);
        setColumn(row.id, "is_fragment", row.fragment ? 1 : 0);
        setColumn(row.id, "note", row.note.isEmpty() ? SqlValue() : SqlValue(row.note));
    }
    setColumn(24999, "note", QStringLiteral(""));
    for (const std::optional<int> limit : {std::optional<int>(), std::optional<int>(100)}) {
        const std::vector<ObjectCard> all = cards(*catalog, CardQuery(), std::nullopt, limit);
        for (const Marks& row : rows) {
            SCOPED_TRACE(testing::Message() << row.id << (limit ? " limited" : ""));
            const auto card =
                std::find_if(all.begin(), all.end(), [&row](const ObjectCard& c) { return c.id == row.id; });
            ASSERT_NE(card, all.end());
            EXPECT_EQ(card->rating, row.rating);
            EXPECT_EQ(card->flag, row.flag);
            EXPECT_EQ(card->colorLabel, row.label);
            EXPECT_EQ(card->isMetric, row.metric);
            EXPECT_EQ(card->isFragment, row.fragment);
            EXPECT_EQ(card->hasCullingNote, !row.note.isEmpty());
        }
    }
}

// A read shared out among readers by id range gives the cards of one read in its order, whatever the
// order, a search, a filter or the number of parts; a fragment group, a view and a trashed object lie
// on the ranges' edges. The at-scale read in parts keeps each card's own facts.
TEST_F(CardFactsIndexTest, ACardReadInPartsEqualsTheSameReadInOne) {
    // Enough objects over the whole id range that a search matching them all is shared out too.
    sql("WITH RECURSIVE n(id) AS (SELECT 101 UNION ALL SELECT id + 40 FROM n WHERE id + 40 < 100000) "
        "INSERT INTO objects (id, uid, sha256, original_path, filename, created_at, width, height) "
        "SELECT id, 'uid-' || id, 'sha', '/photos/IMG_' || id || '.jpg', 'IMG_' || id || '.jpg', "
        "datetime('2024-01-01', '+' || (id % 7) || ' days'), 6000, 4000 FROM n");
    addObjectAt(33334, "2024-01-02 00:00:00");
    addObjectAt(66667, "2024-01-01 00:00:00");
    setColumn(25001, "auto_dims_json", R"({"bbox":{"x":2,"y":3,"w":40,"h":20},"imgW":400,"imgH":300})");
    setColumn(75000, "auto_dims_json", R"({"bbox":{"x":1,"y":1,"w":80,"h":60},"imgW":800,"imgH":600})");
    sql("INSERT INTO derivatives (object_id, kind, path) VALUES (33334, 'preview', 'p1'), (75000, 'preview', "
        "'p2')");
    setColumn(66667, "rating", 4);
    setColumn(25002, "rating", 5);
    using O = CardQuery::Order;
    const std::vector<std::pair<const char*, CardQuery>> queries = {
        {"newest first", cardQuery(O::newest)},
        {"oldest first", cardQuery(O::oldest)},
        {"by width", cardQuery(O::width)},
        {"by height", cardQuery(O::height)},
        {"by name", cardQuery(O::name)},
        {"a search", cardQuery(O::newest, "jpg")},
        {"a rare search", cardQuery(O::oldest, "33334")},
        {"rated 4 and up", cardQuery(O::oldest, {}, 4)},
    };
    for (const auto& [what, q] : queries)
        for (const int parts : {2, 3, 7}) {
            SCOPED_TRACE(testing::Message() << what << " in " << parts);
            const std::vector<ObjectCard> inOne = cards(*catalog, q);
            EXPECT_EQ(cardsInParts(*catalog, q, parts), inOne);
            const CardsAtScale atScale = cardsAtScale(*catalog, q, parts);
            EXPECT_EQ(atScale.cards, inOne);
            EXPECT_EQ(atScale.scale, cardsAtScale(*catalog, q).scale);
        }
    const ScaleFacts facts = cardsAtScale(*catalog, CardQuery(), 3).scale;
    EXPECT_EQ(facts.at(33334).previewPath, QStringLiteral("p1"));
    EXPECT_EQ(facts.at(75000).boxW, 80.0);
    EXPECT_EQ(facts.count(50000), 0u) << "a view has no facts";
    EXPECT_EQ(facts.size(), cards(*catalog, CardQuery()).size());
}
