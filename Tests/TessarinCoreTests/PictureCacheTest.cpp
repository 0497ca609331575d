/*
 * Runs PictureCache mostly with made-up decoders whose pictures have a known cost, so that its
 * byte total, its evictions and its decode count can be checked exactly. A picture's width tells
 * which decode it came from. Gate holds decodes on the cache's threads while a test lines up other
 * calls. The last two tests use the cache's own decoder on real files.
 */
#include "TessarinCore/Picture/PictureCache.h"
#include "Pictures/PictureFixtures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>

using namespace tessarin;

namespace {

// An RGB32 picture of `bytes` / 4 pixels in one row: it costs exactly `bytes`.
QImage pictureOf(int bytes, QRgb color = qRgb(1, 2, 3)) {
    // Four bytes a pixel leave no padding in the row, so 800 bytes give a picture 200 wide, a
    // width the tests below look for.
    QImage image(bytes / 4, 1, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A decoder that holds every decode until it is opened, so that tests decide what overlaps.
class Gate {
public:
    // The returned decoder keeps a pointer to this gate, so the gate must outlive the cache's
    // decodes. The tests declare it before the cache, which is therefore destroyed first.
    PictureCache::Decoder decoder(int bytes) {
        return [this, bytes](const QString&, int) {
            std::unique_lock lock(mutex_);
            // Counted before the wait, so a test learns that a decode is under way while it still
            // cannot finish.
            ++started_;
            // Tests and held decodes wait on the same condition, so all are woken and each checks
            // its own predicate.
            changed_.notify_all();
            changed_.wait(lock, [this] { return open_; });
            return pictureOf(bytes);
        };
    }
    // The gate never closes again: decodes that start later pass straight through.
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Counts every decode begun since the gate was made, not those held at the moment.
    void waitForStart(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return started_ >= count; });
    }

private:
    // Guards open_ and started_, which the test and the decoding threads share.
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int started_ = 0;
};

PictureCache::Decoder fixedCost(int bytes) {
    return [bytes](const QString&, int) { return pictureOf(bytes); };
}

} // namespace

TEST(PictureCache, BucketsRoundRequestsUp) {
    // Zero stands for full size. Requests of zero or less get it, and so do those above the
    // largest bucket: 2048 keeps its bucket, 2049 goes to full size.
    const std::pair<int, int> cases[] = {{-5, 0},    {0, 0},       {1, 64},      {64, 64},  {65, 128},
                                         {200, 256}, {1025, 1536}, {2048, 2048}, {2049, 0}, {100000, 0}};
    for (const auto& [request, bucket] : cases)
        EXPECT_EQ(PictureCache::bucket(request), bucket) << request;
}

TEST(PictureCache, NearbySizesShareOneEntryAndOneDecode) {
    PictureCache cache(1 << 20, 2, fixedCost(400));
    // Looking only consults what is held: this miss starts no decode, as the count of one below
    // confirms.
    EXPECT_TRUE(cache.cached("/a.jpg", 100).isNull());
    EXPECT_FALSE(cache.loadNow("/a.jpg", 100).isNull());
    // Both 100 and 128 round up to bucket 128, as does the 120 asked for next.
    EXPECT_FALSE(cache.loadNow("/a.jpg", 128).isNull());
    EXPECT_FALSE(cache.cached("/a.jpg", 120).isNull());
    EXPECT_EQ(cache.decodes(), 1);
    EXPECT_EQ(cache.count(), 1);
    EXPECT_EQ(cache.bytesHeld(), 400);
}

TEST(PictureCache, EvictsTheLeastRecentlyUsedDownToThreeQuarters) {
    // The fourth picture brings the total to 1200, over the budget of 1000. Eviction then goes on
    // down to 750 or less: without A 900 are left, without B 600.
    PictureCache cache(1000, 1, fixedCost(300));
    for (const char* path : {"A", "B", "C", "D"})
        cache.loadNow(path, 0);
    EXPECT_EQ(cache.bytesHeld(), 600);
    EXPECT_TRUE(cache.cached("A", 0).isNull());
    EXPECT_TRUE(cache.cached("B", 0).isNull());
    EXPECT_FALSE(cache.cached("C", 0).isNull());
    EXPECT_FALSE(cache.cached("D", 0).isNull());

    PictureCache used(1000, 1, fixedCost(300));
    for (const char* path : {"A", "B", "C"})
        used.loadNow(path, 0);
    // Looking a picture up counts as using it. The order of age becomes B, C, A, so D pushes out B
    // and C.
    used.cached("A", 0);
    used.loadNow("D", 0);
    EXPECT_FALSE(used.cached("A", 0).isNull());
    EXPECT_TRUE(used.cached("B", 0).isNull());
    EXPECT_TRUE(used.cached("C", 0).isNull());
    EXPECT_EQ(used.bytesHeld(), 600);
}

TEST(PictureCache, APictureLargerThanTheBudgetStaysUntilTheNextOne) {
    PictureCache cache(1000, 1,
                       [](const QString& path, int) { return pictureOf(path == "big" ? 4000 : 100); });
    cache.loadNow("small", 0);
    // Everything older goes, but the picture just stored is kept even though it alone is four
    // times the budget.
    cache.loadNow("big", 0);
    EXPECT_EQ(cache.count(), 1);
    EXPECT_EQ(cache.bytesHeld(), 4000);
    cache.loadNow("small", 0);
    EXPECT_EQ(cache.count(), 1);
    EXPECT_EQ(cache.bytesHeld(), 100);
}

TEST(PictureCache, NearestSizeOfTheSameFile) {
    // The smallest held copy that is at least as large as the request wins, even if a smaller one
    // is closer in size: for 256, 512 is taken over 128. Failing that, the largest held one comes
    // back. Full size ranks above every bucket.
    struct Case {
        std::vector<int> held;
        int request;
        int expected; // the bucket whose copy comes back; -1 for none
    };
    const Case cases[] = {
        {{128, 512, 0}, 256, 512}, {{128, 192}, 256, 192}, {{0}, 256, 0},
        {{512, 1024}, 0, 1024},    {{}, 256, -1},          {{64, 2048}, 3000, 2048},
    };
    for (const Case& c : cases) {
        // Each bucket decodes to a picture whose width tells which bucket it is.
        PictureCache cache(1 << 24, 1,
                           [](const QString&, int bucket) { return pictureOf(4 * (bucket + 1)); });
        for (int bucket : c.held)
            cache.loadNow("/f.jpg", bucket);
        // Another file holds exactly the requested size and must not be returned for this one.
        cache.loadNow("/other.jpg", c.request);
        const QImage nearest = cache.cachedNearest("/f.jpg", c.request);
        // The extra pixel in the decoder keeps bucket 0 from yielding a null picture. It is taken
        // off here, so a width of 513 reads as bucket 512.
        EXPECT_EQ(nearest.isNull() ? -1 : nearest.width() - 1, c.expected) << c.request;
    }
}

TEST(PictureCache, ConcurrentLoadsOfOneKeyShareOneDecode) {
    Gate gate;
    PictureCache cache(1 << 20, 4, gate.decoder(800));
    std::vector<std::promise<QImage>> results(3);
    // All three loads are made before the gate opens, so the first decode cannot finish ahead of
    // the others. Four threads would leave room for separate decodes if they were not shared.
    for (auto& result : results)
        cache.load("/same.jpg", 300, [&result](const QImage& image) { result.set_value(image); });
    gate.waitForStart(1);
    gate.open();
    for (auto& result : results)
        EXPECT_EQ(result.get_future().get().width(), 200);
    EXPECT_EQ(cache.decodes(), 1);
    // Now cached: answered at once without a decode.
    QImage again;
    // Both 300 and 384 fall in bucket 384. The result is read without waiting, so the callback has
    // to run before load returns.
    cache.load("/same.jpg", 384, [&again](const QImage& image) { again = image; });
    EXPECT_EQ(again.width(), 200);
    EXPECT_EQ(cache.decodes(), 1);
}

TEST(PictureCache, ACancelledLoadGetsNothingAtOnceAndItsDecodeIsSkipped) {
    Gate gate;
    PictureCache cache(1 << 20, 1, gate.decoder(100));
    std::promise<QImage> busy;
    cache.load("/busy.jpg", 64, [&busy](const QImage& image) { busy.set_value(image); });
    gate.waitForStart(1); // the only decoding thread is now taken

    std::atomic<int> calls = 0;
    bool gotNothing = false;
    // With the only thread held, this load stays queued. Its callback runs inside cancel, on this
    // thread, which is why gotNothing can be read straight after.
    const PictureCache::Ticket ticket = cache.load("/waiting.jpg", 64, [&](const QImage& image) {
        ++calls;
        gotNothing = image.isNull();
    });
    cache.cancel(ticket);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(gotNothing);
    cache.cancel(ticket); // a second cancel changes nothing
    EXPECT_EQ(calls, 1);

    gate.open();
    EXPECT_FALSE(busy.get_future().get().isNull());
    // Wait for the skipped decode's turn on the queue by asking once more through it.
    std::promise<QImage> after;
    cache.load("/after.jpg", 64, [&after](const QImage& image) { after.set_value(image); });
    after.get_future().get();
    // The busy and the later picture make two; the cancelled one never reached the decoder.
    EXPECT_EQ(cache.decodes(), 2);
    EXPECT_EQ(calls, 1);
}

TEST(PictureCache, FailedDecodesStoreNothingAndAreTriedAgain) {
    std::atomic<int> attempts = 0;
    // A null picture is how a decoder reports failure.
    PictureCache cache(1 << 20, 1, [&](const QString&, int) {
        ++attempts;
        return QImage();
    });
    EXPECT_TRUE(cache.loadNow("/gone.jpg", 64).isNull());
    std::promise<QImage> result;
    // The earlier failure is not remembered: this request goes to the decoder again and makes the
    // second decode.
    cache.load("/gone.jpg", 64, [&result](const QImage& image) { result.set_value(image); });
    EXPECT_TRUE(result.get_future().get().isNull());
    EXPECT_EQ(cache.decodes(), 2);
    EXPECT_EQ(cache.count(), 0);
}

TEST(PictureCache, StoringAgainUnderAKeyChargesOnlyTheNewCost) {
    Gate gate;
    std::atomic<int> calls = 0;
    // The count is atomic because the two decodes can run on different threads.
    PictureCache cache(1 << 20, 1, [&](const QString& path, int bucket) {
        // The first decode waits at the gate; the second runs at once with another size.
        return ++calls == 1 ? gate.decoder(800)(path, bucket) : pictureOf(200);
    });
    std::promise<QImage> queued;
    cache.load("/twice.jpg", 64, [&queued](const QImage& image) { queued.set_value(image); });
    gate.waitForStart(1);
    cache.forget("/twice.jpg");
    // This returns while the cache's single thread is still held at the gate, so loadNow does not
    // depend on that thread being free. A width of 50 is the second decode's 200 bytes.
    EXPECT_EQ(cache.loadNow("/twice.jpg", 64).width(), 50);
    EXPECT_EQ(cache.bytesHeld(), 200);
    gate.open();
    // The decode begun before forget still delivers and stores its picture. It replaces the 200
    // bytes held under the same key, so the total is 800 and not 1000.
    EXPECT_EQ(queued.get_future().get().width(), 200);
    EXPECT_EQ(cache.count(), 1);
    EXPECT_EQ(cache.bytesHeld(), 800);
}

TEST(PictureCache, ForgetAndRemoveAll) {
    PictureCache cache(1 << 20, 1, fixedCost(100));
    for (int bucket : {64, 512, 0})
        cache.loadNow("/x.jpg", bucket);
    cache.loadNow("/y.jpg", 64);
    // Forgetting a path drops all three of its sizes and leaves the other file alone.
    cache.forget("/x.jpg");
    EXPECT_EQ(cache.count(), 1);
    EXPECT_EQ(cache.bytesHeld(), 100);
    EXPECT_FALSE(cache.cached("/y.jpg", 64).isNull());
    cache.removeAll();
    EXPECT_EQ(cache.count(), 0);
    EXPECT_EQ(cache.bytesHeld(), 0);
    // The decode count runs over the cache's whole life: three sizes of one file and one of the
    // other, unaffected by the removals.
    EXPECT_EQ(cache.decodes(), 4);
}

TEST(PictureCache, ForgettingLargerPicturesKeepsTheSmallOnesOfEveryFile) {
    struct Case {
        int largest;
        std::vector<int> kept; // the buckets of /x.jpg still held afterwards
    };
    // The limit is rounded up to its bucket, so 1000 still keeps 1024. Full size counts as larger
    // than any bucket, while a limit of 0 drops nothing.
    const Case cases[] = {{1024, {64, 1024}}, {1000, {64, 1024}}, {64, {64}}, {0, {64, 1024, 2048, 0}}};
    for (const Case& c : cases) {
        PictureCache cache(1 << 20, 1, fixedCost(100));
        for (int bucket : {64, 1024, 2048, 0})
            cache.loadNow("/x.jpg", bucket);
        cache.loadNow("/y.jpg", 0);
        const qint64 dropped = cache.forgetLarger(c.largest);
        const bool keepsFullSize = c.largest == 0;
        EXPECT_EQ(cache.count(), int(c.kept.size()) + (keepsFullSize ? 1 : 0)) << c.largest;
        EXPECT_EQ(cache.bytesHeld(), 100 * cache.count()) << c.largest;
        // The return value is the number of bytes released. Five pictures of 100 are held at
        // first; a limit of 1024 keeps two of them and returns 300.
        EXPECT_EQ(dropped, 500 - cache.bytesHeld()) << c.largest;
        for (int bucket : c.kept)
            EXPECT_FALSE(cache.cached("/x.jpg", bucket).isNull()) << c.largest << " " << bucket;
        EXPECT_EQ(cache.cached("/y.jpg", 0).isNull(), !keepsFullSize) << c.largest;
    }
}

TEST(PictureCache, FilesDecodeUprightAtTheirBucketAndAsStoredAtFullSize) {
    QTemporaryDir dir;
    const QString path = dir.filePath("side.jpg");
    // The 600 by 400 drawing is stored turned, as 400 by 600, and orientation 6 tells readers to
    // turn it back.
    test::save(test::drawMarked(600, 400).rot(VIPS_ANGLE_D270), path, "[Q=90]");
    test::setExif(path, {{"Exif.Image.Orientation", "6"}});
    PictureCache cache(192 << 20, 4);
    const QImage thumb = cache.loadNow(path, 200);
    // Upright again, the longer side fills bucket 256 and the other becomes 256 * 400 / 600,
    // rounded to 171.
    EXPECT_EQ(thumb.size(), QSize(256, 171));
    EXPECT_GT(qRed(thumb.pixel(3, 3)), 200);
    EXPECT_LT(qBlue(thumb.pixel(3, 3)), 60);
    EXPECT_EQ(cache.loadNow(path, 0).size(), QSize(400, 600));
    // Each picture is charged four bytes a pixel: 175104 for the small one and 960000 for the full
    // one.
    EXPECT_EQ(cache.bytesHeld(), qint64(256) * 4 * 171 + qint64(400) * 4 * 600);
    EXPECT_TRUE(cache.loadNow(dir.filePath("missing.jpg"), 64).isNull());
}

TEST(PictureCache, ManyFilesDecodeAtOnceOnTheCacheThreads) {
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 8; ++i) {
        paths.append(dir.filePath(QStringLiteral("p%1.jpg").arg(i)));
        test::save(test::drawMarked(300 + 10 * i, 200), paths.last(), "[Q=90]");
        test::setExif(paths.last(), {{"Exif.Image.Make", "Canon"}});
    }
    PictureCache cache(192 << 20, 4);
    std::vector<std::promise<QImage>> results(size_t(paths.size()));
    // The index is captured by value, since the loop has moved on by the time a callback runs on a
    // cache thread.
    for (int i = 0; i < paths.size(); ++i)
        cache.load(paths[i], 128,
                   [&results, i](const QImage& image) { results[size_t(i)].set_value(image); });
    for (int i = 0; i < paths.size(); ++i) {
        const QImage image = results[size_t(i)].get_future().get();
        // The widths run from 300 to 370 at a height of 200, so the width is always the side that
        // fills the bucket.
        EXPECT_EQ(image.width(), 128) << i;
        EXPECT_GT(qRed(image.pixel(1, 1)), 200) << i;
    }
    EXPECT_EQ(cache.decodes(), 8);
}
