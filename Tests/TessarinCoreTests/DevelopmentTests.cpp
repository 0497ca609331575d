/*
 * Runs the development of a photograph, from decoding through look, matte and sharpening to the
 * standard white ground, on small synthetic pictures whose right answers can be worked out by
 * hand. Files are written to a temporary folder, read back through CalibratedDevelop, DevelopCache
 * or DetailDevelop, and sampled at chosen pixels. DevelopCache's counters show whether a decoding
 * or a matte was really made or taken from the cache. Blur, sharpening and region development are
 * also compared exactly with longhand versions written here, so those must do their arithmetic in
 * the same order and precision as the library.
 */
#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Chart/ChartPictures.h"
#include "TessarinCore/Chart/DetailDevelop.h"
#include "TessarinCore/Chart/DevelopCache.h"
#include "TessarinCore/ColorSpace/SRGB.h"
#include "TessarinCore/Corrections/DustRemoval.h"
#include "TessarinCore/Corrections/MatteEdits.h"
#include "TessarinCore/Corrections/Sharpen.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Matte.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"
#include "TessarinCore/Picture/StopFlag.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

using namespace tessarin;

namespace {

// Pixels are interleaved, three floats to a pixel, row after row; the other helpers and loops here
// index on that layout.
LinearImage filled(int w, int h, float r, float g, float b) {
    LinearImage image{w, h, LinearPixels(std::size_t(w) * h * 3, 0.0f)};
    for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
        image.pixels[i] = r;
        image.pixels[i + 1] = g;
        image.pixels[i + 2] = b;
    }
    return image;
}

// Reads green unless told otherwise, which is enough for the grey pictures. There is no range
// check, so x, y and c must lie inside the picture.
float at(const LinearImage& picture, int x, int y, int c = 1) {
    return picture.pixels[(std::size_t(y) * picture.width + x) * 3 + c];
}

// A grey photograph with a darker square in the middle, written as a PNG.
QString photograph(const QTemporaryDir& dir, int w, int h, const QString& name = "photo.png") {
    LinearImage picture = filled(w, h, 0.6f, 0.6f, 0.6f);
    // Integer division sets the square: at 300 by 200 it covers x 100 to 199 and y 66 to 132, so
    // (150, 100) is dark and a pixel near the corner is ground. The tests' boxes and sample points
    // rely on this.
    for (int y = h / 3; y < 2 * h / 3; ++y)
        for (int x = w / 3; x < 2 * w / 3; ++x)
            for (int c = 0; c < 3; ++c)
                picture.pixels[(std::size_t(y) * w + x) * 3 + c] = 0.1f;
    const QString path = dir.filePath(name);
    writePicture(picture.toPicture(), path, PictureFileType::png, 1);
    return path;
}

TEST(WhiteBalance, GainsMakeTheSampleNeutralOnGreen) {
    // The gains bring red and blue up to green: 0.4 / 0.2 is 2 and 0.4 / 0.1 is 4.
    const auto gains = CalibratedDevelop::whiteBalance({0.5, 0.5}, filled(9, 9, 0.2f, 0.4f, 0.1f));
    ASSERT_TRUE(gains);
    EXPECT_NEAR(gains->red, 2, 1e-6);
    EXPECT_NEAR(gains->blue, 4, 1e-6);
    // Here the plain ratio would be 0.05 / 0.5 = 0.1; the gains are held at no less than 0.25.
    EXPECT_EQ(CalibratedDevelop::whiteBalance({0.5, 0.5}, filled(9, 9, 0.5f, 0.05f, 0.5f)),
              (CalibratedDevelop::WhiteGains{0.25, 0.25}));
    // Black has no ratio to take, so there are no gains at all.
    EXPECT_FALSE(CalibratedDevelop::whiteBalance({0.5, 0.5}, filled(9, 9, 0, 0, 0)));
    // At the corner the picture's edge repeats outward.
    EXPECT_TRUE(CalibratedDevelop::whiteBalance({0, 0}, filled(9, 9, 0.2f, 0.4f, 0.1f)));
}

TEST(CalibratedDevelopment, BitmapsAreBroughtDownButNeverEnlarged) {
    // A picture 600 wide comes down to the 100 asked for, while one of 80 by 60 is already under
    // it and keeps both its sides.
    EXPECT_EQ(CalibratedDevelop::bitmap(filled(600, 400, 0.5f, 0.5f, 0.5f), 100).width(), 100);
    EXPECT_EQ(CalibratedDevelop::bitmap(filled(80, 60, 0.5f, 0.5f, 0.5f), 100).width(), 80);
    EXPECT_EQ(CalibratedDevelop::bitmap(filled(80, 60, 0.5f, 0.5f, 0.5f), 100).height(), 60);
}

TEST(CalibratedDevelopment, TheChainReadsTheOriginalAndAppliesTheLook) {
    QTemporaryDir dir;
    CalibratedDevelop::Development d;
    d.original = photograph(dir, 90, 60);
    const std::optional<LinearImage> plain = CalibratedDevelop::image(d);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->width, 90);
    // The tolerance leaves room for the rounding of writing 0.6 to a PNG and reading it back.
    EXPECT_NEAR(at(*plain, 5, 5), 0.6, 0.01);

    // Exposure is counted in stops, so one stop doubles 0.6 to 1.2. The linear image keeps values
    // above 1 and does not clip them.
    d.presentation.exposure = 1;
    EXPECT_NEAR(at(*CalibratedDevelop::image(d), 5, 5), 1.2, 0.02);

    // Standard white without a box: the look, and no circle.
    d.presentation.standardWhite = true;
    const std::optional<CalibratedDevelop::Developed> white = CalibratedDevelop::developed(d);
    ASSERT_TRUE(white);
    EXPECT_FALSE(white->circle);
    EXPECT_NEAR(at(white->image, 5, 5), 1.2, 0.02);
    // Without a box there is no object to set on white, so whitening returns nothing and the
    // caller keeps the picture with its look.
    EXPECT_FALSE(CalibratedDevelop::whitened(white->image, d.presentation, std::nullopt));

    // A photograph that cannot be read gives an empty result from both calls and not an exception.
    d.original = dir.filePath("missing.png");
    EXPECT_FALSE(CalibratedDevelop::image(d));
    EXPECT_FALSE(CalibratedDevelop::autoBackground(d));
}

// Finding the object's matte is the slow part of a development: only a look that uses it asks.
TEST(CalibratedDevelopment, TheMatteIsFoundOnlyForExposuresOfAtLeastAHalfThousandthOfAStop) {
    QTemporaryDir dir;
    DevelopCache cache(2400);
    CalibratedDevelop::Development d;
    d.original = photograph(dir, 300, 200);
    d.cache = &cache;
    d.matteKey = QStringLiteral("bowl");
    // Both exposures lie just under the 0.0005 limit, one on each side of zero, so the size counts
    // and not the sign.
    d.presentation.objectExposure = 0.0004;
    d.presentation.backgroundExposure = -0.0004;
    const std::optional<CalibratedDevelop::Developed> plain = CalibratedDevelop::developed(d);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->matte);
    EXPECT_EQ(cache.mattes(), 0);

    // The limit itself already counts, and the object's exposure is enough alone: the background's
    // is still below it.
    d.presentation.objectExposure = 0.0005;
    ASSERT_TRUE(CalibratedDevelop::developed(d));
    EXPECT_EQ(cache.mattes(), 1);
}

TEST(CalibratedDevelopment, StandardWhiteWithABoxComposesTheGroundAndGivesItsCircle) {
    QTemporaryDir dir;
    CalibratedDevelop::Development d;
    d.original = photograph(dir, 300, 200);
    d.presentation.standardWhite = true;
    // The box is given in fractions of the picture and matches the dark square: a third of 300 by
    // 200.
    d.box = QRectF(1.0 / 3, 1.0 / 3, 1.0 / 3, 1.0 / 3);
    const std::optional<CalibratedDevelop::Developed> white = CalibratedDevelop::developed(d);
    ASSERT_TRUE(white);
    ASSERT_TRUE(white->circle);
    // The box runs from x 100 to 200, so its middle is at 150.
    EXPECT_NEAR(white->circle->centre.x(), 150, 2);
    // The ground rises from 0.6 to white while the object keeps its 0.1: whitening must not
    // brighten what lies inside the matte.
    EXPECT_GE(at(white->image, 2, 2), 0.99f);
    EXPECT_NEAR(at(white->image, 150, 100), 0.1, 0.01);
    EXPECT_TRUE(CalibratedDevelop::autoBackground(d));
}

TEST(CalibratedDevelopment, StandardWhiteWithoutAMatteInTheBoardsWindowsSeeksItOverTheWholePicture) {
    QTemporaryDir dir;
    CalibratedDevelop::Development d;
    d.original = photograph(dir, 300, 200);
    d.presentation.standardWhite = true;
    // The box holds the dark square, which begins at x 100 and y 66. The window set below covers
    // only 60 by 40 pixels in the corner, so no part of the object is in it.
    d.box = QRectF(1.0 / 3, 1.0 / 3, 1.0 / 3, 1.0 / 3);
    // The window is plain ground: the matte is sought over the whole picture then, for every picture
    // the program shows (the edit step, the safety circle's crop and the clipping reading alike).
    d.matteWindows = {QRectF(0, 0, 0.2, 0.2)};
    const std::optional<CalibratedDevelop::Developed> shown = CalibratedDevelop::developed(d);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->circle);
    EXPECT_GE(at(shown->image, 2, 2), 0.99f) << "the ground is whitened";
    EXPECT_NEAR(at(shown->image, 150, 100), 0.1, 0.01);

    // An export leaves the ground as it is.
    d.matteAnywhereWhenNone = false;
    const std::optional<CalibratedDevelop::Developed> exported = CalibratedDevelop::developed(d);
    ASSERT_TRUE(exported);
    // Finding no matte is not a failure here: the development still gives a picture, only without
    // a circle and with its ground left at 0.6.
    EXPECT_FALSE(exported->circle);
    EXPECT_NEAR(at(exported->image, 2, 2), 0.6, 0.01) << "the ground is not whitened";
    EXPECT_NEAR(at(exported->image, 150, 100), 0.1, 0.01);
}

// A development stopped at any of its steps ends there: nothing is decoded into the cache once the
// first step is stopped, no matte is made once a step before it is, and the full development, never
// stopped, gives the same picture as one with no stop to ask.
TEST(CalibratedDevelopment, AStopAtAnyStepEndsTheDevelopmentThere) {
    QTemporaryDir dir;
    CalibratedDevelop::Development d;
    d.original = photograph(dir, 300, 200);
    d.matteKey = QStringLiteral("bowl");
    d.presentation.standardWhite = true;
    d.presentation.sharpen = 0.5;
    d.box = QRectF(1.0 / 3, 1.0 / 3, 1.0 / 3, 1.0 / 3);
    int steps = 0;
    // Each round lets the development pass one more stop than the round before, until it runs to
    // its end without being stopped.
    for (bool finished = false; !finished; ++steps) {
        SCOPED_TRACE(steps);
        // A fresh cache each round starts both counters at zero; a shared one would hide which
        // steps this round reached.
        DevelopCache cache(2400);
        d.cache = &cache;
        int asked = 0;
        // Says stop at one question only, the one numbered by steps: in round 2 the first two
        // questions pass and the third stops. It refers to this round's counter, so it has to be
        // set again before the next development.
        d.stopped = [&] { return asked++ == steps; };
        try {
            ASSERT_TRUE(CalibratedDevelop::developed(d));
            finished = true;
            EXPECT_EQ(cache.developments(), 1);
            EXPECT_EQ(cache.mattes(), 1);
        } catch (const CancellationError&) {
            // Had the development gone on asking after the stop, the count would be higher than
            // this.
            EXPECT_EQ(asked, steps + 1) << "it ends at the first stop";
            // Only a stop at the first question comes before the decoding; any later one finds the
            // photograph already in the cache.
            EXPECT_EQ(cache.developments(), steps == 0 ? 0 : 1);
            EXPECT_EQ(cache.mattes(), steps <= 2 ? 0 : 1) << "the matte follows the look's third step";
        }
    }
    // The loop adds one more after the finishing round, so 6 means that at least five questions
    // were asked.
    EXPECT_GE(steps, 6) << "asked between the decoding, the look, the matte, the sharpening and the ground";

    DevelopCache cache(2400);
    // The caches of the loop are gone by now, and d still points at the last of them until this
    // line.
    d.cache = &cache;
    d.stopped = [] { return false; };
    const std::optional<CalibratedDevelop::Developed> asked = CalibratedDevelop::developed(d);
    d.stopped = nullptr;
    const std::optional<CalibratedDevelop::Developed> plain = CalibratedDevelop::developed(d);
    ASSERT_TRUE(asked && plain);
    // Exact equality: asking whether to stop may not change a single value. The runs share a
    // cache, so it also shows that the first left the stored picture unaltered.
    EXPECT_EQ(asked->image.pixels, plain->image.pixels);
}

TEST(DevelopCache, KeepsOneDevelopmentAndOneMatteUnderTheirKeys) {
    QTemporaryDir dir;
    const QString original = photograph(dir, 3000, 2000);
    // The number bounds the longer side of what is kept, so 3000 by 2000 at full scale comes down
    // by 0.8 to 2400 by 1600.
    DevelopCache cache(2400);
    const auto first = cache.developed(original, 1, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 2400);
    EXPECT_EQ(first->height, 1600);
    // The same file, scale and turn are answered from the cache, which is why the counter below
    // stays at 1.
    EXPECT_EQ(cache.developed(original, 1, 0), first);
    EXPECT_EQ(cache.developments(), 1);

    // cachedMatte only looks and never makes one, so it is empty before the first call to matte.
    EXPECT_FALSE(cache.cachedMatte("bowl", {}, {}));
    const auto matte = cache.matte("bowl", *first, {}, {});
    ASSERT_TRUE(matte);
    EXPECT_EQ(cache.matte("bowl", *first, {}, {}), matte);
    const MatteStroke stroke{false, 0.05, {{0.5, 0.5}}};
    // The strokes belong to the key: the same name with one stroke is another matte and is counted
    // as a second one, while repeating either request adds nothing.
    const auto edited = cache.matte("bowl", *first, {stroke}, {});
    EXPECT_NE(edited, matte);
    EXPECT_EQ(cache.matte("bowl", *first, {stroke}, {}), edited);
    EXPECT_EQ(cache.mattes(), 2);

    // Another turn develops again and forgets the matte.
    cache.developed(original, 1, 0.5);
    EXPECT_EQ(cache.developments(), 2);
    EXPECT_FALSE(cache.cachedMatte("bowl", {stroke}, {}));
    // A quarter of 3000 by 2000 is 750 by 500, well under the limit, so the scale alone sets the
    // size.
    const auto quarter = cache.developed(original, 0.25, 0);
    EXPECT_EQ(quarter->width, 750);
    EXPECT_EQ(quarter->height, 500);

    StandardWhite::Prepared prepared;
    // The width is only a mark to recognise the entry by. An entry is given back under its own key
    // alone, so one object's ground cannot turn up under another's.
    prepared.width = 7;
    cache.keep(prepared, "bowl-white");
    EXPECT_EQ(cache.prepared("bowl-white")->width, 7);
    EXPECT_FALSE(cache.prepared("cup-white"));
    // Clearing drops the entries but not the limit on the longer side.
    cache.clear();
    EXPECT_FALSE(cache.prepared("bowl-white"));
    EXPECT_EQ(cache.longest(), 2400);
}

// A photograph that cannot be developed gives nothing and leaves the cache as it was: the last
// photograph's picture and matte are still there, and asking for it again develops nothing.
TEST(DevelopCache, AFailedDevelopmentKeepsTheEarlierEntries) {
    QTemporaryDir dir;
    const QString original = photograph(dir, 1200, 800);
    DevelopCache cache(2400);
    const auto kept = cache.developed(original, 1, 0);
    ASSERT_TRUE(kept);
    const auto matte = cache.matte("bowl", *kept, {}, {});
    ASSERT_TRUE(matte);
    // The entries may be replaced only once a new picture has been decoded; dropping them first
    // would lose the last photograph to a missing file.
    EXPECT_FALSE(cache.developed(dir.filePath("missing.jpg"), 1, 0));
    EXPECT_EQ(cache.developed(original, 1, 0), kept);
    EXPECT_EQ(cache.cachedMatte("bowl", {}, {}), matte);
    // The failed request is not counted either, so the 1 stands for the first decoding alone.
    EXPECT_EQ(cache.developments(), 1);

    // Another photograph that develops replaces the picture and forgets the matte.
    const QString other = photograph(dir, 600, 400, "other.png");
    const auto replaced = cache.developed(other, 1, 0);
    ASSERT_TRUE(replaced);
    EXPECT_NE(replaced, kept);
    EXPECT_FALSE(cache.cachedMatte("bowl", {}, {}));
    // One for each photograph that developed; the missing file still adds nothing.
    EXPECT_EQ(cache.developments(), 2);
}

TEST(PictureCorrections, DustIsHealedFromItsSourceWithItsBias) {
    LinearImage picture = filled(100, 100, 0.5f, 0.5f, 0.5f);
    for (int c = 0; c < 3; ++c)
        picture.pixels[(std::size_t(20) * 100 + 20) * 3 + c] = 0.0f; // the speck
    // Place, radius and source are fractions and the last three numbers are the bias per channel.
    // 0.205 of 100 pixels is the middle of pixel 20 and 0.605 that of pixel 60, so the speck takes
    // the value 40 pixels away, with 0.01 added to red only.
    const DustSpot spot{0.205, 0.205, 0.05, 0.605, 0.605, 0.01, 0, 0};
    const LinearImage healed = DustRemoval::heal(picture, {spot});
    EXPECT_NEAR(at(healed, 20, 20, 0), 0.51, 1e-6);
    EXPECT_NEAR(at(healed, 20, 20, 1), 0.5, 1e-6);
    // Healing reads the source and leaves it as it was.
    EXPECT_EQ(at(healed, 60, 60), 0.5f);
    EXPECT_EQ(DustRemoval::heal(picture, {}).pixels, picture.pixels);

    const auto stored = QJsonDocument::fromJson(
        R"([{"x":0.1,"y":0.2,"r":0.01,"sx":0.3,"sy":0.4},{"x":0.1,"y":0.2,"r":0.01,"sx":0.3}])");
    // The second entry has no sy and is dropped whole; the first lacks a bias, which is read as
    // zero in every channel.
    const std::vector<DustSpot> spots = DustSpot::listFromJson(stored.array());
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_EQ(spots[0], (DustSpot{0.1, 0.2, 0.01, 0.3, 0.4, 0, 0, 0}));
}

// A spot whose source overlaps it clones the picture as it was before that spot, and the next spot
// clones the picture as healed so far; sources at the picture's edge repeat its edge.
TEST(PictureCorrections, EachSpotClonesThePictureAsHealedBeforeIt) {
    // The ramp makes each value name its own column: 0.37 was read from column 37. A healed pixel
    // therefore tells where it was cloned from.
    LinearImage picture = filled(100, 100, 0, 0, 0);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            for (int c = 0; c < 3; ++c)
                picture.pixels[(std::size_t(y) * 100 + std::size_t(x)) * 3 + std::size_t(c)] = float(x) / 100;
    // One pixel to the right of itself, then the first spot's place cloned onto the left edge, and
    // a spot whose source lies past the right edge.
    const DustSpot shifted{0.5, 0.5, 0.1, 0.51, 0.5, 0, 0, 0};
    const DustSpot copied{0.05, 0.5, 0.04, 0.5, 0.5, 0, 0, 0};
    // Pixel 95 would read column 130, past the edge, and gets column 99 in its place.
    const DustSpot beyond{0.95, 0.2, 0.04, 1.3, 0.2, 0, 0, 0};
    const LinearImage healed = DustRemoval::heal(picture, {shifted, copied, beyond});
    EXPECT_NEAR(at(healed, 50, 50), 0.51, 1e-6) << "read before the spot, not along its own writing";
    // The shift holds across the whole spot and not just at its centre: column 45 reads column 46.
    EXPECT_NEAR(at(healed, 45, 50), 0.46, 1e-6);
    // Column 5 reads column 50, which held 0.50 in the picture given and 0.51 after the first
    // spot. Taking every spot from the untouched picture would give 0.50.
    EXPECT_NEAR(at(healed, 5, 50), 0.51, 1e-6) << "the first spot's healing is cloned on";
    EXPECT_NEAR(at(healed, 95, 20), 0.99, 1e-6) << "the edge repeats";
    EXPECT_NEAR(at(healed, 50, 80), 0.5, 1e-6) << "outside every spot";
}

TEST(PictureCorrections, StrokesPaintTheMatteInOrder) {
    const Matte empty{400, 300, std::vector<float>(400 * 300, 0.0f)};
    const MatteStroke dot{true, 0.05, {{0.5, 0.5}}};
    const Matte painted = MatteEdits::apply(empty, {dot});
    EXPECT_GT(painted.at(200, 150), 0.99f);
    EXPECT_GT(painted.at(200 + 15, 150), 0.99f); // radius 0.05 × 400 = 20 pixels
    EXPECT_LT(painted.at(200 + 25, 150), 0.01f);
    // An erasing stroke of two points, from x 160 to x 240. It crosses the middle of the dot
    // between its points, so the stretch between them has to be covered too.
    const MatteStroke line{false, 0.01, {{0.4, 0.5}, {0.6, 0.5}}};
    // The later stroke wins where two overlap, so the same pair leaves the middle empty in one
    // order and full in the other.
    EXPECT_LT(MatteEdits::apply(empty, {dot, line}).at(200, 150), 0.01f);
    EXPECT_GT(MatteEdits::apply(empty, {line, dot}).at(200, 150), 0.99f);
    // The two orders give different mattes, so the hash has to depend on the order.
    EXPECT_NE(strokesHash({dot, line}), strokesHash({line, dot}));

    const auto stored = QJsonDocument::fromJson(
        R"([{"add":true,"r":0.02,"points":[[0.1,0.2],[0.3,0.4,0.5]]},{"add":false,"points":[]}])");
    // A point needs exactly two numbers, so the one with three is dropped while its stroke lives
    // on with the other point. A stroke left without points is dropped altogether.
    const std::vector<MatteStroke> strokes = MatteStroke::listFromJson(stored.array());
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].points, (std::vector<std::vector<double>>{{0.1, 0.2}}));
}

TEST(PictureCorrections, SharpeningAddsEdgeContrastInsideTheObjectOnly) {
    LinearImage picture = filled(200, 200, 0.5f, 0.5f, 0.5f);
    for (int y = 0; y < 200; ++y)
        for (int x = 100; x < 200; ++x)
            for (int c = 0; c < 3; ++c)
                picture.pixels[(std::size_t(y) * 200 + x) * 3 + c] = 0.2f;
    Matte object{200, 200, std::vector<float>(200 * 200, 0.0f)};
    for (int y = 20; y < 180; ++y)
        for (int x = 20; x < 180; ++x)
            object.values[std::size_t(y) * 200 + x] = 1;
    // An amount this small counts as none, and the picture comes back value for value.
    EXPECT_EQ(Sharpen::apply(picture, object, 0.0005).pixels, picture.pixels);
    const LinearImage sharp = Sharpen::apply(picture, object, 1);
    EXPECT_GT(at(sharp, 99, 100), 0.5f);             // the light side of the edge lighter
    EXPECT_LT(at(sharp, 100, 100), 0.2f);            // the dark side darker
    // Row 5 crosses the same edge in the picture but lies above the matte, which begins at row 20.
    EXPECT_EQ(at(sharp, 99, 5), at(picture, 99, 5)); // the ground untouched
}

// A matte of uneven values, so that every tap of a blur weighs a different value.
Matte uneven(int w, int h) {
    Matte m{w, h, std::vector<float>(std::size_t(w) * h)};
    // The values depend on x and y alone, so a second call with the same size gives the same
    // matte; the zero blur test relies on that.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m.values[std::size_t(y) * w + x] = float(std::fmod(0.37 * x * x + 0.61 * y + 0.13 * x * y, 1.0));
    return m;
}

// The Gaussian taken straight from its definition: along the rows, kept as floats, then down the
// columns, edges repeating.
Matte gaussianByDefinition(const Matte& m, double sigma) {
    // The kernel reaches three sigmas to each side and at least one pixel: sigma 1.3 gives 4 and
    // so nine taps, sigma 0.2 gives 1 and three taps.
    const int radius = std::max(1, int(std::ceil(3 * sigma)));
    std::vector<double> kernel;
    double sum = 0;
    // emplace_back returns the element it has just stored, so one line fills the kernel and adds
    // up its sum.
    for (int k = -radius; k <= radius; ++k)
        sum += kernel.emplace_back(std::exp(-0.5 * k * k / (sigma * sigma)));
    // Weights that add up to 1 keep an even area at its value.
    for (double& k : kernel)
        k /= sum;
    // An index outside the matte reads the nearest edge pixel, which holds however far outside it
    // lies.
    const auto clamped = [](int i, int n) { return std::clamp(i, 0, n - 1); };
    Matte across = m, out = m;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            // The sum is kept in double, taken from the lowest tap to the highest and rounded to
            // float once per pass. The results are compared exactly, so another order or precision
            // here could differ in the last bit and fail the test.
            double v = 0;
            for (int k = -radius; k <= radius; ++k)
                v += kernel[std::size_t(k + radius)] * m.at(clamped(x + k, m.width), y);
            across.values[std::size_t(y) * m.width + x] = float(v);
        }
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            double v = 0;
            for (int k = -radius; k <= radius; ++k)
                v += kernel[std::size_t(k + radius)] * across.at(x, clamped(y + k, m.height));
            out.values[std::size_t(y) * m.width + x] = float(v);
        }
    return out;
}

// Blurring in place gives the Gaussian's very values, also where the kernel is longer than the matte
// is high or wide, and the copying blur leaves its source as it was.
TEST(PictureCorrections, BlurringInPlaceGivesTheGaussiansValues) {
    struct Case {
        int width, height;
        double sigma;
    };
    // At sigma 3 the kernel reaches 9 pixels each way, far beyond a matte 2 high. The single pixel
    // at sigma 4 reads itself for every tap, and sigma 0.2 falls back on the smallest reach.
    for (const Case& c : {Case{40, 30, 1.3}, Case{9, 2, 3}, Case{2, 11, 2.5}, Case{1, 1, 4},
                          Case{64, 48, 0.2}, Case{33, 17, 5.7}}) {
        SCOPED_TRACE(testing::Message() << c.width << "×" << c.height << " σ " << c.sigma);
        const Matte source = uneven(c.width, c.height);
        Matte inPlace = source;
        inPlace.blur(c.sigma);
        EXPECT_EQ(inPlace.values, gaussianByDefinition(source, c.sigma).values);
        const Matte kept = source;
        EXPECT_EQ(source.blurred(c.sigma).values, inPlace.values);
        EXPECT_EQ(source.values, kept.values);
    }
    Matte unchanged = uneven(5, 4);
    // Sigma 0 has to be taken aside, since the Gaussian's formula would divide by zero; the matte
    // stays as it is.
    unchanged.blur(0);
    EXPECT_EQ(unchanged.values, uneven(5, 4).values);
}

// Sharpening a picture gives, value for value, the encoded picture plus amount × (luminance − its
// blur) laid over the full-size interior of the matte, decoded again: for a matte at the picture's
// size and for one at another resolution.
TEST(PictureCorrections, SharpeningGivesTheDetailOverTheInteriorLaidOnThePicture) {
    LinearImage picture = filled(181, 123, 0.5f, 0.5f, 0.5f);
    // The remainder stays below 1, so values run from 0.05 to 0.95, and the factor c + 1 makes the
    // three channels differ.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            for (int c = 0; c < 3; ++c)
                picture.pixels[(std::size_t(y) * picture.width + x) * 3 + c] =
                    float(0.05 + 0.9 * std::fmod(0.013 * x * (c + 1) + 0.029 * y + 0.0007 * x * y, 1.0));
    // An ellipse of ones and zeros set out in fractions of the size, so both resolutions below
    // describe the same shape.
    const auto disc = [](int w, int h) {
        Matte m{w, h, std::vector<float>(std::size_t(w) * h)};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                m.values[std::size_t(y) * w + x] =
                    std::hypot((x + 0.5) / w - 0.5, (y + 0.5) / h - 0.45) < 0.3;
        return m;
    };
    const int w = picture.width, h = picture.height;
    const double amount = 0.8;
    for (const Matte& matte : {disc(w, h), disc(70, 47)}) {
        SCOPED_TRACE(testing::Message() << "matte " << matte.width << "×" << matte.height);
        const double r = Sharpen::radius(w, h);
        // The interior is asked for at the picture's size, also from the 70 by 47 matte, so that
        // it can be indexed pixel by pixel with the luminance.
        const Matte inside = Sharpen::interior(matte, w, h, 3 * r);
        LinearImage expected = picture;
        Matte luminance{w, h, std::vector<float>(std::size_t(w) * h)};
        // From here until the last loop, expected holds encoded values. The luminance is taken
        // from those and not from the linear ones, in float arithmetic.
        for (std::size_t k = 0; k < luminance.values.size(); ++k) {
            float* p = &expected.pixels[3 * k];
            for (int c = 0; c < 3; ++c)
                p[c] = float(SRGB::encodeExtended(p[c]));
            luminance.values[k] = 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2];
        }
        const Matte blur = luminance.blurred(r / std::sqrt(3.0));
        for (std::size_t k = 0; k < luminance.values.size(); ++k) {
            // One detail value serves all three channels, so they shift by the same encoded
            // amount. Where the interior is 0 the detail is 0 too.
            const double detail = amount * (luminance.values[k] - blur.values[k]) * inside.values[k];
            for (int c = 0; c < 3; ++c)
                expected.pixels[3 * k + c] = float(SRGB::decodeExtended(expected.pixels[3 * k + c] + detail));
        }
        const LinearImage sharp = Sharpen::apply(picture, matte, amount);
        // Without this the comparison below could pass with a sharpening that did nothing on both
        // sides.
        EXPECT_NE(sharp.pixels, picture.pixels);
        EXPECT_EQ(sharp.pixels, expected.pixels);
    }
}

TEST(DetailDevelopment, ARegionIsDecodedAtTheWidthItNeeds) {
    QTemporaryDir dir;
    const QString original = photograph(dir, 900, 600);
    EXPECT_EQ(*DetailDevelop::nativeWidth(original, 0), 900);
    // The turn is in degrees: at a quarter turn the file's height of 600 becomes the width.
    EXPECT_NEAR(*DetailDevelop::nativeWidth(original, 90), 600, 1e-9);
    const DetailDevelop::Look camera = DetailDevelop::AsCamera{0};
    // A region wholly outside the picture, or a width of zero, gives a null picture and not an
    // error.
    EXPECT_TRUE(DetailDevelop::region(original, camera, QRectF(1.2, 1.2, 0.5, 0.5), 300).isNull());
    EXPECT_TRUE(DetailDevelop::region(original, camera, QRectF(0, 0, 1, 1), 0).isNull());
    const Picture whole = DetailDevelop::region(original, camera, QRectF(0, 0, 1, 1), 300);
    EXPECT_EQ(whole.width(), 300);
    // Half the width is 450 pixels of the original, so 300 can be had without enlarging.
    const Picture quarter = DetailDevelop::region(original, camera, QRectF(0.25, 0.25, 0.5, 0.5), 300);
    EXPECT_EQ(quarter.width(), 300);

    DetailDevelop::Developed look;
    look.presentation.exposure = 1;
    // A tenth of 900 is 90 pixels. Although 2000 were asked for, the region comes back at the 90
    // the original has.
    const Picture brighter = DetailDevelop::region(original, look, QRectF(0, 0, 0.1, 0.1), 2000);
    EXPECT_EQ(brighter.width(), 90);
    const LinearImage pixels = LinearImage::of(brighter);
    EXPECT_NEAR(at(pixels, 5, 5), 1.0, 0.01); // 0.6 doubled, then held at full scale
}

// A detail of a picture smaller than the original is developed from its region alone; it is, byte for
// byte, that region of the whole picture developed with the same look, the ground's place in the
// picture kept.
TEST(DetailDevelopment, ARegionDevelopedAloneIsThatRegionOfTheWholeDevelopment) {
    QTemporaryDir dir;
    constexpr int w = 640, h = 480;
    LinearImage graded{w, h, LinearPixels(std::size_t(w) * h * 3)};
    // Red tells the column, green the row, and blue changes from pixel to pixel, so a region off
    // by even one pixel would show in the comparison.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float* p = &graded.pixels[(std::size_t(y) * w + x) * 3];
            p[0] = float(x) / w;
            p[1] = float(y) / h;
            p[2] = float((x * 7 + y * 3) % 97) / 97;
        }
    const QString original = dir.filePath("graded.png");
    ASSERT_NO_THROW(writePicture(graded.toPicture(), original, PictureFileType::png, 1));

    // A matte of only 4 by 3 has to be stretched over the picture, so a region that sampled it
    // from its own corner and not from the picture's would give other values.
    const Matte object{4, 3, {0, 0, 0, 0, 0, 1, 0.6f, 0, 0, 0.3f, 0, 0}};
    DetailDevelop::Developed looked;
    looked.presentation.exposure = 0.4;
    looked.presentation.saturation = 0.3;
    looked.presentation.contrast = 0.25;
    // Copied after the look has been set, so all the looks with a development share the same
    // exposure, saturation and contrast.
    DetailDevelop::Developed whitened = looked;
    whitened.presentation.standardWhite = true;
    whitened.presentation.backgroundExposure = 0.5;
    whitened.presentation.objectExposure = -0.3;
    whitened.white = StandardWhite::Prepared{
        320, 240, object, Matte{2, 2, {0, 1, 0.2f, 1}}, Matte{2, 1, {1.2f, 1.6f}}, {QPointF(170, 110), 80}};
    // Copied from looked and not from whitened: a matte with its two exposures, but no white
    // ground.
    DetailDevelop::Developed apart = looked;
    apart.presentation.backgroundExposure = 0.7;
    apart.presentation.objectExposure = 0.2;
    apart.matte = object;
    const std::vector<std::pair<const char*, DetailDevelop::Look>> looks{
        {"as the camera gave it", DetailDevelop::AsCamera{0}},
        {"with a look", looked},
        {"on the standard white", whitened},
        {"exposed apart", apart}};
    const QRectF rect(0.3, 0.2, 0.4, 0.5);
    for (const auto& [name, look] : looks) {
        // Half the original's size.
        const Picture detail = DetailDevelop::region(original, look, rect, 0.5 * rect.width() * w);
        // The longhand way: the whole picture is developed at half scale with the same look, and
        // the region is cut out of it only at the end.
        LinearImage whole = ChartReader::developLinear(original, 0.5);
        ASSERT_EQ(whole.width, w / 2);
        // The camera look holds no development, so its whole picture stays as decoded.
        if (const auto* developed = std::get_if<DetailDevelop::Developed>(&look)) {
            const Presentation& p = developed->presentation;
            // The standard white is switched off for this step because the ground is composed just
            // below from the prepared parts.
            Presentation withoutWhite = p;
            withoutWhite.standardWhite = false;
            whole = CalibratedDevelop::shown(std::move(whole), original, std::nullopt, withoutWhite);
            // A prepared white takes precedence, and it already applies both exposures. The matte
            // is used only without one, so the exposures are not applied twice.
            if (developed->white)
                whole = StandardWhite::compose(std::move(whole),
                                               developed->white->scaled(whole.width, whole.height),
                                               p.backgroundExposure, p.objectExposure);
            else if (developed->matte)
                whole = StandardWhite::exposed(std::move(whole), *developed->matte, p.backgroundExposure,
                                               p.objectExposure);
        }
        // For the whole of 320 by 240 this is 128 by 120 pixels from (96, 48), the same 128 wide
        // as the detail asked for above.
        const QRect cut = QRectF(rect.x() * whole.width, rect.y() * whole.height, rect.width() * whole.width,
                                 rect.height() * whole.height)
                              .toAlignedRect();
        const Picture expected = whole.cropped(cut.x(), cut.y(), cut.width(), cut.height()).toPicture();
        // The sizes are settled first, since comparing the bytes of two differently shaped
        // pictures would say little.
        ASSERT_EQ(detail.width(), expected.width()) << name;
        ASSERT_EQ(detail.height(), expected.height()) << name;
        EXPECT_EQ(detail.srgb8Pixels(), expected.srgb8Pixels()) << name;
    }
}

TEST(LinearImagePictures, TakingOverTheMemoryGivesTheSamePicture) {
    LinearImage picture = filled(64, 32, 0.2f, 0.5f, 0.9f);
    // One value below 0 and one above 1, so that both ways have to bring the same outliers into
    // the range of 8 bits.
    picture.pixels[0] = -1;
    picture.pixels[4] = 2;
    // The copy has to come first: the next line takes the pixels away from the picture.
    const std::vector<std::uint8_t> copied = picture.toPicture().srgb8Pixels();
    const std::vector<std::uint8_t> taken = std::move(picture).intoPicture().srgb8Pixels();
    ASSERT_EQ(copied.size(), taken.size());
    // The two ways may round differently, by one step of 255 at most.
    for (std::size_t i = 0; i < copied.size(); ++i)
        EXPECT_NEAR(copied[i], taken[i], 1) << i;
    // The memory was handed over and not copied, which leaves the picture empty.
    EXPECT_TRUE(picture.isEmpty());
}

} // namespace
