/*
 * Scores feature vectors against each other and sorts a score into a class by how far it stands
 * out from its peers. The scores are plain dot products, so callers must bring vectors to unit
 * length with normalize before topK or cosine for them to mean cosines. One score and the spread
 * that scoreSpread computes go into standing, and passes then decides whether a view keeps the
 * result. The byte functions are a separate pair that must stay exact inverses of each other. No
 * state is kept between calls.
 */
#include "TessarinCore/Similarity/Similarity.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tessarin::Similarity {

namespace {

// Summing in double keeps the squares of finite floats from overflowing: the largest float squared
// is about 1e77. NaN or infinity in an element carries through to the sum, where normalize catches
// it.
double sumOfSquares(const Vector& vector) {
    double sum = 0;
    for (float element : vector)
        sum += double(element) * double(element);
    return sum;
}

// Indexes b by a's length, so callers must compare the sizes first; cosine and topK both do.
double dot(const Vector& a, const Vector& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += double(a[i]) * double(b[i]);
    return sum;
}

// Rounding can push the product of two unit vectors slightly past 1. NaN fails both comparisons
// and comes back unchanged, which the sort in topK allows for.
double clampScore(double score) {
    if (score > 1)
        return 1;
    if (score < -1)
        return -1;
    return score;
}

} // namespace

QString toString(Standing standing) {
    switch (standing) {
    case Standing::nearDuplicate:
        return QStringLiteral("near-duplicate");
    case Standing::farAbove:
        return QStringLiteral("far-above");
    case Standing::above:
        return QStringLiteral("above");
    case Standing::aLittleAbove:
        return QStringLiteral("a-little-above");
    case Standing::typical:
        return QStringLiteral("typical");
    }
    return {};
}

// Compares with the output of toString, so each word is spelled in one place; the match is exact,
// including case. A new Standing must join this list too, or its text will not read back.
std::optional<Standing> standingFromString(const QString& text) {
    for (Standing standing : {Standing::nearDuplicate, Standing::farAbove, Standing::above,
                              Standing::aLittleAbove, Standing::typical})
        if (toString(standing) == text)
            return standing;
    return std::nullopt;
}

QString toString(Tightness tightness) {
    switch (tightness) {
    case Tightness::closest:
        return QStringLiteral("closest");
    case Tightness::standout:
        return QStringLiteral("standout");
    case Tightness::all:
        return QStringLiteral("all");
    }
    return {};
}

std::optional<Tightness> tightnessFromString(const QString& text) {
    for (Tightness tightness : {Tightness::closest, Tightness::standout, Tightness::all})
        if (toString(tightness) == text)
            return tightness;
    return std::nullopt;
}

Vector normalize(const Vector& vector) {
    const double norm = std::sqrt(sumOfSquares(vector));
    // Dividing by such a length would fill the result with NaN or zeros, so a caller can get back
    // a vector that is not of unit length.
    if (norm == 0 || !std::isfinite(norm))
        return vector;
    Vector out(vector.size());
    for (size_t i = 0; i < vector.size(); ++i)
        out[i] = float(double(vector[i]) / norm);
    return out;
}

bool isUsable(const Vector& vector) {
    if (vector.empty())
        return false;
    for (float element : vector)
        if (!std::isfinite(element))
            return false;
    // Even the smallest float squared stays above zero in double, so only an all-zero vector fails
    // here.
    return sumOfSquares(vector) > 0;
}

double cosine(const Vector& a, const Vector& b) {
    if (a.size() != b.size() || a.empty())
        return 0;
    return clampScore(dot(a, b));
}

std::vector<Neighbour> topK(const Vector& query, const std::vector<Candidate>& candidates, int k,
                            std::optional<std::int64_t> self, std::optional<double> minScore) {
    if (k <= 0 || !isUsable(query))
        return {};
    std::vector<Neighbour> kept;
    for (const Candidate& candidate : candidates) {
        if (self && *self == candidate.id)
            continue;
        if (candidate.vector.size() != query.size())
            continue;
        const double score = clampScore(dot(query, candidate.vector));
        if (minScore && score < *minScore)
            continue;
        kept.push_back({candidate.id, score});
    }
    // A candidate vector holding NaN scores NaN: it ranks last, so that the order stays total.
    std::stable_sort(kept.begin(), kept.end(), [](const Neighbour& a, const Neighbour& b) {
        const bool aNumber = !std::isnan(a.score);
        const bool bNumber = !std::isnan(b.score);
        if (aNumber != bNumber)
            return aNumber;
        // Two NaN scores skip this test and are ordered by id, just as equal scores are.
        if (aNumber && a.score != b.score)
            return a.score > b.score;
        return a.id < b.id;
    });
    // The cut comes after the sort, since any candidate may turn out to be among the best.
    if (kept.size() > size_t(k))
        kept.resize(size_t(k));
    return kept;
}

QByteArray vectorToBytes(const Vector& vector) {
    QByteArray bytes(qsizetype(vector.size() * 4), Qt::Uninitialized);
    for (size_t i = 0; i < vector.size(); ++i) {
        std::uint32_t bits;
        // Copying the bits and shifting them out gives the same bytes on any host: 1.0f is
        // 0x3F800000 and is stored as 00 00 80 3F.
        std::memcpy(&bits, &vector[i], 4);
        for (int b = 0; b < 4; ++b)
            bytes[qsizetype(i * 4 + b)] = char((bits >> (8 * b)) & 0xff);
    }
    return bytes;
}

Vector bytesToVector(const QByteArray& bytes) {
    const size_t count = size_t(bytes.size()) / 4;
    Vector vector(count);
    for (size_t i = 0; i < count; ++i) {
        std::uint32_t bits = 0;
        // The cast through uint8_t matters where char is signed: 0x80 would otherwise widen to
        // 0xFFFFFF80 and overwrite the higher bytes.
        for (int b = 0; b < 4; ++b)
            bits |= std::uint32_t(std::uint8_t(bytes[qsizetype(i * 4 + b)])) << (8 * b);
        std::memcpy(&vector[i], &bits, 4);
    }
    return vector;
}

ScoreSpread scoreSpread(const std::vector<double>& scores) {
    if (scores.empty())
        return {};
    const double n = double(scores.size());
    double sum = 0;
    for (double score : scores)
        sum += score;
    const double mean = sum / n;
    double squares = 0;
    for (double score : scores)
        squares += (score - mean) * (score - mean);
    // Divides by n, not n - 1. Scores 0.2, 0.4 and 0.6 have mean 0.4, squares adding up to 0.08,
    // and sd of about 0.163.
    return {int(scores.size()), mean, std::sqrt(squares / n)};
}

Standing standing(double score, const ScoreSpread& spread) {
    // Tested before the spread, so a near-duplicate is recognised even when it is the only score.
    if (score >= nearDuplicate)
        return Standing::nearDuplicate;
    // With fewer than three scores, or scores that hardly differ, the distance from the mean says
    // nothing. The negated comparison also sends a NaN sd here.
    if (!(spread.sd > 0.000001) || spread.n < 3)
        return Standing::typical;
    // With mean 0.2 and sd 0.1, a score of 0.45 gives z = 2.5 and is above, while 0.35 gives 1.5
    // and is a little above.
    const double z = (score - spread.mean) / spread.sd;
    if (z >= sigmaFar)
        return Standing::farAbove;
    if (z >= sigmaClear)
        return Standing::above;
    if (z >= sigmaSlight)
        return Standing::aLittleAbove;
    return Standing::typical;
}

QString describe(Standing standing) {
    switch (standing) {
    case Standing::nearDuplicate:
        return QStringLiteral("nearly the same photograph");
    case Standing::farAbove:
        return QStringLiteral("far more alike than the rest");
    case Standing::above:
        return QStringLiteral("clearly more alike than the rest");
    case Standing::aLittleAbove:
        return QStringLiteral("a little more alike than most");
    case Standing::typical:
        return QStringLiteral("no more alike than the rest");
    }
    return {};
}

// The settings nest: closest keeps a subset of standout, which keeps a subset of all. Only
// aLittleAbove separates closest from standout.
bool passes(Standing standing, Tightness tightness) {
    switch (tightness) {
    case Tightness::all:
        return true;
    case Tightness::standout:
        return standing != Standing::typical;
    case Tightness::closest:
        return standing == Standing::nearDuplicate || standing == Standing::farAbove ||
               standing == Standing::above;
    }
    return false;
}

} // namespace tessarin::Similarity
