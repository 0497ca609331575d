/*
 * Checks that the white cut-out of a photographed object follows the object's outline, is made
 * again when it has to be, and can be made several times at the same moment. The library tests
 * import a picture, call ensureSilhouette for the board or the preview source, then read the
 * written PNG's alpha channel and the derivatives rows. Where the pictures are drawn ovals, the
 * expected mask is worked out pixel by pixel, less silhouetteInset, as the cut lies inside the
 * drawn edge. The erosion and shadow tests work on plain byte arrays and need no library.
 */
#include "TessarinCatalog/ObjectPictures/Silhouette.h"
#include "TessarinCatalog/ObjectPictures/SilhouetteRenewal.h"

#include "PhotoLibraryFixture.h"
#include "Pictures/DayPhotographs.h"
#include "TessarinCatalog/Scale/BoardCalibration.h"
#include "TessarinCatalog/Scale/ObjectBox.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QThreadPool>
#include <array>
#include <mutex>
#include <thread>

using namespace tessarin;
using namespace tessarin::test;

namespace {

// importOval and inOval have to agree: the box at (110, 70), 180 by 140, has its centre at (200,
// 140) and radii of 90 and 70, the numbers inOval uses. The import helpers check with EXPECT
// because they return a value, and ASSERT can stand only in functions returning void.
class SilhouetteTest : public PhotoLibrary {
protected:
    // Dark ovals of known outline on a light ground, of the given size.
    qint64 importOvals(const QString& name, QSize size, const std::vector<QRectF>& ovals) {
        QImage image(size, QImage::Format_RGB888);
        image.fill(QColor(215, 212, 205));
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(70, 55, 40));
        for (const QRectF& oval : ovals)
            painter.drawEllipse(oval);
        painter.end();
        const QString path = photos + "/" + name;
        EXPECT_TRUE(image.save(path));
        return importOne(path);
    }
    qint64 importOval(const QString& name) {
        return importOvals(name, {400, 300}, {QRectF(110, 70, 180, 140)});
    }

    // Within the drawn oval, less `inset` pixels all round.
    static bool inOval(int x, int y, double inset = 0) {
        // The half pixel moves the test to the pixel's centre. Pixel (110, 140) gives dx = -89.5 /
        // 90 and is inside; with an inset of 2 it gives -89.5 / 88, past 1 in size, and is
        // outside. The inset must stay below 70, or the vertical radius reaches zero.
        const double dx = (x + 0.5 - 200) / (90 - inset), dy = (y + 0.5 - 140) / (70 - inset);
        return dx * dx + dy * dy <= 1;
    }
};

} // namespace

TEST_F(SilhouetteTest, theOutlineOfADrawnObjectIsCutOutWhite) {
    const qint64 id = importOval("oval.png");
    const std::optional<QString> path = ensureSilhouette(*library, id, SilhouetteSource::board);
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->startsWith("derivatives/"));
    EXPECT_TRUE(path->endsWith("_silhouette_v2.png"));
    const std::optional<SubjectMask> alpha = alphaChannel(library->url(*path));
    ASSERT_TRUE(alpha);
    ASSERT_EQ(alpha->width, 400);
    int both = 0, either = 0;
    for (int y = 0; y < alpha->height; ++y)
        for (int x = 0; x < alpha->width; ++x) {
            const bool cut = alpha->alpha[std::size_t(y) * 400 + std::size_t(x)] >= 128;
            // The silhouette lies that far inside the object's edge, so no fringe of the ground comes with
            // it.
            const bool object = inOval(x, y, silhouetteInset);
            both += cut && object;
            either += cut || object;
        }
    // Pixels in both shapes over pixels in either: ground cut by mistake raises the lower number
    // and object left out reduces the upper one, so one figure catches both.
    EXPECT_GE(double(both) / either, 0.97);
    const QImage written(library->url(*path));
    EXPECT_EQ(written.pixelColor(200, 140), QColor(255, 255, 255, 255));
    EXPECT_EQ(written.pixelColor(5, 5).alpha(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM derivatives WHERE object_id = ? AND kind = 'silhouette'", {id}), 1);
}

// A day's photographs with their boards read: each silhouette is the object, not the colour chart or
// the tile beside it, nor the board's ground.
TEST_F(SilhouetteTest, aPhotographsSilhouetteIsItsObjectNotTheChartOrTileBesideIt) {
    for (const Day::Taken& taken : Day::photographs()) {
        SCOPED_TRACE(taken.shot.name.toStdString());
        const qint64 id = importOne(taken.path);
        ASSERT_TRUE(std::holds_alternative<RectifyRecipe>(detectBoard(*library, id, std::nullopt)));
        const std::optional<QString> path = ensureSilhouette(*library, id, SilhouetteSource::board);
        ASSERT_TRUE(path);
        const std::optional<SubjectMask> alpha = alphaChannel(library->url(*path));
        ASSERT_TRUE(alpha);
        const double scale = alpha->width / pixelSize(taken.path)->first;
        QPolygonF object;
        for (const Point& p : taken.outlinePx)
            object << QPointF(p.x * scale, p.y * scale);
        // Within the outline by more than the silhouette's inset.
        QPainterPath edge;
        edge.addPolygon(object);
        edge.closeSubpath();
        QPainterPathStroker band;
        // A stroke lies half on either side of its line, so this width reaches inset + 1 pixels
        // into the object. The outer half changes nothing, because the rim is consulted only for
        // pixels inside the outline.
        band.setWidth(2 * (silhouetteInset + 1));
        const QPainterPath rim = band.createStroke(edge);
        const QRect around = object.boundingRect().toAlignedRect().adjusted(-40, -40, 40, 40);
        long within = 0, both = 0, cutPixels = 0, objectPixels = 0, cutAway = 0;
        for (int y = 0; y < alpha->height; ++y)
            for (int x = 0; x < alpha->width; ++x) {
                const bool cut =
                    alpha->alpha[std::size_t(y) * std::size_t(alpha->width) + std::size_t(x)] >= 128;
                // More than 40 pixels from the outline's bounding box a cut pixel can't be a soft
                // edge, so it is counted apart and kept out of the two shares below.
                if (!around.contains(x, y)) {
                    cutAway += cut;
                    continue;
                }
                const bool inside = object.containsPoint(QPointF(x + 0.5, y + 0.5), Qt::OddEvenFill);
                both += cut && inside;
                const bool deep = inside && !rim.contains(QPointF(x + 0.5, y + 0.5));
                within += cut && deep;
                cutPixels += cut;
                objectPixels += deep;
            }
        // With nothing cut this is 0 / 0, which is not a number and fails the comparison, so an
        // empty silhouette can't pass.
        EXPECT_GE(double(both) / double(cutPixels), 0.98) << "the silhouette is the object";
        EXPECT_GE(double(within) / double(objectPixels), 0.95) << "the object is in its silhouette";
        EXPECT_EQ(cutAway, 0) << "pixels of the silhouette away from the object";
    }
}

// A box drawn by hand round the smaller of two objects: the silhouette is the object in the box,
// not the larger one the finder would take.
TEST_F(SilhouetteTest, aBoxDrawnByHandIsTheObjectCutOut) {
    const qint64 id =
        importOvals("two.png", {600, 300}, {QRectF(40, 60, 300, 180), QRectF(430, 110, 100, 80)});
    // The box leaves 5 pixels round the smaller oval: 425 to 535 across for an oval from 430 to
    // 530. The larger oval ends at x = 340, outside it.
    ASSERT_TRUE(saveBox(catalog, id, PixelBox{425, 105, 110, 90}, std::nullopt));
    const std::optional<QString> path = ensureSilhouette(*library, id, SilhouetteSource::board);
    ASSERT_TRUE(path);
    const std::optional<SubjectMask> alpha = alphaChannel(library->url(*path));
    ASSERT_TRUE(alpha);
    const std::optional<MaskBox> cut = SubjectBox::bounds(*alpha);
    ASSERT_TRUE(cut);
    EXPECT_NEAR(cut->x, 430 + silhouetteInset, 2);
    EXPECT_NEAR(cut->w, 100 - 2 * silhouetteInset, 3);
    EXPECT_NEAR(cut->y, 110 + silhouetteInset, 2);
    EXPECT_NEAR(cut->h, 80 - 2 * silhouetteInset, 3);
}

// The two halves of a broken object lying apart, a hand-drawn box round both, and a speck of grit
// between them: both halves are cut out, whichever is the larger, and the speck is not.
TEST_F(SilhouetteTest, everyPieceOfAnObjectInItsBoxIsCutOutButNotASpeck) {
    // The halves are 50 pixels apart, from x = 280 to 330, so they don't form one connected shape.
    // The speck lies within the hand-drawn box too, which runs from (45, 30) to (465, 245), so its
    // place alone doesn't rule it out.
    const std::vector<QRectF> halves = {QRectF(60, 70, 220, 160), QRectF(330, 100, 120, 110)};
    const QRectF speck(300, 40, 5, 5);
    const qint64 id = importOvals("halves.png", {520, 300}, {halves[0], halves[1], speck});
    ASSERT_TRUE(saveBox(catalog, id, PixelBox{45, 30, 420, 215}, std::nullopt));
    const std::optional<QString> path = ensureSilhouette(*library, id, SilhouetteSource::board);
    ASSERT_TRUE(path);
    const QImage silhouette(library->url(*path));
    ASSERT_FALSE(silhouette.isNull());
    // Gives the share of an oval's inner part that is opaque. Shrinking by twice the inset keeps
    // the uncut rim and its soft edge out of the count.
    const auto cut = [&](const QRectF& oval) {
        QPainterPath inside;
        inside.addEllipse(oval.adjusted(2 * silhouetteInset, 2 * silhouetteInset, -2 * silhouetteInset,
                                        -2 * silhouetteInset));
        int in = 0, on = 0;
        for (int y = int(oval.top()); y <= int(oval.bottom()); ++y)
            for (int x = int(oval.left()); x <= int(oval.right()); ++x)
                if (inside.contains(QPointF(x + 0.5, y + 0.5))) {
                    ++in;
                    on += qAlpha(silhouette.pixel(x, y)) >= 128;
                }
        return in ? double(on) / in : 0.0;
    };
    EXPECT_GT(cut(halves[0]), 0.97) << "the larger half is cut out";
    EXPECT_GT(cut(halves[1]), 0.97) << "the smaller half is cut out";
    int specks = 0;
    // The window from (290, 30) to (314, 59) holds the whole speck and touches neither half, so a
    // single opaque pixel in it fails the test.
    for (int y = 30; y < 60; ++y)
        for (int x = 290; x < 315; ++x)
            specks += qAlpha(silhouette.pixel(x, y)) >= 128;
    EXPECT_EQ(specks, 0) << "a speck of grit is cut out with the object";
}

// Cut-outs made before silhouettes followed the object are let go of once, and made anew after.
TEST_F(SilhouetteTest, earlierCutOutsAreLetGoOfOnceAndMadeAnew) {
    const qint64 id = importOval("earlier.png");
    const std::optional<QString> earlier = ensureSilhouette(*library, id, SilhouetteSource::board);
    ASSERT_TRUE(earlier);
    const QString uid = text("SELECT uid FROM objects WHERE id = ?", {id});
    // No derivatives row is written here for this mask, so nothing but its file name ties it to
    // the object. Its pixels don't matter, only that the file exists.
    const QString phoneMask = library->url("derivatives/" + uid + "_ar_mask_v1.png");
    ASSERT_TRUE(QImage(4, 4, QImage::Format_Grayscale8).save(phoneMask));
    const auto silhouettes = [&] {
        return value("SELECT COUNT(*) FROM derivatives WHERE object_id = ? AND kind = 'silhouette'", {id});
    };

    // The first renewal takes the silhouettes it finds as earlier ones, this one included although
    // it was only just made. Its row and its file have to go together.
    renewEarlierSilhouettes(*library);
    EXPECT_EQ(silhouettes(), 0);
    EXPECT_FALSE(QFileInfo::exists(library->url(*earlier)));
    EXPECT_FALSE(QFileInfo::exists(phoneMask));

    ASSERT_EQ(ensureSilhouette(*library, id, SilhouetteSource::board), earlier);
    renewEarlierSilhouettes(*library);
    EXPECT_EQ(silhouettes(), 1) << "a silhouette made since is kept";
    EXPECT_TRUE(QFileInfo::exists(library->url(*earlier)));
}

TEST_F(SilhouetteTest, aCurrentSilhouetteIsKeptAndAnOutdatedOneMadeAgain) {
    const qint64 id = importOval("kept.png");
    const std::optional<QString> first = ensureSilhouette(*library, id, SilhouetteSource::preview);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->endsWith("_silhouette_preview_v1.png"));
    const QString file = library->url(*first);
    const QDateTime made = QFileInfo(file).lastModified();
    EXPECT_EQ(ensureSilhouette(*library, id, SilhouetteSource::preview), first);
    EXPECT_EQ(QFileInfo(file).lastModified(), made);

    // A source picture newer than the silhouette, by the file system's clock, makes it again.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // setFileTime needs an open file, and ReadWrite opens it without emptying it, so the picture
    // stays readable for the next silhouette.
    QFile preview(derivative(id, "preview"));
    ASSERT_TRUE(preview.open(QIODevice::ReadWrite));
    preview.setFileTime(made.addSecs(5), QFileDevice::FileModificationTime);
    preview.close();
    EXPECT_EQ(ensureSilhouette(*library, id, SilhouetteSource::preview), first);
    // The path is the same when the silhouette is made again, so the changed time is what shows
    // it. The short sleep above keeps the new time from coinciding with the old one.
    EXPECT_NE(QFileInfo(file).lastModified(), made);
    EXPECT_EQ(
        value("SELECT COUNT(*) FROM derivatives WHERE object_id = ? AND kind = 'silhouette-preview'", {id}),
        1);
}

TEST_F(SilhouetteTest, aMissingAdjustedPictureFallsBackToThePreviewAndNoUidToTheId) {
    const qint64 id = importOval("fallback.png");
    execute("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'adjusted', 'derivatives/gone.jpg')",
            {id});
    execute("UPDATE objects SET uid = '' WHERE id = ?", {id});
    const std::optional<QString> path = ensureSilhouette(*library, id, SilhouetteSource::board);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, "derivatives/" + QString::number(id) + "_silhouette_v2.png");
    execute("DELETE FROM derivatives WHERE object_id = ?", {id});
    EXPECT_FALSE(ensureSilhouette(*library, id, SilhouetteSource::preview));
}

TEST(SilhouetteErosion, theBorderKeepsTheObjectAndThinPartsVanish) {
    const std::vector<std::uint8_t> full(8 * 6, 200);
    // The edges stay as well: what lies beyond the picture doesn't eat into the mask. The result
    // holds 255 where 200 went in, so it is a plain yes or no.
    EXPECT_EQ(erode(full, 8, 6, 2), std::vector<std::uint8_t>(8 * 6, 255));
    std::vector<std::uint8_t> band(20 * 20, 0);
    // Rows 8 to 11 are set. With a radius of 2, row 9 reaches empty row 7 and row 10 reaches empty
    // row 12, so no row is left. The band runs the full width, so the loss comes from above and
    // below.
    for (int y = 8; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
            band[std::size_t(y) * 20 + std::size_t(x)] = 255;
    const std::vector<std::uint8_t> eroded = erode(band, 20, 20, 2);
    EXPECT_TRUE(std::all_of(eroded.begin(), eroded.end(), [](std::uint8_t v) { return v == 0; }));
    // A radius of 0 takes nothing off the edges, so this shows the threshold alone: 127 counts as
    // empty where 200 above counted as object.
    std::vector<std::uint8_t> soft(4, 127);
    EXPECT_EQ(erode(soft, 2, 2, 0), std::vector<std::uint8_t>(4, 0));
}

// A picture 60 × 40 of a ground, with the mask the object finder drew: a disc and, reaching out of
// it to the lower right, its cast shadow.
struct ShadowScene {
    static constexpr int width = 60, height = 40;
    std::vector<std::uint8_t> mask = std::vector<std::uint8_t>(std::size_t(width * height), 0);
    std::vector<std::uint8_t> rgb = std::vector<std::uint8_t>(std::size_t(width * height * 3), 0);

    static bool inDisc(int x, int y) { return (x - 25) * (x - 25) + (y - 18) * (y - 18) <= 100; }
    // The shadow is a second disc of radius 10, moved 6 right and 5 down, less the object's disc,
    // so no pixel belongs to both. Pixel (38, 28) is shadow, with 49 + 25 = 74; (31, 23), the
    // second disc's own centre, belongs to the object, with 36 + 25 = 61.
    static bool inShadow(int x, int y) {
        return !inDisc(x, y) && (x - 31) * (x - 31) + (y - 23) * (y - 23) <= 100;
    }

    ShadowScene(std::array<int, 3> ground, std::array<int, 3> object) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t i = std::size_t(y * width + x);
                const bool disc = inDisc(x, y), shadow = inShadow(x, y);
                mask[i] = disc || shadow ? 255 : 0;
                // The shadow is the ground at 0.55 in all three channels, so it is darker but
                // keeps the ground's colour balance. The fraction is cut off: 205 gives 112.75 and
                // is stored as 112.
                for (int c = 0; c < 3; ++c)
                    rgb[3 * i + std::size_t(c)] = std::uint8_t(disc     ? object[std::size_t(c)]
                                                               : shadow ? ground[std::size_t(c)] * 0.55
                                                                        : ground[std::size_t(c)]);
            }
    }
};

namespace {

// What each of several makings of one silhouette, run at once on a pool, gave: its path, or the
// error it threw.
struct SimultaneousMakings {
    // In the order the makings end, not that in which they were started. An empty optional is
    // stored as well.
    std::vector<std::optional<QString>> paths;
    QStringList errors;
    bool finished = false;
};

SimultaneousMakings makeAtOnce(const TessarinLibrary& library, qint64 id, int makings) {
    SimultaneousMakings made;
    std::mutex guard;
    // Declared after the result and the mutex, so it is destroyed before them; its destructor
    // waits for the tasks, which hold references to both.
    QThreadPool pool;
    pool.setMaxThreadCount(makings);
    for (int i = 0; i < makings; ++i)
        pool.start([&] {
            try {
                // The silhouette is made before the lock is taken. Holding the lock round this
                // call would run the makings one after another and leave no overlap to test.
                std::optional<QString> path = ensureSilhouette(library, id, SilhouetteSource::board);
                const std::lock_guard lock(guard);
                made.paths.push_back(std::move(path));
            } catch (const std::exception& error) {
                const std::lock_guard lock(guard);
                made.errors << QString::fromUtf8(error.what());
            }
        });
    made.finished = pool.waitForDone(60'000);
    return made;
}

} // namespace

// Jobs that overlap (one dropped but still running, one newer) make the same piece's silhouette at
// once: none fails for another's write, and all name the one file, whole.
TEST_F(SilhouetteTest, makingsOfOneSilhouetteAtOnceAllSucceedWithTheSameFile) {
    const qint64 id = importOval("oval.png");
    const std::optional<QString> first = ensureSilhouette(*library, id, SilhouetteSource::board);
    ASSERT_TRUE(first);
    const QString file = library->url(*first);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        // With the file gone the makings have to write it anew. Thirty rounds are run because an
        // overlap depends on how the threads happen to fall.
        ASSERT_TRUE(QFile::remove(file));
        const SimultaneousMakings made = makeAtOnce(*library, id, 8);
        ASSERT_TRUE(made.finished);
        EXPECT_EQ(made.errors, QStringList());
        ASSERT_EQ(made.paths.size(), 8u);
        for (const std::optional<QString>& path : made.paths)
            EXPECT_EQ(path, first);
        const std::optional<SubjectMask> alpha = alphaChannel(file);
        ASSERT_TRUE(alpha);
        EXPECT_EQ(alpha->width, 400);
        EXPECT_EQ(alpha->alpha[std::size_t(140) * 400 + 200], 255);
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM derivatives WHERE object_id = ? AND kind = 'silhouette'", {id}), 1);
}

// A silhouette that truly cannot be stored is still a failure for every making that waited on it.
TEST_F(SilhouetteTest, aSilhouetteThatCannotBeStoredFailsEveryMakingAtOnce) {
    const qint64 id = importOval("oval.png");
    const std::optional<QString> first = ensureSilhouette(*library, id, SilhouetteSource::board);
    ASSERT_TRUE(first);
    const QString file = library->url(*first);
    // A folder where the file belongs: nothing can be saved in its place.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file + "/kept"));
    const SimultaneousMakings made = makeAtOnce(*library, id, 4);
    ASSERT_TRUE(made.finished);
    // A making that returned an empty optional would be in this list too, so its being empty means
    // that none returned at all.
    EXPECT_TRUE(made.paths.empty());
    EXPECT_EQ(made.errors.size(), 4);
}

TEST(SilhouetteShadow, TheCastShadowIsTakenOffTheMaskAndTheObjectStays) {
    // The object is about 0.73, 0.43 and 0.28 of the ground in red, green and blue, while the
    // shadow is 0.55 in all three. That uneven balance sets the disc apart from darkened ground.
    const ShadowScene scene({205, 198, 186}, {150, 86, 52});
    const std::vector<std::uint8_t> kept =
        withoutCastShadow(scene.mask, ShadowScene::width, ShadowScene::height, scene.rgb);
    int objectLost = 0, shadowLeft = 0;
    for (int y = 0; y < ShadowScene::height; ++y)
        for (int x = 0; x < ShadowScene::width; ++x) {
            const bool on = kept[std::size_t(y * ShadowScene::width + x)] >= 128;
            objectLost += ShadowScene::inDisc(x, y) && !on;
            shadowLeft += ShadowScene::inShadow(x, y) && on;
        }
    EXPECT_EQ(objectLost, 0);
    EXPECT_EQ(shadowLeft, 0);
}

TEST(SilhouetteShadow, AnObjectOfTheGroundsOwnColourIsNotTakenForItsShadow) {
    // A grey flint on a grey board: the object itself is the ground darkened.
    const ShadowScene scene({190, 190, 190}, {104, 104, 104});
    EXPECT_EQ(withoutCastShadow(scene.mask, ShadowScene::width, ShadowScene::height, scene.rgb), scene.mask);
    // A picture of another size is left alone.
    EXPECT_EQ(withoutCastShadow(scene.mask, ShadowScene::width, ShadowScene::height, {}), scene.mask);
}
