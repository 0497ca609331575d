#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/Objects/CardRelations.h"

using namespace tessarin;

namespace {

struct CardValues {
    CardRelationValues relations;
    std::optional<double> pxPerMm;
    std::optional<QString> thumbPath;
    bool operator==(const CardValues&) const = default;
};

// The relations of a few objects with every kind of relation, among many that have the same kinds,
// so that a walk over every object steps through each table and a walk over a few seeks past rows.
class CardRelationsTest : public ObjectCatalogTest {
protected:
    qint64 a = 0, b = 0, c = 0, other = 0, group = 0;
    std::vector<qint64> crowd;

    void SetUp() override {
        a = addObject("a.jpg");
        b = addObject("b.jpg");
        c = addObject("c.jpg");
        other = addObject("other.jpg");
        sql("INSERT INTO fragment_groups (primary_id) VALUES (?)", {a});
        group = value("SELECT max(id) FROM fragment_groups").toInt();
        const qint64 trashedPiece = addObject("piece.jpg");
        trash(trashedPiece);
        for (qint64 id : {a, b, trashedPiece})
            setColumn(id, "fragment_group", group);
        const qint64 view = addObject("a-side.jpg");
        setColumn(view, "view_of", a);
        const qint64 trashedView = addObject("a-back.jpg");
        setColumn(trashedView, "view_of", a);
        trash(trashedView);
        sql("INSERT INTO object_notes (object_id, text, x, y) VALUES (?, 'chip', 0, 0), (?, 'crack', 0, 0), "
            "(?, 'stain', 0, 0)",
            {a, a, other});
        // a: the newest calibration is invalid; b: two at the same time, the higher id wins; c: one.
        calibrate(a, 9, true, "2024-01-01 00:00:00");
        calibrate(a, 9, false, "2024-02-01 00:00:00");
        calibrate(b, 7, true, "2024-03-01 00:00:00");
        calibrate(b, 8, true, "2024-03-01 00:00:00");
        calibrate(c, 5, true, "2024-03-01 00:00:00");
        calibrate(other, 4);
        sql("INSERT INTO adjustments (object_id, recipe_json) VALUES (?, '{\"rotate\": 90}'), (?, 'not "
            "json')",
            {b, c});
        sql("INSERT INTO storage_refs (object_id, kind, locator, is_available) VALUES (?, 'local', '/x', 0), "
            "(?, 'local', '/y', 1), (?, 'local', '/z', 0), (?, 'cloud', '/w', 1)",
            {a, a, b, b});
        sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'display-thumb', 'a-display'), "
            "(?, 'thumb', 'a-newer'), (?, 'thumb', 'b-1'), (?, 'thumb', 'b-2'), (?, 'preview', 'c-preview')",
            {a, a, b, b, c});
        // Far more rows than a cursor steps over before it seeks, in every table.
        for (int i = 0; i < 60; ++i) {
            const qint64 id = addObject(QStringLiteral("crowd-%1.jpg").arg(i));
            crowd.push_back(id);
            setColumn(addObject(QStringLiteral("crowd-%1-side.jpg").arg(i)), "view_of", id);
            sql("INSERT INTO object_notes (object_id, text, x, y) VALUES (?, 'chip', 0, 0)", {id});
            calibrate(id, 10 + i);
            sql("INSERT INTO adjustments (object_id, recipe_json) VALUES (?, ?)",
                {id, QStringLiteral("{\"rotate\": %1}").arg(i)});
            sql("INSERT INTO storage_refs (object_id, kind, locator, is_available) VALUES (?, 'local', '/c', "
                "?)",
                {id, i % 2});
            sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'thumb', ?), (?, "
                "'display-thumb', ?)",
                {id, QStringLiteral("t-%1").arg(i), id, QStringLiteral("d-%1").arg(i)});
        }
    }

    // The values of these objects, asked for in this (ascending) order from one set of cursors, with
    // the latest scale and the thumbnail the object's row keeps from its calibrations and derivatives.
    std::vector<CardValues> read(const std::vector<qint64>& objects) {
        return catalog->writer().read([&](Connection& db) {
            CardRelations relations(db);
            std::vector<CardValues> values;
            for (qint64 object : objects) {
                CardValues& card = values.emplace_back();
                card.relations = relations.of(object);
                for (const Row& row : db.fetchAll(
                         "SELECT card_px_per_mm, card_thumb_path FROM objects WHERE id = ?", {object})) {
                    card.pxPerMm = row[0].optDouble();
                    card.thumbPath = row[1].optText();
                }
            }
            return values;
        });
    }

    CardValues crowdValues(int i) const {
        return {{1, 1, double(i), i % 2 != 0}, 10.0 + i, QStringLiteral("d-%1").arg(i)};
    }
};

} // namespace

TEST_F(CardRelationsTest, EachObjectGetsItsOwnValues) {
    const std::vector<CardValues> values = read({a, b, c, other});
    EXPECT_EQ(values[0], (CardValues{{1, 2, std::nullopt, true}, std::nullopt, "a-display"}));
    EXPECT_EQ(values[1], (CardValues{{0, 0, 90.0, false}, 8.0, "b-2"}));
    EXPECT_EQ(values[2], (CardValues{{0, 0, std::nullopt, true}, 5.0, std::nullopt}));
    EXPECT_EQ(values[3], (CardValues{{0, 1, std::nullopt, true}, 4.0, std::nullopt}));
}

// Every object in turn steps through each table; a few far apart seek; absent ids between them (dense
// or far beyond the last id) are passed over; each way gives every object the same values.
TEST_F(CardRelationsTest, WalkingEveryObjectOrSkippingMostGivesTheSameValues) {
    const qint64 last = value("SELECT max(id) FROM objects").toInt();
    std::vector<qint64> every;
    for (qint64 id = 1; id <= last; ++id)
        every.push_back(id);
    const std::vector<CardValues> all = read(every);
    auto valuesOf = [&](qint64 id) { return all[size_t(id - 1)]; };
    for (size_t i = 0; i < crowd.size(); ++i)
        EXPECT_EQ(valuesOf(crowd[i]), crowdValues(int(i))) << i;

    const std::vector<std::vector<qint64>> walks = {
        {a},
        {b, crowd[0], crowd[59]},
        {c, crowd[3], crowd[4], crowd[40], crowd[41], last + 1},
        {a, last + 2, qint64(1) << 40},
        {other, crowd[20], crowd[20] + 1000, crowd[20] + 2000},
    };
    for (const std::vector<qint64>& walk : walks) {
        const std::vector<CardValues> values = read(walk);
        for (size_t i = 0; i < walk.size(); ++i)
            EXPECT_EQ(values[i], walk[i] <= last ? valuesOf(walk[i]) : CardValues()) << walk[i];
    }
}

TEST_F(CardRelationsTest, FragmentCountsOfTheAskedGroupsOnly) {
    const std::vector<std::pair<qint64, int>> none;
    const std::vector<std::pair<qint64, int>> counted{{group, 2}};
    catalog->writer().read([&](Connection& db) {
        EXPECT_EQ(fragmentCounts(db, {}), none);
        EXPECT_EQ(fragmentCounts(db, {group + 7}), none);
        EXPECT_EQ(fragmentCounts(db, {group + 7, group, group, 0}), counted)
            << "trashed pieces are not counted, and each group comes once";
    });
}
