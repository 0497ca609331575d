#include "ObjectCatalogFixture.h"

#include "TessarinCatalog/Objects/CatalogCounts.h"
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

    EXPECT_EQ(objectCountCeiling(*catalog), last);
    EXPECT_EQ(liveObjectCount(*catalog), 2);
    EXPECT_EQ(referenceCardPhotographCount(*catalog), 2);
    EXPECT_EQ(recentObjectCount(*catalog, 0), 1) << "counts the last hour";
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
    trash(find("trashed.jpg", dated));
    setColumn(find("view.jpg", dated), "view_of", chart);
    setColumn(chart, "reference_card_id", dated);

    const auto sources = referenceCardSources(*catalog);
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources.at(chart), (ReferenceCardSource{"Dated", QString("2024-03-01"), 3}));
}
