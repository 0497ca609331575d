/*
 * Exercises the background queue that measures objects one after another, and the memory and
 * stored form of its readings. Measuring runs on another thread, so the queue tests make the order
 * certain by holding a measurement in place, changing the queue meanwhile and then letting it go.
 * Results are compared once the queue reports nothing waiting. The remaining tests cover what is
 * kept in memory, the JSON form, and the name and priority of the measuring thread.
 */
#include "TessarinCore/Assessment/AssessmentReadings.h"
#include "TessarinCore/Desktop/ThreadQuality.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

using namespace tessarin;

namespace {

// A measuring function that holds each object until the test lets it go, and notes the order.
class HeldMeasure {
public:
    AssessmentReadings::Measure function() {
        // The function captures this, so a test has to wait for the queue to go idle before the
        // object goes out of scope. The id is noted before the hold, so order() tells what was
        // begun, not what was finished.
        return [this](qint64 id) {
            std::unique_lock guard(lock_);
            order_.push_back(id);
            started_.notify_all();
            // Releases are counted, so one given before the wait starts is not lost. Waiting gives
            // up the lock, which lets the test read the order or release meanwhile.
            released_.wait(guard, [this] { return releases_ > 0; });
            --releases_;
            return true;
        };
    }
    void waitForStarts(std::size_t count) {
        std::unique_lock guard(lock_);
        started_.wait(guard, [&] { return order_.size() >= count; });
    }
    void release(int count = 1) {
        std::lock_guard guard(lock_);
        releases_ += count;
        released_.notify_all();
    }
    std::vector<qint64> order() {
        std::lock_guard guard(lock_);
        return order_;
    }

private:
    std::mutex lock_;
    std::condition_variable started_, released_;
    std::vector<qint64> order_;
    int releases_ = 0;
};

// The count includes the object being measured, so zero means that the last one has ended too, not
// merely that the queue is empty.
void waitUntilIdle(const AssessmentReadings& readings) {
    while (readings.waiting() > 0)
        std::this_thread::yield();
}

} // namespace

TEST(AssessmentReadingsQueue, latestRequestIsMeasuredFirstInItsOwnOrder) {
    AssessmentReadings readings;
    readings.setMeasuresInBackground(true);
    std::vector<qint64> reported;
    std::mutex reportedLock;
    readings.setOnMeasured([&](qint64 id) {
        std::lock_guard guard(reportedLock);
        reported.push_back(id);
    });
    HeldMeasure held;
    readings.enqueue({1, 2, 3}, held.function());
    // Object 1 must have begun before 4 is requested; otherwise 4 would go ahead of it and the
    // expected order would not hold.
    held.waitForStarts(1);
    EXPECT_EQ(readings.waiting(), 3); // two queued and one measuring
    readings.enqueue({4}, held.function());
    held.release();
    // Waits until 4 has begun, so that the next request meets a queue of 2 and 3.
    held.waitForStarts(2);
    // While 4 is measured, a new request for 3 moves it ahead of 2.
    readings.enqueue({3}, held.function());
    // Lets 4, 3 and 2 finish. Object 3 was requested twice but is measured once, as the earlier
    // entry moves instead of being doubled.
    held.release(3);
    waitUntilIdle(readings);
    EXPECT_EQ(held.order(), (std::vector<qint64>{1, 4, 3, 2}));
    std::lock_guard guard(reportedLock);
    EXPECT_EQ(reported, (std::vector<qint64>{1, 4, 3, 2}));
}

TEST(AssessmentReadingsQueue, requestsAreDroppedWhileBackgroundMeasuringIsOff) {
    AssessmentReadings readings;
    bool measured = false;
    // Background measuring has not been turned on, so it is off by default. The assignment in the
    // return is intended: it sets the flag and reports success.
    readings.enqueue({7}, [&](qint64) { return measured = true; });
    EXPECT_EQ(readings.waiting(), 0);
    EXPECT_FALSE(measured);
}

// Turning background measuring off, as a closing model does, drops what is queued: the object being
// measured is finished, and no other is begun.
TEST(AssessmentReadingsQueue, turningBackgroundMeasuringOffDropsTheQueue) {
    AssessmentReadings readings;
    readings.setMeasuresInBackground(true);
    HeldMeasure held;
    readings.enqueue({1, 2, 3}, held.function());
    held.waitForStarts(1);
    // Object 1 is still held here and is released only afterwards, so this call must return
    // without waiting for it, or the test would hang.
    readings.setMeasuresInBackground(false);
    EXPECT_EQ(readings.waiting(), 1) << "only the object being measured";
    // More releases than needed: if 2 or 3 were begun by mistake, they would finish and show up in
    // the order instead of blocking.
    held.release(3);
    waitUntilIdle(readings);
    EXPECT_EQ(held.order(), std::vector<qint64>{1});
}

TEST(AssessmentReadingsQueue, nothingMeasuredReportsNothing) {
    AssessmentReadings readings;
    readings.setMeasuresInBackground(true);
    std::atomic<int> calls = 0;
    readings.setOnMeasured([&](qint64) { ++calls; });
    std::atomic<int> measures = 0;
    // Returning false says that nothing was measured, and the callback must then stay silent. The
    // counters are atomic because the measuring thread raises them while the test reads.
    readings.enqueue({5, 6}, [&](qint64) {
        ++measures;
        return false;
    });
    while (measures < 2 || readings.waiting() > 0)
        std::this_thread::yield();
    EXPECT_EQ(calls, 0);
}

TEST(AssessmentReadingsMemory, aNewObjectAtTheLimitEmptiesTheMemory) {
    AssessmentReadings readings;
    for (qint64 id = 1; id <= qint64(AssessmentReadings::memoryLimit); ++id)
        readings.keep(id, {});
    AssessmentReadings::Kept again;
    again.clippingKey = QStringLiteral("again");
    // Replacing an object already kept does not empty a full memory, so 256 is still there. The
    // new id 257 does, and is then itself kept. The ids written out rely on a limit of 256.
    readings.keep(1, again);
    EXPECT_TRUE(readings.kept(256));
    readings.keep(257, {});
    EXPECT_TRUE(readings.kept(257));
    EXPECT_FALSE(readings.kept(1));
    EXPECT_FALSE(readings.kept(256));
}

TEST(AssessmentReadingsKept, storedFormLeavesAbsentFieldsOutAndReadsBack) {
    AssessmentReadings::Kept kept;
    kept.clippingKey = QStringLiteral("abc");
    kept.white = 0.25;
    // Zero is a measured value and has to survive the round trip, unlike the fields left unset,
    // which are not written at all, not even as null.
    kept.black = 0;
    kept.focusKey = QStringLiteral("def");
    kept.focusProblem = QStringLiteral("no object found in the picture");
    const QByteArray json = kept.toJson();
    EXPECT_FALSE(json.contains("clippingProblem"));
    EXPECT_FALSE(json.contains("null"));
    EXPECT_EQ(AssessmentReadings::Kept::fromJson(json), kept);
    EXPECT_EQ(AssessmentReadings::Kept::fromJson(R"({"extra":1,"focusKey":"k"})")->focusKey, "k");
    EXPECT_FALSE(AssessmentReadings::Kept::fromJson("[1]"));
    // A focus map of an earlier measure counts as no record.
    EXPECT_FALSE(AssessmentReadings::Kept::fromJson(R"({"focus":{"version":0}})"));
}

TEST(AssessmentReadingsQueue, measuresOnANamedThreadBelowTheWindowsPriority) {
    AssessmentReadings readings;
    readings.setMeasuresInBackground(true);
    std::mutex lock;
    std::condition_variable done;
    std::optional<std::pair<std::string, int>> seen;
    readings.enqueue({1}, [&](qint64) {
        // Linux limits a thread name to 16 bytes with the closing zero; "tessarin.assess" has 15
        // characters and just fits.
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::lock_guard guard(lock);
        // On Linux niceness belongs to the single thread, hence gettid. A higher number means a
        // lower priority, so the check below asks for at least the utility value.
        seen = {name, getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()))};
        done.notify_all();
        return true;
    });
    std::unique_lock guard(lock);
    done.wait(guard, [&] { return seen.has_value(); });
    EXPECT_EQ(seen->first, "tessarin.assess");
    EXPECT_GE(seen->second, ThreadQuality::utilityNiceness);
}
