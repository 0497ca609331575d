/*
 * Checks the way from a path stored in the catalogue to a picture on screen: resolving it against
 * the library root, choosing a pixel size, and decoding through the shared cache. The last test
 * follows a canvas picture that is shown small at first and replaced by a sharper copy loaded in
 * the background.
 */
#include "SortTestSupport.h"

#include "TessarinCore/Picture/PictureCache.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Model/Sort/SortGridState.h"
#include "TessarinUI/Model/Sort/SortModel.h"

#include <limits>

using namespace tessarin;

TEST(StoredPictures, StoredPathsResolveAgainstTheLibraryRoot) {
    EXPECT_EQ(resolveStoredPath("/lib", "/elsewhere/a.jpg"), "/elsewhere/a.jpg");
    EXPECT_EQ(resolveStoredPath("/lib", "derivatives/a.jpg"), "/lib/derivatives/a.jpg");
}

TEST(StoredPictures, CanvasSizesAreClampedToTheCacheBuckets) {
    struct Case {
        double shown, scale;
        int size;
    } cases[] = {{10, 2, 64}, {5000, 2, 2048}, {300, 2, 600}, {300.2, 1, 301}};
    // The size is the shown length times the scale, rounded up and held between 64 and 2048: 10 ×
    // 2 = 20 becomes 64, 5000 × 2 becomes 2048, and 300.2 becomes 301.
    for (const Case& c : cases)
        EXPECT_EQ(CanvasPictures::requestedSize(c.shown, c.scale), c.size) << c.shown;
}

TEST_F(SortTest, PicturesOfStoredPaths) {
    const qint64 id = addObject("a.jpg");
    giveThumbnail(id, Qt::blue);
    AppModel& m = makeModel();
    EXPECT_FALSE(picture(m, std::nullopt));
    const auto ref = picture(m, m.part<SortModel>().grid().cards.front().thumbPath);
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->cache, &m.pictures());
    EXPECT_EQ(ref->url, library->root() + "/derivatives/uid" + QString::number(id) + "_thumb.jpg");

    EXPECT_TRUE(thumbnail(m, std::optional<QString>()).isNull());
    // The photograph of 640 by 480 keeps its 4:3 shape in the thumbnail.
    EXPECT_EQ(thumbnail(m, m.part<SortModel>().grid().cards.front()).size(), QSize(400, 300));
    EXPECT_TRUE(thumbnail(m, std::optional<QString>("derivatives/none.jpg")).isNull());
}

TEST_F(SortTest, CanvasPicturesSharpenInTheBackground) {
    const qint64 id = addObject("a.jpg");
    giveThumbnail(id, Qt::green);
    AppModel& m = makeModel();
    CanvasPictures& canvas = m.part<CanvasPictures>();
    const auto stored = m.part<SortModel>().grid().cards.front().thumbPath;
    // Sizes that are not positive and finite give a null picture. They come first, while nothing
    // is kept, so the next request still has to decode.
    for (double bad :
         {0.0, -3.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_TRUE(canvas.picture(stored, bad, 2).isNull());

    // Nothing kept: decoded at once.
    EXPECT_EQ(canvas.picture(stored, 32, 2).width(), 64);
    // Kept at another size: that copy now, a sharper one on its way, asked for only once.
    EXPECT_EQ(canvas.picture(stored, 100, 2).width(), 64);
    // Loads are tracked by the resolved path and a rounded size: 100 × 2 = 200 is loaded at 256.
    const QString path = library->root() + "/" + *stored;
    EXPECT_TRUE(canvas.isLoading(path, 256));
    canvas.picture(stored, 100, 2);
    // A tick of exactly 1 after two requests shows that the second one joined the load under way.
    ASSERT_TRUE(eventually([&]() { return canvas.canvasPictureTick() == 1; }));
    EXPECT_FALSE(canvas.isLoading(path, 256));
    EXPECT_EQ(canvas.picture(stored, 100, 2).width(), 256);
    // The last request was met from the kept copy and started no further load.
    EXPECT_EQ(canvas.canvasPictureTick(), 1);
}
