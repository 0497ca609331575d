/*
 * Pins down how a picture's measurements become a quality level and the texts that explain it. A
 * complete input that passes everything is the starting point; a test spoils one or a few fields
 * and looks either at the row of a single criterion or at the whole result of assess. A row
 * carries the highest level it allows, a detail text and, where it falls short, what the next
 * level needs. The expected values sit on or just beside the thresholds, so a change from "at
 * least" to "more than", or in the rounding, shows up here.
 */
#include "TessarinCore/Assessment/Article.h"
#include "TessarinCore/Assessment/AssessmentLevels.h"
#include "TessarinCore/Assessment/FocusMap.h"

#include <gtest/gtest.h>

using namespace tessarin;
using namespace tessarin::Assessment;

namespace {

// A picture fit for a reproduction on every criterion.
Input reproductionInput() {
    // Every field has to satisfy the top level, because the tests change a field and put the drop
    // in level down to that change alone. Lowering a value here would blur what they prove.
    Input input;
    input.pxPerMm = 30;
    input.scale = Scale{ScaleMethod::calipers, 0.005};
    input.color = Standards::ColorMetrics{2, 4, 6, 1, 1};
    input.clipping = Reading<Clipping>::measured({0, 0});
    input.focus = Reading<Focus>::measured({0.98, 0});
    input.isRaw = true;
    input.captureFormat = "nef";
    input.recordedBits = 14;
    input.fileFormat = "tiff";
    input.fileBits = 16;
    input.profileName = "Adobe RGB (1998)";
    input.colorModel = "rgb";
    return input;
}

} // namespace

TEST(AssessmentLevelsTest, FullInputIsReproduction) {
    const Result result = assess(reproductionInput());
    EXPECT_EQ(result.level, Level::reproduction);
    EXPECT_EQ(result.light(), LightOrPending::green);
    EXPECT_TRUE(result.limitedBy().isEmpty());
    ASSERT_EQ(result.rows.size(), 6u);
    EXPECT_EQ(result.row(Criterion::captureAndFile)->detail, "raw, 14 bits · 16-bit TIFF, Adobe RGB (1998)");
    EXPECT_EQ(result.row(Criterion::scale)->detail, "Calipers, ±0.5 %");
    EXPECT_EQ(result.row(Criterion::color)->detail, "mean ΔE 2 · 90th percentile 4");
}

TEST(AssessmentLevelsTest, ResolutionBoundaries) {
    struct Case {
        double pxPerMm;
        std::optional<Level> allows;
        QString detail;
        QString need;
    };
    // Thresholds are inclusive: 4 allows a record shot, 3.99 allows no level at all. One decimal
    // is the usual form, so 11.94 reads 11.9, but 11.96 would round to 12 and the text would say
    // "needs 12 (this is 12)"; it therefore keeps a second decimal. The same holds for 3.99
    // against 4.
    const std::vector<Case> cases = {
        {4, Level::recordShot, "4 px/mm", "Study needs 12 px/mm (this is 4)"},
        {3.99, std::nullopt, "3.99 px/mm", "A record shot needs 4 px/mm (this is 3.99)"},
        {11.96, Level::recordShot, "11.96 px/mm", "Study needs 12 px/mm (this is 11.96)"},
        {11.94, Level::recordShot, "11.9 px/mm", "Study needs 12 px/mm (this is 11.9)"},
        {8, Level::recordShot, "8 px/mm", "Study needs 12 px/mm (this is 8)"},
        {24, Level::reproduction, "24 px/mm", ""},
    };
    for (const Case& c : cases) {
        Input input = reproductionInput();
        input.pxPerMm = c.pxPerMm;
        const Row row = resolution(input);
        EXPECT_EQ(row.allows, c.allows) << c.pxPerMm;
        EXPECT_EQ(row.detail, c.detail);
        // An absent limit counts as an empty text here, which is how the 24 px/mm case states that
        // nothing holds the row back.
        EXPECT_EQ(row.limitedBy.value_or(""), c.need);
    }
    // One row that allows no level leaves the whole result without a level, although the other
    // criteria still pass.
    Input low = reproductionInput();
    low.pxPerMm = 3.99;
    const Result result = assess(low);
    EXPECT_FALSE(result.level);
    EXPECT_EQ(result.title(), "Below a record shot");
    EXPECT_EQ(result.limitedBy(), QStringList{"A record shot needs 4 px/mm (this is 3.99)"});
}

// Without a scale the resolution cannot be worked out, so its light is pending. That is not a
// reading still to come: the result is not provisional, nothing is listed as unmeasured, and the
// level is held at record shot.
TEST(AssessmentLevelsTest, MissingScaleHoldsAtRecordShotWithoutPending) {
    Input input = reproductionInput();
    input.pxPerMm.reset();
    input.scale.reset();
    const Result result = assess(input);
    EXPECT_EQ(result.level, Level::recordShot);
    EXPECT_EQ(result.row(Criterion::resolution)->light(), LightOrPending::pending);
    EXPECT_TRUE(result.unmeasured().empty());
    EXPECT_FALSE(result.provisional());
    EXPECT_EQ(result.row(Criterion::scale)->detail, "not set");
}

TEST(AssessmentLevelsTest, ScaleUncertainty) {
    auto scaleRow = [](ScaleMethod method, std::optional<double> u) {
        Input input = reproductionInput();
        input.scale = Scale{method, u};
        return scale(input);
    };
    // Uncertainty is a fraction and the limit is inclusive: 0.01 is 1 % and still passes, 0.0101
    // is 1.01 % and drops to study.
    EXPECT_EQ(scaleRow(ScaleMethod::board, 0.01).allows, Level::reproduction);
    const Row over = scaleRow(ScaleMethod::calipers, 0.0101);
    EXPECT_EQ(over.allows, Level::study);
    EXPECT_EQ(over.limitedBy, "Reproduction needs the scale within 1 % (this is 1.01 %)");
    // Zero is taken as an uncertainty nobody stated, not as a perfect scale, so the row falls to
    // record shot instead of passing the 1 % limit.
    const Row zero = scaleRow(ScaleMethod::calipers, 0.0);
    EXPECT_EQ(zero.allows, Level::recordShot);
    EXPECT_TRUE(zero.detail.endsWith(", uncertainty not known"));
    // The method and the uncertainty are judged separately. A ruler at 2 % misses reproduction on
    // both counts, and both reasons appear, joined by a semicolon.
    const Row ruler = scaleRow(ScaleMethod::ruler, 0.02);
    EXPECT_EQ(ruler.allows, Level::study);
    EXPECT_EQ(ruler.limitedBy,
              "Reproduction needs calipers or the board, not a ruler; Reproduction needs the scale "
              "within 1 % (this is 2 %)");
    EXPECT_EQ(scaleRow(ScaleMethod::other, std::nullopt).limitedBy,
              "Study needs to know how the scale was set (this one does not say)");
}

TEST(AssessmentLevelsTest, ColorCastBoundaries) {
    auto colorRow = [](double mean, double p90) {
        Input input = reproductionInput();
        input.color = Standards::ColorMetrics{mean, p90, p90, 0, 0};
        return color(input);
    };
    // Each value equal to its limit passes: mean 5 is still study, and mean 3 with a 90th
    // percentile of 6 is still reproduction.
    EXPECT_EQ(colorRow(5, 6).allows, Level::study);
    EXPECT_EQ(colorRow(3, 6).allows, Level::reproduction);
    // The 90th percentile of 12 is also above reproduction's limit of 6, but the text names only
    // what the next level up, study, asks for.
    const Row cast = colorRow(7.3, 12);
    EXPECT_EQ(cast.allows, Level::recordShot);
    EXPECT_EQ(cast.limitedBy, "Study needs mean ΔE2000 ≤ 5 (this is 7.3)");
    EXPECT_EQ(
        colorRow(4, 7).limitedBy,
        "Reproduction needs mean ΔE2000 ≤ 3 (this is 4); Reproduction needs 90th-percentile ΔE2000 ≤ 6 (this "
        "is 7)");
}

TEST(AssessmentLevelsTest, ClippedHighlights) {
    auto exposureRow = [](double white, double black) {
        Input input = reproductionInput();
        input.clipping = Reading<Clipping>::measured({white, black});
        return exposure(input);
    };
    // Shares are fractions of the object: 0.01 is 1 %, the most study accepts, and 0.001 is 0.1 %,
    // which reproduction still accepts.
    EXPECT_EQ(exposureRow(0.01, 0).allows, Level::study);
    EXPECT_EQ(exposureRow(0.001, 0).allows, Level::reproduction);
    EXPECT_EQ(exposureRow(0, 0).detail, "0 % clipped");
    // White and black are added for the total, 0.3 % + 0.05 % = 0.35 %, and listed apart when both
    // occur. With white alone, as below, the total is simply labelled white.
    EXPECT_EQ(exposureRow(0.003, 0.0005).detail, "0.35 % clipped (white 0.3 %, black 0.05 %)");
    const Row blown = exposureRow(0.021, 0);
    EXPECT_EQ(blown.detail, "2.1 % clipped white");
    EXPECT_EQ(blown.allows, Level::recordShot);
    EXPECT_EQ(blown.limitedBy, "Study needs at most 1 % of the object clipped (this is 2.1 %)");
}

TEST(AssessmentLevelsTest, RecordedBitDepth) {
    // The steps lie at 10 bits for study and 12 for reproduction; 9 and 11 show that the value
    // just below each stays on the lower level.
    const std::vector<std::pair<int, Level>> cases = {
        {9, Level::recordShot}, {10, Level::study}, {11, Level::study}, {12, Level::reproduction}};
    for (const auto& [bits, level] : cases) {
        Input input = reproductionInput();
        input.recordedBits = bits;
        EXPECT_EQ(captureAndFile(input).allows, level) << bits;
    }
    // An unknown bit depth has to be flagged as such. It then costs no level and is explained in a
    // note instead of a limit.
    Input unknown = reproductionInput();
    unknown.recordedBits.reset();
    unknown.recordedBitsUnknown = true;
    const Row row = captureAndFile(unknown);
    EXPECT_EQ(row.allows, Level::reproduction);
    EXPECT_EQ(row.note,
              "this raw format does not say how many bits the camera recorded; it is not held against the "
              "picture");

    // A JPEG already fails study, so the limit speaks of a lossless master and leaves out what
    // reproduction would need.
    Input jpegMaster = reproductionInput();
    jpegMaster.fileFormat = "jpg";
    jpegMaster.fileBits = 8;
    EXPECT_EQ(captureAndFile(jpegMaster).limitedBy, "Study needs a lossless master (this is a JPEG)");
    // The PNG keeps the 16 bits of the starting input, so the container alone is what fails.
    Input png = reproductionInput();
    png.fileFormat = "png";
    EXPECT_EQ(captureAndFile(png).limitedBy, "Reproduction needs a 16-bit TIFF (this is a 16-bit PNG)");
    Input eightBit = reproductionInput();
    eightBit.fileBits = 8;
    eightBit.profileName = "sRGB IEC61966-2.1";
    EXPECT_EQ(captureAndFile(eightBit).limitedBy, "Reproduction needs a 16-bit TIFF (this is an 8-bit TIFF); "
                                                  "Reproduction needs Adobe RGB or wider (this "
                                                  "is sRGB)");
    // The article follows the words after it: "an" before "unknown" and before "8-bit" above, "a"
    // before "HEIF", the name given to the ending heic.
    EXPECT_EQ(article(formatName(std::nullopt)), "an unknown format");
    EXPECT_EQ(article(formatName(QString("heic"))), "a HEIF");
}

TEST(AssessmentLevelsTest, SharpnessAndPendingReadings) {
    // 91 % misses the 95 % for reproduction. The 12 % that could not be judged is reported but
    // does not appear as a limit.
    Input input = reproductionInput();
    input.focus = Reading<Focus>::measured({0.91, 0.12});
    const Row row = sharpness(input);
    EXPECT_EQ(row.detail, "91 % in focus · 12 % not judgeable");
    EXPECT_EQ(row.allows, Level::study);
    EXPECT_EQ(row.limitedBy, "Reproduction needs 95 % of the object in focus (this is 91 %)");

    // A finished reading without a focus share differs from a pending one: the criterion counts as
    // unmeasured, yet the result is not provisional.
    input.focus = Reading<Focus>::measured({std::nullopt, 1});
    const Result unjudged = assess(input);
    EXPECT_EQ(unjudged.row(Criterion::sharpness)->detail, "not judgeable — too little texture to read");
    EXPECT_FALSE(unjudged.provisional());
    EXPECT_EQ(unjudged.unmeasured().size(), 1u);

    // Two pending readings make the result provisional without lowering it. Study comes from the
    // resolution, since 15 px/mm lies between 12 and 24.
    input.focus = Reading<Focus>::pending();
    input.clipping = Reading<Clipping>::pending();
    input.pxPerMm = 15;
    const Result pending = assess(input);
    EXPECT_TRUE(pending.provisional());
    EXPECT_EQ(pending.unmeasured().size(), 2u);
    EXPECT_EQ(pending.level, Level::study);
    EXPECT_EQ(pending.row(Criterion::exposure)->light(), LightOrPending::pending);
}

TEST(AssessmentLevelsTest, FocusFromMapAndPercentages) {
    using State = FocusMap::State;
    // One of two cells is in focus, which gives 0.5. The list {1, 3} does not weigh the cells;
    // that would give 1 / 4.
    const FocusMap map{64, 32, 32, 2, 1, {State::inFocus, State::outOfFocus}, {1, 3}, {1, 1}};
    const Focus focus = Focus::from(map);
    EXPECT_DOUBLE_EQ(*focus.inFocus, 0.5);
    EXPECT_DOUBLE_EQ(focus.notJudgeable, 0);
    // Without a limit 94.5 % rounds up to 95 %. With the limit 0.95 given, 94.9 % keeps its
    // decimal, or it would read as if the limit were met.
    EXPECT_EQ(wholePercent(0.945, std::nullopt), "95 %");
    EXPECT_EQ(wholePercent(0.949, 0.95), "94.9 %");
    EXPECT_EQ(shown(11.96, 12), "11.96");
}
