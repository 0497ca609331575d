#pragma once

#include <QString>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace tessarin {

class Catalog;
struct ImportedRecord;

// How the metadata import finds the object a record describes and the record key a column fills.
namespace ImportMatching {

// Lower case, diacritics folded away, only letters and numbers kept: "Inventory number" and
// "inventory_number" both give "inventorynumber". Column names are compared in this form.
QString norm(const QString& text);

// Columns that only identify an object and are never written as values (normalised).
const std::set<QString>& identityColumns();
// Columns of the program's own exports that hold derived facts and are never imported (normalised).
const std::set<QString>& skippedColumns();
// Other names of record keys, in English and Swedish (normalised name → record key).
const std::map<QString, QString>& aliases();
// The names that name an unmatched record in the report, in the order tried.
const std::vector<QString>& identityNames();

// The live objects' identities, read once per import: stored texts as they are, no folding.
struct IdentityLookup {
    std::map<QString, qint64> uids;
    std::map<QString, qint64> arks;
    std::map<QString, std::vector<qint64>> inventoryNumbers;
    std::map<QString, std::vector<qint64>> filenames;
    std::map<qint64, QString> filenameByObject;
    std::map<qint64, std::optional<QString>> themeByObject;

    static IdentityLookup read(const Catalog& catalog);
};

struct Match {
    qint64 objectID = 0;
    // What names the record in the report: its inventory number, else the value that matched.
    QString label;
    bool operator==(const Match&) const = default;
};

// By uid or ARK (uid and identifier columns), else by a unique inventory number (inventory and
// identifier columns), else by a unique file name.
std::optional<Match> object(const ImportedRecord& record, const IdentityLookup& lookup);
// The first non-empty identity value as written, or a sentence saying the record has none.
QString identity(const ImportedRecord& record);

// Column names to record keys, from the custom fields, the built-in fields, every installed theme,
// the archive's keys, older CSV names and the aliases; the first source of a name wins.
struct FieldNames {
    // Lower-cased name → key.
    std::map<QString, QString> exact;
    // Normalised name or label → key.
    std::map<QString, QString> loose;

    // The column name lower-cased and trimmed of spaces and tabs, else its normalised form.
    std::optional<QString> key(const QString& column) const;
};

FieldNames fieldNames(const Catalog& catalog);

// The key of a custom field (key → label) whose label reads like the column.
std::optional<QString> existingCustomKey(const QString& column, const std::map<QString, QString>& existing);
// The custom field whose label reads like the column, else a new text field labelled with it.
// Throws what adding a custom field throws.
QString customKey(const Catalog& catalog, const QString& column, const std::map<QString, QString>& existing);

} // namespace ImportMatching
} // namespace tessarin
