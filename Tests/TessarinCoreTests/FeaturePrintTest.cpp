/*
 * Checks that feature prints tell near-duplicates from unrelated pictures. Drawn scenes are saved
 * to a temporary folder and decoded again by printOf, so the losses of real files are part of what
 * is compared. Prints are compared by cosine, and a score is then judged by its standing within
 * the spread of unrelated scores. Pictures without content must give no print at all.
 */
#include "TessarinCore/Similarity/FeaturePrint.h"
#include "Pictures/PictureFixtures.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace tessarin;

namespace {

class FeaturePrints : public ::testing::Test {
protected:
    // Records a failure and returns an empty vector when there is no print, so the test runs on
    // instead of reading an empty optional.
    Similarity::Vector printOf(const vips::VImage& image, const char* name, const char* options = "[Q=92]") {
        const QString path = dir.filePath(name);
        test::save(image, path, options);
        const std::optional<FeaturePrint> print = featurePrint(decodedPicture(path));
        EXPECT_TRUE(print.has_value());
        return print ? print->vector : Similarity::Vector{};
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(FeaturePrints, FixedLengthUnitVectorsMadeTheSameWayEveryTime) {
    const vips::VImage scene = test::drawScene(1);
    const Similarity::Vector first = printOf(scene, "a.png", "");
    EXPECT_EQ(first.size(), size_t(featurePrintDimensions));
    EXPECT_NEAR(Similarity::cosine(first, first), 1.0, 1e-6);
    // PNG keeps the pixels exactly, so a second file of the same scene must give an identical
    // vector, not just a similar one.
    EXPECT_EQ(printOf(scene, "b.png", ""), first);
    EXPECT_EQ(featurePrint(decodedPicture(dir.filePath("a.png")))->revision, featurePrintRevision);
}

TEST_F(FeaturePrints, NearDuplicatesScoreHighAndUnrelatedPicturesLow) {
    const vips::VImage scene = test::drawScene(7);
    const Similarity::Vector original = printOf(scene, "original.jpg");
    const Similarity::Vector smaller = printOf(scene.resize(0.55), "smaller.jpg", "[Q=60]");
    // The arithmetic yields floating-point pixels that can pass 255, for example 240 * 1.1 + 12 =
    // 276; the cast clips them and brings them back to bytes.
    const Similarity::Vector brighter = printOf((scene * 1.1 + 12).cast(VIPS_FORMAT_UCHAR), "brighter.jpg");
    const Similarity::Vector cropped = printOf(scene.extract_area(6, 5, 468, 351), "cropped.jpg");
    EXPECT_GT(Similarity::cosine(original, smaller), 0.95);
    EXPECT_GT(Similarity::cosine(original, brighter), 0.9);
    EXPECT_GT(Similarity::cosine(original, cropped), 0.85);

    std::vector<double> unrelated;
    std::vector<Similarity::Vector> others;
    // Twelve scenes, seeds 20 to 31, give 12 * 11 / 2 = 66 pairs of unrelated pictures, enough for
    // a spread.
    for (unsigned seed = 20; seed < 32; ++seed)
        others.push_back(printOf(test::drawScene(seed), ("other" + std::to_string(seed) + ".jpg").c_str()));
    for (size_t i = 0; i < others.size(); ++i)
        for (size_t j = i + 1; j < others.size(); ++j)
            unrelated.push_back(Similarity::cosine(others[i], others[j]));
    const Similarity::ScoreSpread spread = Similarity::scoreSpread(unrelated);
    EXPECT_LT(std::abs(spread.mean), 0.2);
    // The ceiling of 0.8 lies below 0.85, the lowest floor set for a near-duplicate above, so the
    // two groups cannot overlap.
    EXPECT_LT(*std::max_element(unrelated.begin(), unrelated.end()), 0.8);
    // Against the spread of unrelated scores, a near-duplicate stands far above.
    for (const Similarity::Vector* near : {&smaller, &brighter, &cropped})
        EXPECT_TRUE(Similarity::passes(Similarity::standing(Similarity::cosine(original, *near), spread),
                                       Similarity::Tightness::closest));
}

TEST_F(FeaturePrints, PicturesWithNothingToDescribeHaveNoPrint) {
    EXPECT_FALSE(featurePrint(Picture()).has_value());
    // One grey value in all three bands over the whole picture: it decodes normally but has no
    // detail to describe.
    const vips::VImage grey = test::drawMarked(100, 100).new_from_image(std::vector<double>{128, 128, 128});
    const QString path = dir.filePath("grey.png");
    test::save(grey.cast(VIPS_FORMAT_UCHAR), path);
    EXPECT_FALSE(featurePrint(decodedPicture(path)).has_value());
}
