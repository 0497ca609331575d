/*
 * Checks which object cards a query returns, in what order and with what content. Each fixture
 * fills a fresh catalogue with a few objects whose dates, ratings and labels are chosen so that
 * every order gives a telling result, and the tests then change one CardQuery and compare file
 * names or whole cards. Filters, search, place, colour and a list of allowed ids all narrow the
 * same read, and the limit applies to what is left after sorting. The last tests compare two
 * routes to the same cards: sorted in memory or in SQL, and searched or restricted to the ids of
 * the matches.
 */
#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCatalog/Objects/CatalogSearch.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Objects/ObjectCards.h"

#include <QStringList>
#include <set>

using namespace tessarin;

namespace {

// Keeps the order of the cards, so comparing the lists checks the sorting as well as the
// selection.
QStringList names(const std::vector<ObjectCard>& cards) {
    QStringList list;
    for (const ObjectCard& card : cards)
        list << card.filename;
    return list;
}

} // namespace

// a: pick, red, 3 stars; b: reject, blue, 5 stars; c: nothing; d: 3 stars, a label text that is no colour.
// Besides them a trashed object, an angle view of a and a reference-card photograph.
class CardQueryTest : public ObjectCatalogTest {
protected:
    qint64 a = 0, b = 0, c = 0, d = 0, photo = 0;

    void SetUp() override {
        a = addObject("a.jpg", "2024-01-01 10:00:00");
        b = addObject("B.tif", "2024-01-02 10:00:00");
        c = addObject("c.jpg", "2024-01-03 10:00:00");
        d = addObject("d.jpg", "2024-01-04 10:00:00");
        setColumn(a, "rating", 3);
        setColumn(a, "flag", "pick");
        setColumn(a, "color_label", "red");
        setColumn(b, "rating", 5);
        setColumn(b, "flag", "reject");
        setColumn(b, "color_label", "blue");
        setColumn(d, "rating", 3);
        setColumn(d, "color_label", "purple");
        // The three extra objects are dated after d. If one slipped into a plain query it would
        // come first in the default order, and a limited read would show it too.
        trash(addObject("trashed.jpg", "2024-01-06 10:00:00"));
        setColumn(addObject("view.jpg", "2024-01-07 10:00:00"), "view_of", a);
        photo = addObject("card.jpg", "2024-01-05 10:00:00");
        addReferenceCard("Card 1", {}, photo);
    }
};

struct CardCase {
    const char* title;
    // A plain function pointer, so the lambdas in the table cannot capture anything. Each one
    // changes a default query.
    void (*change)(CardQuery&);
    QStringList expected;
};

TEST_F(CardQueryTest, OrdersAndFilters) {
    using O = CardQuery::Order;
    using FF = CardQuery::FlagFilter;
    // Objects a and d both have 3 stars, so rating puts d first as the newer one. The name order
    // would start with B.tif if case counted. Under "no label" d is missing because its column
    // holds a text, even though that text is no colour the program knows. An unrated object, c,
    // fails a minimum of 3 and comes last when sorted by rating.
    const std::vector<CardCase> cases = {
        {"newest", [](CardQuery&) {}, {"d.jpg", "c.jpg", "B.tif", "a.jpg"}},
        {"oldest", [](CardQuery& q) { q.order = O::oldest; }, {"a.jpg", "B.tif", "c.jpg", "d.jpg"}},
        {"name without case", [](CardQuery& q) { q.order = O::name; }, {"a.jpg", "B.tif", "c.jpg", "d.jpg"}},
        {"rating, ties newest",
         [](CardQuery& q) { q.order = O::rating; },
         {"B.tif", "d.jpg", "a.jpg", "c.jpg"}},
        {"flag: pick, none, reject",
         [](CardQuery& q) { q.order = O::flag; },
         {"a.jpg", "d.jpg", "c.jpg", "B.tif"}},
        {"colour: unknown label last",
         [](CardQuery& q) { q.order = O::color; },
         {"a.jpg", "B.tif", "d.jpg", "c.jpg"}},
        {"no rejects", [](CardQuery& q) { q.flags = FF::noRejects; }, {"d.jpg", "c.jpg", "a.jpg"}},
        {"picks", [](CardQuery& q) { q.flags = FF::picks; }, {"a.jpg"}},
        {"unflagged", [](CardQuery& q) { q.flags = FF::unflagged; }, {"d.jpg", "c.jpg"}},
        {"rejected", [](CardQuery& q) { q.flags = FF::rejected; }, {"B.tif"}},
        {"three stars up", [](CardQuery& q) { q.minRating = 3; }, {"d.jpg", "B.tif", "a.jpg"}},
        {"no label: not an unknown text",
         [](CardQuery& q) { q.labelFilter = CardQuery::LabelFilter::none(); },
         {"c.jpg"}},
        {"red label",
         [](CardQuery& q) { q.labelFilter = CardQuery::LabelFilter::label(ColorLabel::red); },
         {"a.jpg"}},
        {"reference-card photographs only", [](CardQuery& q) { q.referenceCards = true; }, {"card.jpg"}},
        {"search by file name", [](CardQuery& q) { q.search = "b.TIF"; }, {"B.tif"}},
        {"search of punctuation only adds nothing",
         [](CardQuery& q) { q.search = " -- ?"; },
         {"d.jpg", "c.jpg", "B.tif", "a.jpg"}},
        {"recent hours exclude old objects", [](CardQuery& q) { q.recentHours = 24; }, {}},
        {"recent hours 0 adds nothing",
         [](CardQuery& q) { q.recentHours = 0; },
         {"d.jpg", "c.jpg", "B.tif", "a.jpg"}},
    };
    for (const CardCase& testCase : cases) {
        // A new query for each case, so no filter carries over from the one before.
        CardQuery query;
        testCase.change(query);
        EXPECT_EQ(names(cards(*catalog, query)), testCase.expected) << testCase.title;
    }
}

TEST_F(CardQueryTest, CollectionShowsItsReferenceCardPhotographs) {
    const qint64 folder = createFolder(*catalog, "Finds", std::nullopt);
    addToFolder(*catalog, folder, {a, photo});
    CardQuery query;
    query.folderID = folder;
    // The photograph is hidden from a plain query but shown inside a collection. Setting
    // referenceCards then narrows the collection to such photographs instead of leaving it.
    EXPECT_EQ(names(cards(*catalog, query)), QStringList({"card.jpg", "a.jpg"}));
    query.referenceCards = true;
    EXPECT_EQ(names(cards(*catalog, query)), QStringList({"card.jpg"}));
}

TEST_F(CardQueryTest, AmongAndLimit) {
    // An empty list means that no object is allowed, while nullopt means no restriction. Treating
    // the two alike would show the whole catalogue for a selection without matches. An unknown id
    // such as 9999 is passed over.
    EXPECT_TRUE(cards(*catalog, CardQuery(), std::vector<qint64>{}).empty());
    EXPECT_EQ(names(cards(*catalog, CardQuery(), std::vector<qint64>{a, c, 9999})),
              QStringList({"c.jpg", "a.jpg"}));
    EXPECT_EQ(names(cards(*catalog, CardQuery(), std::nullopt, 2)), QStringList({"d.jpg", "c.jpg"}));
    // SQLite takes a negative LIMIT as no limit at all, so a negative number has to be handled
    // apart to give no cards.
    EXPECT_TRUE(cards(*catalog, CardQuery(), std::nullopt, -3).empty());
}

TEST_F(CardQueryTest, CardCarriesCountsNotesThumbnailAndAvailability) {
    // One space is enough for hasCullingNote: the flag says that a note is stored, not that it can
    // be read.
    setColumn(c, "note", " ");
    setColumn(addObject("view2.jpg"), "view_of", a);
    const qint64 trashedView = addObject("view3.jpg");
    setColumn(trashedView, "view_of", a);
    // Of the three views of a, the one from SetUp and view2.jpg count. This one is trashed and
    // does not, hence viewCount 2.
    trash(trashedView);
    sql("INSERT INTO object_notes (object_id, text, x, y) VALUES (?, 'chip', 0.5, 0.5), (?, 'crack', 0.1, "
        "0.1)",
        {a, a});
    // Object a has its thumb inserted after its display-thumb and must still show the
    // display-thumb, so the kind goes before the age. Object c has two of the same kind, and there
    // the later row wins.
    sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'display-thumb', '/t/a-display.jpg'), "
        "(?, 'thumb', '/t/a-new.jpg'), (?, 'thumb', '/t/c-1.jpg'), (?, 'thumb', '/t/c-2.jpg')",
        {a, a, c, c});
    sql("INSERT INTO storage_refs (object_id, kind, locator, is_available) VALUES (?, 'local', '/x', 0)",
        {c});

    std::map<qint64, ObjectCard> byId;
    // A card missing from the result would appear below as a default one, because operator[]
    // creates it. The checks on values that differ from the defaults are what notice this.
    for (const ObjectCard& card : cards(*catalog, CardQuery()))
        byId[card.id] = card;
    EXPECT_EQ(byId[a].viewCount, 2);
    EXPECT_EQ(byId[a].noteCount, 2);
    EXPECT_EQ(byId[a].thumbPath, QString("/t/a-display.jpg"));
    EXPECT_EQ(byId[a].flag, Flag::pick);
    EXPECT_EQ(byId[a].colorLabel, ColorLabel::red);
    EXPECT_FALSE(byId[a].hasCullingNote);
    EXPECT_TRUE(byId[a].originalAvailable);
    EXPECT_EQ(byId[c].thumbPath, QString("/t/c-2.jpg"));
    EXPECT_TRUE(byId[c].hasCullingNote);
    EXPECT_FALSE(byId[c].originalAvailable);
    // The stored text "purple" is no known label, so the card carries none. The colour order still
    // places d before c, which has no text at all.
    EXPECT_EQ(byId[d].colorLabel, std::nullopt);
    EXPECT_EQ(byId[d].thumbPath, std::nullopt);
}

TEST_F(CardQueryTest, LightGradesTheOriginalFromWhatImportStored) {
    // 16-bit Adobe RGB TIFF at 12 px/mm on the full-size original: every check green.
    setColumn(b, "exif_json",
              R"J({"_depth":"ushort","_space":"rgb16","ProfileDescription":"Adobe RGB (1998)"})J");
    setColumn(b, "width", 1000);
    setColumn(b, "height", 800);
    calibrate(b, 12);
    // No calibration is made for a, so its light stays pending whatever its depth and profile say.
    setColumn(a, "exif_json", R"J({"_depth":"float","ProfileDescription":"Adobe RGB (1998)"})J");
    // The third argument marks the calibration as not metric-valid. It then counts as little as
    // none, and c is pending as well.
    calibrate(c, 12, false);
    std::map<qint64, ObjectCard> byId;
    for (const ObjectCard& card : cards(*catalog, CardQuery()))
        byId[card.id] = card;
    EXPECT_EQ(byId[b].light, LightOrPending::green);
    EXPECT_EQ(byId[a].light, LightOrPending::pending) << "no scale yet";
    EXPECT_EQ(byId[c].light, LightOrPending::pending) << "the latest calibration is not metric-valid";

    EXPECT_EQ(cardLight("/x/a.TIF", QString("float"), std::nullopt, QString("Adobe RGB (1998)"), 20.0),
              LightOrPending::amber)
        << "float grades as 8 bits";
}

// Rows in a row share the grading of their kind of file; a path that only looks like the last one's
// kind from its end must still be graded by its own extension.
class CardLightTest : public ObjectCatalogTest {};

TEST_F(CardLightTest, EachOriginalIsGradedByItsOwnExtensionWhateverTheRowBefore) {
    // Look-alikes follow real .tif files on purpose: "/p/.tif" and "/p/tif" end in the same
    // letters without having that extension, "/p/e.tif.jpg" has it in the middle, and "c.tif" has
    // no directory. A shortcut that compares only the end of the path would give some of them the
    // grade of their neighbour.
    const std::vector<QString> paths{"/p/a.tif", "/p/.tif",     "/p/b.tif",   "/p/b.jpg", "/p/tif",
                                     "/p/x.tif", "/p/y.d/.tif", "c.tif",      "/p/d.TIF", "/p/e.tif.jpg",
                                     ".tif",     "/p/f.tif/",   "/p/g.t.tif", "/p/h.tif"};
    std::map<qint64, QString> pathOf;
    for (const QString& path : paths) {
        // The file name has no extension, so a grade taken from it instead of the path would show.
        // Depth, profile, size and scale are the same for every object, which leaves the path as
        // the one difference.
        const qint64 id =
            addObject(QStringLiteral("file-%1").arg(pathOf.size()), "2024-01-01 00:00:00", path);
        setColumn(id, "exif_json",
                  R"J({"_depth":"ushort","_space":"rgb16","ProfileDescription":"Adobe RGB (1998)"})J");
        setColumn(id, "width", 1000);
        setColumn(id, "height", 800);
        calibrate(id, 12);
        pathOf[id] = path;
    }
    std::set<LightOrPending> seen;
    for (const ObjectCard& card : cards(*catalog, CardQuery())) {
        const QString& path = pathOf.at(card.id);
        // Called on its own for one path, cardLight has no earlier row to lean on, so it gives the
        // answer that the shared grading must match.
        const LightOrPending expected =
            cardLight(path, QString("ushort"), QString("rgb16"), QString("Adobe RGB (1998)"), 12.0);
        EXPECT_EQ(card.light, expected) << path.toStdString();
        seen.insert(expected);
    }
    EXPECT_GT(seen.size(), 1u) << "the paths must grade differently";
}

TEST_F(CardQueryTest, WidthOrderPutsUncalibratedObjectsLastAndLimitsAfterSorting) {
    calibrate(a, 10);
    // At 10 pixels per millimetre the box of 500 by 100 makes a 50 mm wide and 10 mm high.
    setColumn(a, "auto_dims_json", R"({"bbox":{"x":0,"y":0,"w":500,"h":100},"imgW":1000,"imgH":800})");
    calibrate(b, 10);
    // An empty box must not count as a width of zero. B.tif still sorts before a in both orders,
    // although a has a real box.
    setColumn(b, "auto_dims_json", R"({"bbox":{"x":0,"y":0,"w":0,"h":0},"imgW":2000,"imgH":800})");
    calibrate(c, 10, true, "2024-01-01 00:00:00");
    // The newer calibration is not valid and overrides the valid one from January. Object c
    // therefore counts as uncalibrated despite having the widest box, and lands with d at the end,
    // where the newer object goes first.
    calibrate(c, 10, false, "2024-02-01 00:00:00");
    setColumn(c, "auto_dims_json", R"({"bbox":{"x":0,"y":0,"w":900,"h":100},"imgW":1000,"imgH":800})");
    CardQuery query;
    query.order = CardQuery::Order::width;
    EXPECT_EQ(names(cards(*catalog, query)), QStringList({"B.tif", "a.jpg", "d.jpg", "c.jpg"}));
    // With the limit applied before sorting, the single card would be d.jpg, the newest, and not
    // the widest.
    EXPECT_EQ(names(cards(*catalog, query, std::nullopt, 1)), QStringList({"B.tif"}));
    query.order = CardQuery::Order::height;
    EXPECT_EQ(names(cards(*catalog, query)), QStringList({"B.tif", "a.jpg", "d.jpg", "c.jpg"}));
}

TEST_F(CardQueryTest, ColorSearchKeepsObjectsNearTheColor) {
    sql("INSERT INTO object_colors (object_id, role, ord, r, g, b, share) VALUES "
        "(?, 'bulk', 0, 200, 40, 30, 0.6), (?, 'tinge', 0, 10, 10, 200, 0.1), (?, 'bulk', 0, 20, 20, 20, "
        "0.9)",
        {a, b, c});
    CardQuery query;
    // This is 200, 42, 32, only two steps away from the bulk colour of a in green and blue. The
    // stored colours of b and c are a strong blue and a near black, and d has none.
    query.colorQuery = "#c82a20";
    EXPECT_EQ(names(cards(*catalog, query)), QStringList({"a.jpg"}));
    // A text that is no colour matches nothing. Ignoring it instead would show every object as if
    // no colour had been asked for.
    query.colorQuery = "not a colour";
    EXPECT_TRUE(cards(*catalog, query).empty());
    // The stored 200, 40, 30 written in hex: c8, 28, 1e.
    EXPECT_EQ(colorLists(*catalog).at(a), std::vector<QString>({"#c8281e"}));
}

TEST_F(CardQueryTest, LevelQuerySearchesPlacesAndEverythingUnderThem) {
    // The tree is Store 1 with B and Shelf C under it, and Box 4 under B. Parents stand before
    // their children in the insert.
    sql("INSERT INTO places (id, uid, number, parent_id, name) VALUES (1, 'room1', 1, NULL, 'Store 1'), "
        "(2, 'shelfb', 2, 1, 'B'), (3, 'box4', 3, 2, 'Box 4'), (4, 'shelfc', 4, 1, 'Shelf C')");
    auto locate = [&](qint64 object, const QString& day, const QString& fields) {
        // The new row's id is fetched inside the same write, before another insert could change
        // what lastInsertRowId returns. The entry is then linked to the object through it.
        const qint64 entry = catalog->writer().write([&](Connection& db) {
            db.execute("INSERT INTO procedure_entries (procedure, happened_on, fields_json) VALUES "
                       "('location', ?, ?)",
                       {day, fields});
            return db.lastInsertRowId();
        });
        sql("INSERT INTO procedure_entry_objects (entry_id, object_id) VALUES (?, ?)", {entry, object});
    };
    locate(a, "2024-01-01", R"({"places":{"to":["Store 1","B","Box 4"]},"values":{"place":"box4"}})");
    // This entry names its place by path only and has no place id under values. The object is
    // still found, so the path has to be read too.
    locate(c, "2024-01-01", R"({"places":{"to":["Store 1","Shelf C"]},"values":{}})");
    locate(d, "2024-01-01", R"({"places":{"to":["Store 1","B"]},"values":{"place":"shelfb"}})");
    // A later entry moves d from B to Shelf C. Only the latest one counts, which is why d is
    // missing from the search for shelf b.
    locate(d, "2024-02-01", R"({"places":{"to":["Store 1","Shelf C"]},"values":{"place":"shelfc"}})");

    CardQuery query;
    // Spaces around the text and its case do not matter. The search finds the place named just B,
    // and a comes with it because Box 4 lies under that place.
    query.search = "  /shelf b ";
    EXPECT_EQ(names(cards(*catalog, query)), QStringList({"a.jpg"}));
    query.search = "/SHELF";
    EXPECT_EQ(names(cards(*catalog, query)), QStringList({"d.jpg", "c.jpg", "a.jpg"}));
    query.search = "/shelf nowhere";
    EXPECT_TRUE(cards(*catalog, query).empty());
    query.search = "/cupboard";
    EXPECT_TRUE(cards(*catalog, query).empty()) << "searched as full text, which matches nothing";
    query.search.clear();
    // Asking for Store 1 brings in objects at any depth below it: a is two levels down, c and d
    // one. Object b has no location entry and stays out.
    query.placeID = 1;
    EXPECT_EQ(names(cards(*catalog, query)), QStringList({"d.jpg", "c.jpg", "a.jpg"}));
}

TEST(CardQueryValueTest, FilteredAndClearing) {
    CardQuery query;
    EXPECT_FALSE(query.isFiltered());
    // A search of one space already counts as a filter, since the text is not trimmed for this
    // question.
    query.search = " ";
    EXPECT_TRUE(query.isFiltered());
    CardQuery collection;
    collection.folderID = 4;
    collection.order = CardQuery::Order::name;
    // A collection and an order say where to look and how to sort, so they are not filters.
    // Clearing keeps both and removes the colour and the rating set further down.
    EXPECT_FALSE(collection.isFiltered());
    EXPECT_EQ(collection.clearingFilters(), collection);
    CardQuery color = collection;
    color.colorQuery = "";
    color.minRating = 2;
    EXPECT_TRUE(color.isFiltered());
    EXPECT_EQ(color.clearingFilters(), collection);
    EXPECT_EQ(colorLabelFromString("purple"), std::nullopt);
    // "noRejects" names a flag filter and not an order. Each parser knows just its own words and
    // returns nullopt for the rest instead of a default.
    EXPECT_EQ(orderFromString("noRejects"), std::nullopt);
    EXPECT_EQ(flagFilterFromString("noRejects"), CardQuery::FlagFilter::noRejects);
}

TEST(CardQueryValueTest, FullSizeScalesThePreviewCalibration) {
    // A 4000 by 3000 original doubles the scale from 10 to 20, while 1000 by 800 keeps its 10.
    // Without a scale, or with a width of 0, there is no result rather than a 0 that could be
    // taken for a measurement.
    EXPECT_EQ(fullSize(10.0, 4000.0, 3000.0, std::nullopt), 20.0);
    EXPECT_EQ(fullSize(10.0, 1000.0, 800.0, 0.0), 10.0);
    EXPECT_EQ(fullSize(std::nullopt, 4000.0, 3000.0, 0.0), std::nullopt);
    EXPECT_EQ(fullSize(10.0, 0.0, 3000.0, 0.0), std::nullopt);
}

// Objects that did not arrive in date order: an older one imported last and one sharing c's time. The
// full read sorts in memory and the limited read in SQL; both give dates first, then ids.
TEST_F(CardQueryTest, DateOrdersHoldForObjectsOutOfArrivalOrder) {
    // Shares its time with c but was added later, so its id is higher. Newest first puts f before
    // c and oldest first puts c before f: the tie turns round together with the dates.
    addObject("f.jpg", "2024-01-03 10:00:00");
    addObject("e.jpg", "2023-12-31 10:00:00");
    CardQuery newest;
    CardQuery oldest;
    oldest.order = CardQuery::Order::oldest;
    EXPECT_EQ(names(cards(*catalog, newest)),
              (QStringList{"d.jpg", "f.jpg", "c.jpg", "B.tif", "a.jpg", "e.jpg"}));
    EXPECT_EQ(names(cards(*catalog, oldest)),
              (QStringList{"e.jpg", "a.jpg", "B.tif", "c.jpg", "f.jpg", "d.jpg"}));
    // The cut falls right after the tied pair, so a limited read that broke the tie differently
    // would show it here.
    EXPECT_EQ(names(cards(*catalog, newest, std::nullopt, 3)), (QStringList{"d.jpg", "f.jpg", "c.jpg"}));
    EXPECT_EQ(names(cards(*catalog, oldest, std::nullopt, 3)), (QStringList{"e.jpg", "a.jpg", "B.tif"}));
}

// Forty objects, stored out of date order, with ratings in turn: nearly all named "bronze" (one of them
// trashed, one an angle view), one "amber", the rest "iron". So "bronze" matches most of the catalogue and
// "amber" one object in it.
class SearchCardsTest : public ObjectCatalogTest {
protected:
    void SetUp() override {
        for (int i = 1; i <= 40; ++i) {
            // The numbers 9, 18, 27 and 36 are iron and 23 is amber, which leaves 35 bronze.
            // Without the trashed 5 and the view 12 there are 33 to be shown. The number is padded
            // to two digits, so "bronze 07" finds a single object.
            const QString word = i == 23 ? "amber" : i % 9 == 0 ? "iron" : "bronze";
            // (i * 7) % 28 takes just the values 7, 14, 21 and 0, so the forty objects share four
            // days, ten on each. Most places in the date orders are therefore decided by the id.
            const qint64 id = addObject(
                QStringLiteral("%1 %2.jpg").arg(word).arg(i, 2, 10, QLatin1Char('0')),
                QStringLiteral("2024-01-%1 10:00:00").arg(1 + (i * 7) % 28, 2, 10, QLatin1Char('0')));
            setColumn(id, "rating", i % 6);
            if (i == 5)
                trash(id);
            if (i == 12)
                setColumn(id, "view_of", id - 1);
        }
    }
};

// A searched grid shows exactly the cards of its matches, read unsearched among the matched ids, in every
// order, whole or limited, whether the matches are few or most of the catalogue.
TEST_F(SearchCardsTest, SparseAndDenseMatchesGiveTheCardsOfTheMatchedIds) {
    using O = CardQuery::Order;
    const struct {
        const char* text;
        int live;
    } searches[] = {{"bronze", 33}, {"amber", 1}, {"bronze 07", 1}, {"iron", 4}};
    // No object here is calibrated, so the width order has nothing to sort by and tests the order
    // among unmeasured objects.
    for (const auto& searched : searches) {
        for (O order : {O::newest, O::oldest, O::name, O::rating, O::width}) {
            for (std::optional<int> limit : {std::optional<int>(), std::optional<int>(3)}) {
                CardQuery query;
                query.order = order;
                // The -1 asks search for all matches, and their ids then restrict a query without
                // search text. Trashed objects and views among them are left to cards to drop.
                const std::vector<ObjectCard> expected =
                    cards(*catalog, query, search(*catalog, searched.text, -1), limit);
                query.search = searched.text;
                const std::vector<ObjectCard> found = cards(*catalog, query, std::nullopt, limit);
                const QString title = QStringLiteral("%1, %2, limit %3")
                                          .arg(searched.text, toString(order))
                                          .arg(limit.value_or(-1));
                EXPECT_EQ(names(found), names(expected)) << title.toStdString();
                // Compares whole cards, so a route that finds the right objects but fills in other
                // counts, thumbnails or light also fails.
                EXPECT_EQ(found, expected) << title.toStdString();
                // Two routes that went wrong in the same way would still agree, so the number is
                // checked on its own. With a limit of 3, bronze gives 3 and amber 1.
                EXPECT_EQ(int(found.size()), limit ? std::min(*limit, searched.live) : searched.live)
                    << title.toStdString();
            }
        }
    }
}
