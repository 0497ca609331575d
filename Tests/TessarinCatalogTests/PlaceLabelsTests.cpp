// Label contents read from the catalogue, where labels lie on the sheet, and the lock the sheets are
// drawn under.
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/PlaceLabels/PlaceLabels.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TestPatience.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QSemaphore>
#include <QThreadPool>
#include <mutex>

using namespace tessarin;

namespace {

class PlaceLabelsTest : public ::testing::Test {
protected:
    std::unique_ptr<Catalog> catalog = Catalog::inMemory();

    void SetUp() override {
        sql("INSERT INTO places (id, uid, number, name, parent_id) VALUES (1, 'ROOM', 1, 'Room 1', NULL), "
            "(2, 'SHELFB', 2, 'Shelf B', 1), (3, 'BOX7', 7, 'Box 7', 2), (4, 'SHELFA', 4, 'Shelf A', 1), "
            "(5, 'ATTIC', 5, 'Attic', NULL)");
        sql("INSERT INTO objects (id, uid, sha256, original_path, filename) VALUES "
            "(1, 'obj-one', 's1', '/x/IMG_0042.JPG', 'IMG_0042.JPG'), (2, 'obj-two', 's2', '/x/b.tif', "
            "'b.tif'), "
            "(3, 'obj-gone', 's3', '/x/c.tif', 'c.tif')");
        sql("UPDATE objects SET deleted_at = '2024-01-01' WHERE id = 3");
        setMetadata(*catalog, {{2, "inventory_no", "KM 1234:5"},
                               {2, "object_type", "Brooch"},
                               {2, "material", "Bronze"},
                               {2, "site", "Hill fort"},
                               {2, "context", "Layer 3"},
                               {2, "find_lat", "60.17"}});
    }

    void sql(const QString& statement) {
        catalog->writer().write([&](Connection& db) { db.execute(statement); });
    }
};

} // namespace

TEST_F(PlaceLabelsTest, PlaceLabelsComeInTreeOrderWithEverythingInside) {
    const QString library = libraryUID(*catalog);
    const auto alone = placeLabels(*catalog, 2, false);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0], (PlaceLabels::Label{"TESSARIN-PLACE:" + library + ":SHELFB", "000002", "Shelf B",
                                            "Room 1 › Shelf B", ""}));
    std::vector<QString> numbers;
    for (const auto& label : placeLabels(*catalog, 1, true))
        numbers.push_back(label.number);
    EXPECT_EQ(numbers, (std::vector<QString>{"000001", "000004", "000002", "000007"}));
    EXPECT_EQ(placeLabels(*catalog, 5, true).size(), 1u);
    EXPECT_TRUE(placeLabels(*catalog, 99, true).empty());
}

TEST_F(PlaceLabelsTest, ObjectLabelsTakeTheRecordAndFallBackToTheFileName) {
    setMetadata(*catalog, 1, "find_place", "   ");
    const auto labels = objectLabels(*catalog, {2, 3, 1, 99});
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].number, "KM 1234:5");
    EXPECT_EQ(labels[0].name, "Brooch, Bronze");
    EXPECT_EQ(labels[0].path, "Hill fort · Layer 3");
    EXPECT_EQ(labels[0].coordinates, "60.17");
    EXPECT_TRUE(labels[0].payload.endsWith(":obj-two"));
    // Without a record the base file name is both the number and the name.
    EXPECT_EQ(labels[1], (PlaceLabels::Label{labels[1].payload, "IMG_0042", "IMG_0042", "", ""}));
    setMetadata(*catalog, 1, "inventory_no", "KM 9:1");
    EXPECT_EQ(objectLabels(*catalog, {1})[0].name, "IMG_0042");
}

TEST(PlaceLabelSheets, PositionsFollowTheStockAndStartAtIsClamped) {
    EXPECT_EQ(PlaceLabels::frame(0, PlaceLabels::Size::small), QRectF(4.75, 10.7, 38.1, 21.2));
    const QRectF last = PlaceLabels::frame(64, PlaceLabels::Size::small);
    EXPECT_NEAR(last.right(), 210 - 4.59, 1e-9);
    EXPECT_NEAR(last.bottom(), 297 - 10.7, 1e-9);
    EXPECT_NEAR(PlaceLabels::frame(13, PlaceLabels::Size::large).bottom(), 297 - 15.15, 1e-9);
    EXPECT_EQ(PlaceLabels::sizeNamed("medium"), PlaceLabels::Size::medium);
    EXPECT_EQ(PlaceLabels::sizeNamed("Medium"), std::nullopt);
}

// Threads of the shared pool that wait for the drawing lock hand their places back meanwhile: with
// every thread of a pool of one or two waiting, work queued behind them still runs while the lock
// is held (the holder's painter may wait for such work), and the pool counts its threads right after.
TEST(PlaceLabelSheets, PoolThreadsWaitingForTheDrawingLockLeaveThePoolToWorkBehindThem) {
    QThreadPool* pool = QThreadPool::globalInstance();
    const auto restored =
        qScopeGuard([pool, threads = pool->maxThreadCount()] { pool->setMaxThreadCount(threads); });
    for (const int threads : {1, 2}) {
        SCOPED_TRACE(threads);
        pool->setMaxThreadCount(threads);
        QSemaphore drawn;
        QSemaphore behind;
        {
            const std::lock_guard held(PlaceLabels::drawingLock());
            for (int waiter = 0; waiter < threads; ++waiter)
                pool->start([&drawn] {
                    const std::lock_guard drawing(PlaceLabels::drawingLock());
                    drawn.release();
                });
            pool->start([&behind] { behind.release(); });
            EXPECT_TRUE(behind.tryAcquire(1, int(test::patient(10000))));
            EXPECT_EQ(drawn.available(), 0);
        }
        EXPECT_TRUE(drawn.tryAcquire(threads, int(test::patient(10000))));
        // Every task is done before the semaphores they release go.
        ASSERT_TRUE(pool->waitForDone(int(test::patient(30000))));
        EXPECT_EQ(pool->activeThreadCount(), 0);
    }
}
