#pragma once

#include "TessarinCore/Similarity/Similarity.h"

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;

// The producer name stored with every feature print.
extern const QString featureModel;

struct StoredEmbedding {
    int revision = 0;
    int dims = 0;
    Similarity::Vector vector;
    std::optional<QString> sourcePath;
    std::optional<double> sourceMtime; // milliseconds since 1970

    bool operator==(const StoredEmbedding&) const = default;
};

struct SimilarResult {
    enum class Reason { notDescribed, nothingToCompare };

    std::vector<Similarity::Neighbour> neighbours;
    int compared = 0; // how many other objects the print was compared with
    std::optional<Reason> reason;

    bool operator==(const SimilarResult&) const = default;
};

QString toString(SimilarResult::Reason reason);
std::optional<SimilarResult::Reason> reasonFromString(const QString& text);

// Every function throws SqliteError when the catalogue cannot be read or written.
std::optional<StoredEmbedding> storedEmbedding(const Catalog& catalog, qint64 of);
// Inserts the object's print, or replaces it (and its time stamp) when it has one.
void storeEmbedding(const Catalog& catalog, qint64 objectId, int revision, const Similarity::Vector& vector,
                    const std::optional<QString>& sourcePath, std::optional<double> sourceMtime);
// The prints of live objects made by that revision with exactly `dims` elements.
std::vector<Similarity::Candidate> comparableCandidates(const Catalog& catalog, int revision, int dims);
// The live objects whose prints are most like the object's, best first.
SimilarResult findSimilar(const Catalog& catalog, qint64 objectId, int limit,
                          std::optional<double> minScore = std::nullopt);
// The live objects, and how many of them have prints comparable with each other.
Similarity::SimilarityStatus similarityStatus(const Catalog& catalog);
// The live objects, newest first.
std::vector<qint64> describableObjects(const Catalog& catalog);

} // namespace tessarin
