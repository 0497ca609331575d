/*
 * Checks how a LazyPicture picks a size, loads through a PictureCache and reports back. The cache
 * used here has a decoder that counts its calls and makes pictures as wide as the bucket asked
 * for, so the tests tell from a width which size was served and from the count whether anything
 * was decoded. Where a load is tested, the picture is set first, then requested, and the event
 * loop runs until the load ends.
 */
#include "ModelFixture.h"

#include "TessarinCore/Picture/PictureCache.h"
#include "TessarinUI/Shared/LazyPicture.h"

#include <QImage>
#include <atomic>
#include <cmath>
#include <limits>

using namespace tessarin;

namespace {

// A cache whose decoder draws a picture of the bucket's size, and fails for files named "bad".
struct CountingCache {
    // Atomic because the cache decodes off the main thread while a test reads the count; declared
    // before the cache, so it outlives the decoder that counts in it.
    std::atomic<int> decodes{0};
    PictureCache cache{64 << 20, 2, [this](const QString& path, int bucket) {
                           ++decodes;
                           if (path.endsWith("bad"))
                               return QImage();
                           QImage image(bucket > 0 ? bucket : 1000, bucket > 0 ? bucket / 2 : 500,
                                        QImage::Format_RGB32);
                           image.fill(Qt::red);
                           return image;
                       }};
};

// Runs the event loop until the test holds, for at most ten seconds.
bool settle(const std::function<bool()>& test) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tried before any events run, so one that holds already returns at once.
    while (!test()) {
        if (clock.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace

TEST(LazyPicture, PixelsFollowTheDisplayScale) {
    struct Case {
        double side, scale;
        // A scale below 1 or NaN counts as 1, a fraction of a pixel rounds up, and a side of zero
        // or less gives no positive size.
        int pixels;
    } cases[] = {
        {100, 2, 200},   {100, 0.5, 100}, {100, std::numeric_limits<double>::quiet_NaN(), 100},
        {100.2, 1, 101}, {0, 2, 0},       {-5, 1, -5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LazyPicture::pixels(c.side, c.scale), c.pixels) << c.side << " at " << c.scale;
    EXPECT_EQ(PictureCache::bucket(200), 256);
}

TEST(LazyPicture, ReferencesToTheSameFileInOtherCachesDiffer) {
    CountingCache one, two;
    EXPECT_EQ((PictureRef{&one.cache, "/a.jpg"}), (PictureRef{&one.cache, "/a.jpg"}));
    EXPECT_NE((PictureRef{&one.cache, "/a.jpg"}), (PictureRef{&two.cache, "/a.jpg"}));
    EXPECT_NE((PictureRef{&one.cache, "/a.jpg"}), (PictureRef{&one.cache, "/b.jpg"}));
}

TEST(LazyPicture, NothingToShowWithoutAPicture) {
    LazyPicture lazy;
    EXPECT_TRUE(lazy.current(100, 1, false).isNull());
    lazy.request(100, 1, {});
    EXPECT_FALSE(lazy.isLoading());
}

TEST(LazyPicture, LoadsOffTheMainThreadAndKeepsWhatItLoaded) {
    CountingCache c;
    LazyPicture lazy;
    lazy.setPicture(PictureRef{&c.cache, "/good"});
    EXPECT_TRUE(lazy.current(100, 2, false).isNull()); // never decodes while asked
    EXPECT_EQ(c.decodes.load(), 0);
    int told = 0;
    lazy.request(100, 2, [&]() { ++told; });
    ASSERT_TRUE(settle([&]() { return told == 1; }));
    EXPECT_EQ(lazy.current(100, 2, false).width(), 256);
    // A larger side for the same file keeps the picture already loaded.
    EXPECT_EQ(lazy.current(400, 2, false).width(), 256);
    EXPECT_EQ(c.decodes.load(), 1);
}

TEST(LazyPicture, AKeptPictureShowsAtOnce) {
    CountingCache c;
    c.cache.loadNow("/good", 128);
    LazyPicture lazy;
    lazy.setPicture(PictureRef{&c.cache, "/good"});
    EXPECT_EQ(lazy.current(100, 1, false).width(), 128);
    EXPECT_EQ(c.decodes.load(), 1);
}

TEST(LazyPicture, AnUnreadableFileLeavesThePlaceholder) {
    CountingCache c;
    LazyPicture lazy;
    lazy.setPicture(PictureRef{&c.cache, "/bad"});
    // A failed load does not call back, so the wait is on isLoading(); the second request shows
    // that the failure is remembered.
    lazy.request(100, 1, []() { FAIL() << "nothing was loaded"; });
    ASSERT_TRUE(settle([&]() { return !lazy.isLoading(); }));
    EXPECT_TRUE(lazy.current(100, 1, false).isNull());
    lazy.request(100, 1, {}); // not tried again while the view stays
    EXPECT_FALSE(lazy.isLoading());
}

TEST(LazyPicture, AChangedFileDropsTheRunningLoad) {
    CountingCache c;
    LazyPicture lazy;
    lazy.setPicture(PictureRef{&c.cache, "/first"});
    bool firstTold = false;
    lazy.request(100, 1, [&]() { firstTold = true; });
    lazy.setPicture(PictureRef{&c.cache, "/second"});
    // No events run between the request and this check, so it is setPicture() itself that ends the
    // first load.
    EXPECT_FALSE(lazy.isLoading());
    bool secondTold = false;
    lazy.request(100, 1, [&]() { secondTold = true; });
    ASSERT_TRUE(settle([&]() { return secondTold; }));
    EXPECT_FALSE(firstTold);
}

TEST(LazyPicture, ASnapshotDecodesOnTheSpot) {
    CountingCache c;
    LazyPicture lazy;
    lazy.setPicture(PictureRef{&c.cache, "/good"});
    EXPECT_EQ(lazy.current(100, 1, true).width(), 128);
    lazy.setPicture(PictureRef{&c.cache, "/bad"});
    // A failed decode gives a null picture and not the one left from the file before.
    EXPECT_TRUE(lazy.current(100, 1, true).isNull());
}
