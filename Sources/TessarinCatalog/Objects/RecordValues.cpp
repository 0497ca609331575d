/*
 * Reads and writes the catalogue's record values, vocabulary terms and a few facts about an
 * original. The setMetadata overloads all end in one writer that trims the value and then either
 * upserts or deletes its row, so the blank rule is the same for single and batch writes. Reads by
 * many ids pass the list as JSON. Picture properties come from the file itself when it is there,
 * otherwise from what the objects table stores.
 */
#include "TessarinCatalog/Objects/RecordValues.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/Objects/IdList.h"
#include "TessarinCatalog/Objects/ObjectLookups.h"
#include "TessarinCatalog/Objects/PictureFileProperties.h"

namespace tessarin {

namespace {

// The conflict clause needs a unique key on (object_id, field); it replaces the value in place, so
// a field holds at most one row per object.
const char* const upsertSql = "INSERT INTO metadata (object_id, field, value) VALUES (?, ?, ?) "
                              "ON CONFLICT (object_id, field) DO UPDATE SET value = excluded.value";
const char* const deleteSql = "DELETE FROM metadata WHERE object_id = ? AND field = ?";

// The write rule, with statements prepared once per batch.
struct RecordWriter {
    Statement upsert;
    Statement remove;

    // The statements belong to `db`, so a writer must not be kept beyond the use of that
    // connection.
    explicit RecordWriter(Connection& db)
        : upsert(db.prepare(QLatin1String(upsertSql))), remove(db.prepare(QLatin1String(deleteSql))) {}

    // "  oak " is stored as "oak", while "   " deletes the row. Deleting a field that has no row
    // changes nothing.
    void write(qint64 objectId, const QString& field, const QString& value) {
        const QString trimmed = value.trimmed();
        if (trimmed.isEmpty())
            remove.execute({objectId, field});
        else
            upsert.execute({objectId, field, trimmed});
    }
};

} // namespace

void setMetadata(const Catalog& catalog, const std::vector<MetadataEntry>& entries) {
    if (entries.empty())
        return;
    // One write call spans the whole loop, which is what makes the batch a unit. Entries apply in
    // order: when two name the same object and field, the last one decides, and a blank last one
    // removes the field.
    catalog.writer().write([&](Connection& db) {
        RecordWriter writer(db);
        for (const MetadataEntry& entry : entries)
            writer.write(entry.id, entry.field, entry.value);
    });
}

void setMetadata(const Catalog& catalog, qint64 objectId, const QString& field, const QString& value) {
    catalog.writer().write([&](Connection& db) { setMetadata(db, objectId, field, value); });
}

// Prepares both statements on each call, so for many values the batch overload is cheaper.
void setMetadata(Connection& db, qint64 objectId, const QString& field, const QString& value) {
    RecordWriter(db).write(objectId, field, value);
}

std::map<qint64, QString> metadataValue(const Catalog& catalog, const QString& field,
                                        const std::vector<qint64>& of) {
    std::map<qint64, QString> values;
    if (of.empty())
        return values;
    // Filling in every id first is what gives ids without a row their empty text; the query then
    // overwrites those it finds. Repeated ids share one entry.
    for (qint64 id : of)
        values[id] = QString();
    catalog.writer().read([&](Connection& db) {
        for (const Row& row :
             db.fetchAll(QStringLiteral("SELECT object_id, value FROM metadata WHERE field = ? "
                                        "AND object_id IN (SELECT value FROM json_each(?))"),
                         {field, idListJson(of)}))
            values[row[0].toInt()] = row[1].toText();
    });
    return values;
}

// Unlike metadataValue, a field without a row has no entry here.
std::map<QString, QString> metadataValues(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([&](Connection& db) {
        std::map<QString, QString> values;
        for (const Row& row :
             db.fetchAll(QStringLiteral(
                             "SELECT field, value FROM metadata WHERE object_id = ? AND value IS NOT NULL"),
                         {of}))
            values[row[0].toText()] = row[1].toText();
        return values;
    });
}

std::vector<QString> vocabTerms(const Catalog& catalog, const QString& vocab) {
    return catalog.writer().read([&](Connection& db) {
        std::vector<QString> terms;
        // The explicit collation overrides any the column declares: "Zinc" sorts before "apple".
        for (const SqlValue& term : db.fetchColumn(
                 QStringLiteral("SELECT term FROM vocab_terms WHERE vocab = ? ORDER BY term COLLATE BINARY"),
                 {vocab}))
            terms.push_back(term.toText());
        return terms;
    });
}

void addVocabTerm(const Catalog& catalog, const QString& vocab, const QString& term) {
    const QString trimmed = term.trimmed();
    if (trimmed.isEmpty())
        return;
    catalog.writer().write([&](Connection& db) {
        // OR IGNORE skips a row that would break a uniqueness constraint, so adding a term again
        // raises no error.
        db.execute(QStringLiteral("INSERT OR IGNORE INTO vocab_terms (vocab, term) VALUES (?, ?)"),
                   {vocab, trimmed});
    });
}

std::map<QString, QString> originalExif(const Catalog& catalog, qint64 of) {
    const std::optional<QString> path = originalPath(catalog, of);
    // Without a path the result is empty; the stored metadata is not consulted.
    if (!path)
        return {};
    // isFile() is false for a missing path and for a directory, and both lead to the stored
    // metadata.
    if (QFileInfo(*path).isFile())
        if (std::map<QString, QString> read = fullExif(*path); !read.empty())
            return read;
    const auto stored = catalog.writer().read([&](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT exif_json FROM objects WHERE id = ?"), {of}).optText();
    });
    return storedExif(stored);
}

// An absent result does not tell an unknown id from an object that has no ark yet.
std::optional<QString> ark(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([&](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT ark FROM objects WHERE id = ?"), {of}).optText();
    });
}

} // namespace tessarin
