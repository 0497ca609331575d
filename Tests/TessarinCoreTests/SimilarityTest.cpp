/*
 * Checks the vector search from end to end: scaling vectors to unit length, scoring them by
 * cosine, ranking the best matches, and storing vectors as bytes. The later tests turn a score
 * into a standing relative to the spread of the other scores, and then filter standings by
 * tightness. Much of the weight is on awkward input, namely empty, zero, infinite and NaN values
 * and mismatched lengths.
 */
#include "TessarinCore/Similarity/Similarity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tessarin;
using namespace tessarin::Similarity;

namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

std::vector<std::int64_t> ids(const std::vector<Neighbour>& neighbours) {
    std::vector<std::int64_t> out;
    for (const Neighbour& n : neighbours)
        out.push_back(n.id);
    return out;
}

} // namespace

// A zero or infinite length cannot be divided by without making NaN (0/0 or inf/inf), so such
// vectors come back as they were. {3, 4} has length 5 and becomes {0.6, 0.8}.
TEST(Similarity, NormalizeLeavesUnscalableVectorsAlone) {
    EXPECT_EQ(normalize({}), Vector{});
    EXPECT_EQ(normalize({0, 0, 0}), (Vector{0, 0, 0}));
    EXPECT_EQ(normalize({1, inf}), (Vector{1, inf}));
    EXPECT_EQ(normalize({3, 4}), (Vector{0.6f, 0.8f}));
}

TEST(Similarity, UsableQueries) {
    EXPECT_FALSE(isUsable({}));
    EXPECT_FALSE(isUsable({0, 0}));
    EXPECT_FALSE(isUsable({1, notANumber}));
    EXPECT_FALSE(isUsable({-inf, 1}));
    // One non-zero component is enough, however small. Its square, 1e-40, is below the smallest
    // normal float, so the check must not lose it.
    EXPECT_TRUE(isUsable({0, 1e-20f}));
}

TEST(Similarity, CosineIsAClampedDotProduct) {
    // Vectors of different lengths score 0 instead of being compared over their common part.
    EXPECT_EQ(cosine({1, 0}, {1, 0, 0}), 0);
    EXPECT_EQ(cosine({}, {}), 0);
    const Vector unit = normalize({3, 4});
    // The clamp matters: 0.6f and 0.8f are both stored slightly high, so their squares sum to
    // about 1.00000005.
    EXPECT_EQ(cosine(unit, unit), 1.0);
    EXPECT_EQ(cosine(unit, {-0.6f, -0.8f}), -1.0);
    EXPECT_DOUBLE_EQ(cosine({1, 0}, {0.5f, 0.5f}), 0.5);
    EXPECT_TRUE(std::isnan(cosine({notANumber}, {1})));
}

TEST(Similarity, TopKOrdersBestFirstAndTiesByAscendingId) {
    const Vector query{1, 0};
    const std::vector<Candidate> candidates{
        {9, {0.5f, 0.5f}}, {4, {0.5f, 0.1f}}, {7, {1, 0}}, {2, {0.5f, 0.9f}}, {5, {1, 0, 0}}, {3, {0.2f, 0}},
    };
    // Ids 2, 4 and 9 all score 0.5 and so come in id order. Id 5 is dropped for its length, not
    // ranked with a score of 0.
    EXPECT_EQ(ids(topK(query, candidates, 10)), (std::vector<std::int64_t>{7, 2, 4, 9, 3}));
    EXPECT_EQ(ids(topK(query, candidates, 2)), (std::vector<std::int64_t>{7, 2}));
    // The fourth argument leaves out one id, such as the item being searched from. The fifth,
    // below, is an inclusive minimum, so scores of exactly 0.5 stay.
    EXPECT_EQ(ids(topK(query, candidates, 10, 7)), (std::vector<std::int64_t>{2, 4, 9, 3}));
    EXPECT_EQ(ids(topK(query, candidates, 10, std::nullopt, 0.5)), (std::vector<std::int64_t>{7, 2, 4, 9}));
    EXPECT_EQ(topK(query, candidates, 1).front(), (Neighbour{7, 1.0}));
}

TEST(Similarity, TopKRefusesUnusableQueries) {
    const std::vector<Candidate> candidates{{1, {1, 0}}};
    EXPECT_TRUE(topK({1, 0}, candidates, 0).empty());
    EXPECT_TRUE(topK({}, candidates, 5).empty());
    EXPECT_TRUE(topK({notANumber, 1}, candidates, 5).empty());
    EXPECT_TRUE(topK({0, 0}, candidates, 5).empty());
}

TEST(Similarity, TopKRanksCandidatesScoringNotANumberLast) {
    const std::vector<Candidate> candidates{
        {1, {notANumber, 0}}, {2, {0.1f, 0}}, {3, {notANumber, 1}}, {4, {0.9f, 0}}};
    // NaN compares false with everything, which would break the strict ordering a sort needs, so
    // it has to be placed explicitly. Ids 1 and 3 both score NaN and fall back to id order.
    EXPECT_EQ(ids(topK({1, 0}, candidates, 10)), (std::vector<std::int64_t>{4, 2, 1, 3}));
}

TEST(Similarity, StoredBytesAreLittleEndianBinary32) {
    EXPECT_EQ(vectorToBytes({1.0f, -2.0f}), QByteArray::fromHex("0000803f000000c0"));
    // The two spare bytes cannot form a float and are ignored.
    EXPECT_EQ(bytesToVector(QByteArray::fromHex("0000803f000000c0ffff")), (Vector{1.0f, -2.0f}));
    EXPECT_EQ(bytesToVector(QByteArray::fromHex("0000803f112233")).size(), 1u);
    EXPECT_TRUE(bytesToVector(QByteArray::fromHex("112233")).empty());
    // These bytes are a NaN with a payload bit set. The round trip must keep its bits, and bytes
    // are compared because NaN never equals itself.
    const QByteArray payload = QByteArray::fromHex("0100c07f");
    EXPECT_EQ(vectorToBytes(bytesToVector(payload)), payload);
}

TEST(Similarity, ScoreSpreadIsThePopulationSpread) {
    EXPECT_EQ(scoreSpread({}), (ScoreSpread{0, 0, 0}));
    // The fields are count, mean and deviation. Both scores lie 1 from the mean 2, and dividing by
    // the count gives 1; dividing by count minus one would give about 1.41.
    EXPECT_EQ(scoreSpread({1, 3}), (ScoreSpread{2, 2, 1}));
}

TEST(Similarity, StandingBands) {
    // With mean 0.5 and deviation 0.125, the bands start at exactly 3, 2 and 1 deviations above
    // the mean: 0.875, 0.75 and 0.625. These values are exact in binary, so the inclusive edges
    // are really tested. 0.6 is only 0.8 deviations up.
    const ScoreSpread spread{10, 0.5, 0.125};
    const std::pair<double, Standing> cases[] = {
        {0.97, Standing::nearDuplicate}, {0.875, Standing::farAbove}, {0.75, Standing::above},
        {0.625, Standing::aLittleAbove}, {0.6, Standing::typical},    {0.1, Standing::typical},
    };
    for (const auto& [score, expected] : cases)
        EXPECT_EQ(standing(score, spread), expected) << score;
    // Near duplicates are judged by the score alone, even with no spread. Otherwise 0.96 stays
    // typical when there are only two scores, though it lies 4.3 deviations up, or when equal
    // scores leave no spread to measure by.
    EXPECT_EQ(standing(0.97, ScoreSpread{}), Standing::nearDuplicate);
    EXPECT_EQ(standing(0.96, ScoreSpread{2, 0.1, 0.2}), Standing::typical);
    EXPECT_EQ(standing(0.96, scoreSpread({0.3, 0.3, 0.3})), Standing::typical);
}

TEST(Similarity, WordsTextsAndTightness) {
    EXPECT_EQ(describe(Standing::nearDuplicate), "nearly the same photograph");
    EXPECT_EQ(describe(Standing::typical), "no more alike than the rest");
    for (Standing s : {Standing::nearDuplicate, Standing::farAbove, Standing::above, Standing::aLittleAbove,
                       Standing::typical})
        EXPECT_EQ(standingFromString(toString(s)), s);
    EXPECT_EQ(toString(Standing::aLittleAbove), "a-little-above");
    EXPECT_EQ(standingFromString("near"), std::nullopt);
    EXPECT_EQ(tightnessFromString("standout"), Tightness::standout);
    EXPECT_EQ(tightnessFromString("loose"), std::nullopt);

    // Each tightness sets the lowest standing it lets through: closest stops at above, standout at
    // a-little-above, and all admits typical too.
    EXPECT_TRUE(passes(Standing::above, Tightness::closest));
    EXPECT_FALSE(passes(Standing::aLittleAbove, Tightness::closest));
    EXPECT_TRUE(passes(Standing::aLittleAbove, Tightness::standout));
    EXPECT_FALSE(passes(Standing::typical, Tightness::standout));
    EXPECT_TRUE(passes(Standing::typical, Tightness::all));
}
