#pragma once

#include <QString>
#include <map>
#include <set>
#include <vector>

class QByteArray;

namespace tessarin {

struct SchemaFile;

// Reading, checking and comparing schema documents. Refusals throw SchemaProblems.
namespace MetadataSchemas {

// The twelve field type names a schema may use.
const std::set<QString>& types();
// The record keys of the core record, which a schema from outside may not use for its fields.
const std::set<QString>& reservedKeys();
// Old type name to the new type names that keep every recorded value.
const std::map<QString, std::set<QString>>& lossless();

// Decodes and checks a schema document. `trusted` lifts the rules on core record keys; every
// document from outside the program is read untrusted.
SchemaFile read(const QByteArray& data, bool trusted);

// Collects every problem of the schema and throws them together; returns when there is none.
void check(const SchemaFile& schema, bool trusted);

// What a new version of a schema changes, by field key.
struct Changes {
    std::vector<QString> added;
    std::vector<QString> renamed;
    std::vector<QString> moved;
    std::vector<QString> retired;
    std::vector<QString> restored;

    bool isEmpty() const;
    // One line for the user, such as "1 new field, 1 renamed", or "no changes".
    QString summary() const;
    bool operator==(const Changes&) const = default;
};

// Compares two versions of one schema; throws SchemaProblems with every edit that would lose
// recorded values.
Changes changes(const SchemaFile& from, const SchemaFile& to);

// Whether version `a` is later than version `b`, comparing dot-separated numbers.
bool isNewer(const QString& a, const QString& b);

} // namespace MetadataSchemas
} // namespace tessarin
