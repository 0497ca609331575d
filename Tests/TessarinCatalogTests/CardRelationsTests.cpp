#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/Objects/CardRelations.h"

using namespace tessarin;

namespace {

// The relations of a few objects, read by key and by whole-table passes: a large grid read takes
// the passes, a few cards the keys, and both must give every card the same values.
class CardRelationsTest : public ObjectCatalogTest {
protected:
    qint64 a = 0, b = 0, c = 0, other = 0, group = 0;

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
    }

    CardRelations read(const std::optional<CardKeys>& keys) {
        return catalog->writer().read([&](Connection& db) { return readCardRelations(db, keys); });
    }
};

// Only the entries of these keys, so that a whole-table pass compares with a keyed one.
template <typename Map> Map only(const Map& map, const std::vector<qint64>& keys) {
    Map kept;
    for (qint64 key : keys)
        if (const auto found = map.find(key); found != map.end())
            kept.insert(*found);
    return kept;
}

} // namespace

TEST_F(CardRelationsTest, KeyedAndWholeTablePassesAgree) {
    const CardKeys keys{{a, b, c}, {group}};
    const CardRelations keyed = read(keys);
    EXPECT_EQ(keyed.fragmentCounts, (std::unordered_map<qint64, int>{{group, 2}}));
    EXPECT_EQ(keyed.viewCounts, (std::unordered_map<qint64, int>{{a, 1}}));
    EXPECT_EQ(keyed.noteCounts, (std::unordered_map<qint64, int>{{a, 2}}));
    EXPECT_EQ(keyed.pxPerMm, (std::unordered_map<qint64, double>{{b, 8}, {c, 5}}));
    EXPECT_EQ(keyed.turns, (std::unordered_map<qint64, double>{{b, 90}}));
    EXPECT_EQ(keyed.available, (std::unordered_map<qint64, bool>{{a, true}, {b, false}}));
    EXPECT_EQ(keyed.thumbPaths, (std::unordered_map<qint64, QString>{{a, "a-display"}, {b, "b-2"}}));

    const CardRelations whole = read(std::nullopt);
    EXPECT_EQ(only(whole.fragmentCounts, keys.fragmentGroups), keyed.fragmentCounts);
    EXPECT_EQ(only(whole.viewCounts, keys.objects), keyed.viewCounts);
    EXPECT_EQ(only(whole.noteCounts, keys.objects), keyed.noteCounts);
    EXPECT_EQ(only(whole.pxPerMm, keys.objects), keyed.pxPerMm);
    EXPECT_EQ(only(whole.turns, keys.objects), keyed.turns);
    EXPECT_EQ(only(whole.available, keys.objects), keyed.available);
    EXPECT_EQ(only(whole.thumbPaths, keys.objects), keyed.thumbPaths);
    EXPECT_EQ(whole.noteCounts.at(other), 1) << "the whole-table pass reads every object";
}

TEST_F(CardRelationsTest, NoKeysReadNothing) {
    const CardRelations none = read(CardKeys{});
    EXPECT_TRUE(none.fragmentCounts.empty() && none.viewCounts.empty() && none.noteCounts.empty() &&
                none.pxPerMm.empty() && none.turns.empty() && none.available.empty() &&
                none.thumbPaths.empty());
}

// Many keys take one pass over the whole table that keeps only theirs; the keys need not exist, so a
// few real objects among thousands of absent ids show that the pass keeps exactly the listed ones,
// whether the ids are dense (kept in a bitmap) or far apart (kept in a set).
TEST_F(CardRelationsTest, ManyKeysPassTheWholeTableAndKeepOnlyTheirs) {
    const CardKeys few{{a, b}, {group}};
    const CardRelations keyed = read(few);
    for (const qint64 firstAbsent : {qint64(100000), qint64(1) << 40}) {
        CardKeys many = few;
        for (qint64 i = 0; i < 6000; ++i)
            many.objects.push_back(firstAbsent + i * 3);
        const CardRelations whole = read(many);
        EXPECT_EQ(whole.viewCounts, keyed.viewCounts) << firstAbsent;
        EXPECT_EQ(whole.noteCounts, keyed.noteCounts) << "c and other have notes but are not listed";
        EXPECT_EQ(whole.pxPerMm, keyed.pxPerMm);
        EXPECT_EQ(whole.turns, keyed.turns);
        EXPECT_EQ(whole.available, keyed.available);
        EXPECT_EQ(whole.thumbPaths, keyed.thumbPaths);
        EXPECT_EQ(whole.fragmentCounts, keyed.fragmentCounts);
    }
}
