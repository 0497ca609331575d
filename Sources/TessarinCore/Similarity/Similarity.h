#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Likeness arithmetic over picture feature vectors: unit length, scores, nearest neighbours, the
// stored byte layout, and where one score stands among all the scores of its query.
namespace tessarin::Similarity {

using Vector = std::vector<float>;

constexpr double nearDuplicate = 0.97; // at or above: a near-duplicate, whatever the spread
constexpr double sigmaFar = 3;
constexpr double sigmaClear = 2;
constexpr double sigmaSlight = 1;

struct Candidate {
    std::int64_t id = 0;
    Vector vector;
};

struct Neighbour {
    std::int64_t id = 0;
    double score = 0;

    bool operator==(const Neighbour&) const = default;
};

struct ScoreSpread {
    int n = 0;
    double mean = 0;
    double sd = 0; // population standard deviation

    bool operator==(const ScoreSpread&) const = default;
};

// How many objects of a library have comparable prints; filled by the appearance store.
struct SimilarityStatus {
    bool available = false;
    int objects = 0;
    int described = 0;
    int incomparable = 0;

    bool operator==(const SimilarityStatus&) const = default;
};

enum class Standing { nearDuplicate, farAbove, above, aLittleAbove, typical };
enum class Tightness { closest, standout, all };

QString toString(Standing standing);
std::optional<Standing> standingFromString(const QString& text);
QString toString(Tightness tightness);
std::optional<Tightness> tightnessFromString(const QString& text);

// Scaled to unit length; unchanged when its length is zero, infinite or not a number.
Vector normalize(const Vector& vector);
// Not empty, every element finite, and not all zero.
bool isUsable(const Vector& vector);
// The dot product of two unit vectors clamped to [-1, 1]; 0 when the lengths differ or are zero.
double cosine(const Vector& a, const Vector& b);
// The best-scoring candidates, best first, equal scores by ascending id; at most k. Leaves out the
// candidate `self`, candidates of another length, and scores below `minScore`.
std::vector<Neighbour> topK(const Vector& query, const std::vector<Candidate>& candidates, int k,
                            std::optional<std::int64_t> self = std::nullopt,
                            std::optional<double> minScore = std::nullopt);

// Little-endian IEEE 754 binary32, four bytes an element, no header.
QByteArray vectorToBytes(const Vector& vector);
// Trailing bytes short of a whole element are ignored.
Vector bytesToVector(const QByteArray& bytes);

ScoreSpread scoreSpread(const std::vector<double>& scores);
Standing standing(double score, const ScoreSpread& spread);
// The words shown for a standing ("nearly the same photograph"…).
QString describe(Standing standing);
// Whether a view of that tightness keeps a score of that standing.
bool passes(Standing standing, Tightness tightness);

} // namespace tessarin::Similarity
