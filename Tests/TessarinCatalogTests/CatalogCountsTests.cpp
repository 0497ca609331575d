/*
 * Checks how objects are counted for the catalogue's totals, and how finds are summed under the
 * photograph of a reference card. Each test builds a small set of live, trashed, view and chart
 * objects whose expected counts differ, so that an object counted in the wrong group changes a
 * number. The last test flips source_is_find and checks that the counts and the card listing
 * change together.
 */
#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCatalog/Objects/CatalogCounts.h"
#include "TessarinCatalog/Objects/ObjectCards.h"
#include "TessarinCore/Chart/Colors.h"

using namespace tessarin;

class CatalogCountsTest : public ObjectCatalogTest {};

TEST_F(CatalogCountsTest, EmptyCatalogueCountsNothing) {
    EXPECT_EQ(objectCountCeiling(*catalog), 0);
    EXPECT_EQ(liveObjectCount(*catalog), 0);
    EXPECT_EQ(referenceCardPhotographCount(*catalog), 0);
    EXPECT_EQ(recentObjectCount(*catalog, 24), 0);
    EXPECT_TRUE(referenceCardSources(*catalog).empty());
}

TEST_F(CatalogCountsTest, CountsLiveTopLevelObjectsApartFromReferencePhotographs) {
    const qint64 old = addObject("old.jpg", "2020-01-01 00:00:00");
    // Inserted directly without created_at, so the column's default applies. This is the one
    // object the recent count below is to find.
    sql("INSERT INTO objects (uid, sha256, original_path, filename) VALUES ('n', 's', '/n.jpg', 'new.jpg')");
    const qint64 chart = addObject("chart.jpg");
    const qint64 chartView = addObject("chart-side.jpg");
    setColumn(chartView, "view_of", chart);
    const qint64 view = addObject("view.jpg");
    setColumn(view, "view_of", old);
    const qint64 last = addObject("last.jpg");
    trash(last);
    addReferenceCard("Card", {}, chart);
    addReferenceCard("Card view", {}, chartView);

    // The ceiling equals the highest id, here that of a trashed object, so it may exceed the
    // number of live objects.
    EXPECT_EQ(objectCountCeiling(*catalog), last);
    // Only old.jpg and new.jpg count: the others are chart photographs, a view or in the trash.
    // The reference photographs, in contrast, include the chart that is itself a view.
    EXPECT_EQ(liveObjectCount(*catalog), 2);
    EXPECT_EQ(referenceCardPhotographCount(*catalog), 2);
    EXPECT_EQ(recentObjectCount(*catalog, 0), 1) << "counts the last hour";
    // Hours below 1 behave like 1, so a negative value neither fails nor empties the count.
    EXPECT_EQ(recentObjectCount(*catalog, -5), 1);
}

TEST_F(CatalogCountsTest, ReferenceCardSourcesSumFindsUnderTheLatestDatedCard) {
    const qint64 chart = addObject("chart.jpg");
    const qint64 dated = addReferenceCard("Dated", "2024-03-01", chart);
    const qint64 older = addReferenceCard("Older", "2023-03-01", chart);
    const qint64 undated = addReferenceCard("Undated", {}, chart);
    auto find = [&](const QString& name, qint64 card) {
        const qint64 id = addObject(name);
        setColumn(id, "reference_card_id", card);
        return id;
    };
    find("f1.jpg", dated);
    find("f2.jpg", undated);
    find("f3.jpg", older);
    // This object, the view and the chart filed under its own card must all be left out of the
    // sum.
    trash(find("trashed.jpg", dated));
    setColumn(find("view.jpg", dated), "view_of", chart);
    setColumn(chart, "reference_card_id", dated);

    const auto sources = referenceCardSources(*catalog);
    ASSERT_EQ(sources.size(), 1u);
    // Three cards share one photograph and give one entry. It takes its name and date from the
    // card with the latest date, and its 3 finds are f1, f2 and f3, one from each card.
    EXPECT_EQ(sources.at(chart), (ReferenceCardSource{"Dated", QString("2024-03-01"), 3}));
}

TEST_F(CatalogCountsTest, AChartPhotographedBesideAnObjectLeavesItAFind) {
    const qint64 other = addObject("other.jpg");
    const qint64 photograph = addObject("sherd-and-chart.jpg");
    const qint64 card = addReferenceCard("Card", "2024-03-01", photograph);
    setColumn(photograph, "reference_card_id", card);
    setColumn(other, "reference_card_id", card);
    // Makes both objects recent, so that the recent count can be expected to equal the live count.
    sql("UPDATE objects SET created_at = datetime('now')");
    struct Case {
        int sourceIsFind;
        int live;
        bool amongAllObjects;
        int findsUsingTheCard;
    };
    // With 0 the photograph is only a chart, so one live object and one find remain. With 1 it is
    // a find as well and counts among those using its own card, giving 2 and 2.
    for (const Case& c : {Case{0, 1, false, 1}, Case{1, 2, true, 2}}) {
        SCOPED_TRACE(c.sourceIsFind);
        sql("UPDATE reference_cards SET source_is_find = ?", {c.sourceIsFind});
        EXPECT_EQ(liveObjectCount(*catalog), c.live);
        EXPECT_EQ(recentObjectCount(*catalog, 24), c.live);
        std::vector<qint64> all;
        for (const ObjectCard& shown : cards(*catalog, CardQuery{}))
            all.push_back(shown.id);
        EXPECT_EQ(std::count(all.begin(), all.end(), photograph), c.amongAllObjects ? 1 : 0);
        CardQuery chartPhotographs;
        // This listing must show the photograph in both cases, whatever the flag says.
        chartPhotographs.referenceCards = true;
        const std::vector<ObjectCard> listed = cards(*catalog, chartPhotographs);
        ASSERT_EQ(listed.size(), 1u) << "Reference cards lists every card's photograph";
        EXPECT_EQ(listed.front().id, photograph);
        EXPECT_EQ(referenceCardPhotographCount(*catalog), 1);
        EXPECT_EQ(referenceCardSources(*catalog).at(photograph).findCount, c.findsUsingTheCard);
    }
}
