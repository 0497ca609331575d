/*
 * Stores one feature print per object and model, and finds the objects whose prints are most
 * alike. findSimilar loads the object's own print first, because its revision and dims decide
 * which other prints may be compared with it. An object counts as live when it is neither deleted
 * nor a view of another; the queries here repeat that condition, and the counts agree with the
 * candidates only while it stays the same in each.
 */
#include "TessarinCatalog/Pictures/Embeddings.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"

namespace tessarin {

// Together with object_id this is the key of a stored print. Under another value, storedEmbedding
// and comparableCandidates would no longer find the prints already saved.
const QString featureModel = QStringLiteral("vision");

QString toString(SimilarResult::Reason reason) {
    return reason == SimilarResult::Reason::notDescribed ? QStringLiteral("not-described")
                                                         : QStringLiteral("nothing-to-compare");
}

// The texts must match those of toString, so that a reason survives being written out and read
// back. Any other text gives none.
std::optional<SimilarResult::Reason> reasonFromString(const QString& text) {
    if (text == QLatin1String("not-described"))
        return SimilarResult::Reason::notDescribed;
    if (text == QLatin1String("nothing-to-compare"))
        return SimilarResult::Reason::nothingToCompare;
    return std::nullopt;
}

std::optional<StoredEmbedding> storedEmbedding(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([&](Connection& db) -> std::optional<StoredEmbedding> {
        const std::optional<Row> row = db.fetchOne(
            QStringLiteral("SELECT revision, dims, vector, source_path, source_mtime FROM embeddings "
                           "WHERE object_id = ? AND model = ?"),
            {of, featureModel});
        if (!row)
            return std::nullopt;
        // dims comes from its own column and is not checked against the length of the decoded
        // vector here; comparableCandidates makes that check for the prints it returns.
        return StoredEmbedding{int((*row)[0].toInt()), int((*row)[1].toInt()),
                               Similarity::bytesToVector((*row)[2].toBlob()), (*row)[3].optText(),
                               (*row)[4].optDouble()};
    });
}

void storeEmbedding(const Catalog& catalog, qint64 objectId, int revision, const Similarity::Vector& vector,
                    const std::optional<QString>& sourcePath, std::optional<double> sourceMtime) {
    catalog.writer().write([&](Connection& db) {
        // dims is taken from the vector itself, so the two agree when stored. The update sets
        // created_at by hand because a conflict keeps the old row, whose time would otherwise
        // stay. A missing source path or time also replaces an earlier one.
        db.execute(
            QStringLiteral(
                "INSERT INTO embeddings (object_id, model, revision, dims, vector, source_path, "
                "source_mtime) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT(object_id, model) DO UPDATE SET "
                "revision = excluded.revision, dims = excluded.dims, vector = excluded.vector, "
                "source_path = excluded.source_path, source_mtime = excluded.source_mtime, "
                "created_at = datetime('now')"),
            {objectId, featureModel, revision, int(vector.size()), Similarity::vectorToBytes(vector),
             sourcePath, sourceMtime});
    });
}

std::vector<Similarity::Candidate> comparableCandidates(const Catalog& catalog, int revision, int dims) {
    return catalog.writer().read([&](Connection& db) {
        std::vector<Similarity::Candidate> candidates;
        for (const Row& row : db.fetchAll(
                 QStringLiteral("SELECT e.object_id, e.vector FROM embeddings e JOIN objects o ON o.id = "
                                "e.object_id WHERE e.model = ? AND e.revision = ? AND e.dims = ? "
                                "AND o.deleted_at IS NULL AND o.view_of IS NULL"),
                 {featureModel, revision, dims})) {
            Similarity::Vector vector = Similarity::bytesToVector(row[1].toBlob());
            // A blob that decodes to another length than its dims column states is left out, so
            // every candidate has exactly dims elements.
            if (int(vector.size()) == dims)
                candidates.push_back({row[0].toInt(), std::move(vector)});
        }
        return candidates;
    });
}

SimilarResult findSimilar(const Catalog& catalog, qint64 objectId, int limit,
                          std::optional<double> minScore) {
    const std::optional<StoredEmbedding> print = storedEmbedding(catalog, objectId);
    if (!print)
        return {{}, 0, SimilarResult::Reason::notDescribed};
    const std::vector<Similarity::Candidate> candidates =
        comparableCandidates(catalog, print->revision, print->dims);
    // A live object's own print is normally among the candidates, so a single candidate means
    // there is nothing else to compare with. For the same reason one is taken off below: 10
    // candidates give 9 compared.
    if (candidates.size() < 2)
        return {{}, int(candidates.size()), SimilarResult::Reason::nothingToCompare};
    return {Similarity::topK(print->vector, candidates, limit, objectId, minScore),
            int(candidates.size()) - 1, std::nullopt};
}

Similarity::SimilarityStatus similarityStatus(const Catalog& catalog) {
    return catalog.writer().read([&](Connection& db) {
        Similarity::SimilarityStatus status;
        status.available = true;
        status.objects = int(
            db.fetchValue(
                  QStringLiteral("SELECT count(*) FROM objects WHERE deleted_at IS NULL AND view_of IS NULL"))
                .toInt());
        // Prints can be compared only within one model, revision and dims, so each such group is
        // counted, largest first.
        const std::vector<SqlValue> groups = db.fetchColumn(
            QStringLiteral("SELECT count(*) AS n FROM embeddings e JOIN objects o ON o.id = e.object_id "
                           "WHERE o.deleted_at IS NULL AND o.view_of IS NULL "
                           "GROUP BY e.model, e.revision, e.dims ORDER BY n DESC"));
        // The largest group counts as described and the rest as incomparable: groups of 40, 5 and
        // 2 give 40 and 7. Without any prints both keep their starting values.
        for (size_t i = 0; i < groups.size(); ++i)
            (i == 0 ? status.described : status.incomparable) += int(groups[i].toInt());
        return status;
    });
}

// Objects that already have a print are listed too; whether a print is present or out of date is
// for the caller to find out.
std::vector<qint64> describableObjects(const Catalog& catalog) {
    return catalog.writer().read([&](Connection& db) {
        std::vector<qint64> ids;
        for (const SqlValue& id :
             db.fetchColumn(QStringLiteral("SELECT id FROM objects WHERE deleted_at IS NULL AND view_of IS "
                                           "NULL ORDER BY created_at DESC")))
            ids.push_back(id.toInt());
        return ids;
    });
}

} // namespace tessarin
