#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;
class Connection;

// One record write of a batch.
struct MetadataEntry {
    qint64 id = 0;
    QString field;
    QString value;

    bool operator==(const MetadataEntry&) const = default;
};

// Record values: a value is stored trimmed, and a value blank after trimming removes the field.
// The batch is all or nothing; an empty batch opens no transaction.
void setMetadata(const Catalog& catalog, const std::vector<MetadataEntry>& entries);
void setMetadata(const Catalog& catalog, qint64 objectId, const QString& field, const QString& value);
// Inside a write transaction the caller already holds.
void setMetadata(Connection& db, qint64 objectId, const QString& field, const QString& value);

// One field for many objects: every id maps to its value, or to the empty text without one.
std::map<qint64, QString> metadataValue(const Catalog& catalog, const QString& field,
                                        const std::vector<qint64>& of);
// Every non-NULL value of the object, by field key.
std::map<QString, QString> metadataValues(const Catalog& catalog, qint64 of);

// The vocabulary's terms in code-point order (capitals first).
std::vector<QString> vocabTerms(const Catalog& catalog, const QString& vocab);
// Stored trimmed; a blank term or one already present changes nothing.
void addVocabTerm(const Catalog& catalog, const QString& vocab, const QString& term);

// The picture properties read from the original, else the camera metadata stored at import.
std::map<QString, QString> originalExif(const Catalog& catalog, qint64 of);
// The persistent identifier, absent until the web archive mints it.
std::optional<QString> ark(const Catalog& catalog, qint64 of);

} // namespace tessarin
