#pragma once

#include <QString>
#include <vector>

namespace tessarin {

class Catalog;

// What an import of metadata files did, for the notice shown afterwards.
struct MetadataImportReport {
    int files = 0;
    int records = 0;
    int matched = 0;
    int filled = 0;
    // One entry per value not taken because the field already said something else.
    std::vector<QString> kept;
    // The names of the records that found no object.
    std::vector<QString> unmatched;
    // One entry per value that failed its field's check.
    std::vector<QString> refused;
    // Column names that became (or found) custom fields, each once.
    std::vector<QString> newFields;
    // Column names of derived facts left out, each once; not part of the summary.
    std::vector<QString> skipped;
    // One entry per file that could not be read.
    std::vector<QString> problems;
    // "file name: encoding" per file read.
    std::vector<QString> encodings;

    // The report in words, as one notice.
    QString summary() const;
    bool operator==(const MetadataImportReport&) const = default;
};

// Fills empty record fields of the catalogue's live objects from CSV, JSON-LD and Dublin Core files:
// never creates objects, never overwrites or removes a value; a column that maps to no record key
// becomes a custom field. An unreadable file is a problem of the report. The values and the new custom
// fields are written in one transaction at the end, so a storage error leaves the catalogue as it was.
MetadataImportReport importMetadata(const Catalog& catalog, const std::vector<QString>& from);

} // namespace tessarin
