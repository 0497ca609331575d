#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;
struct CollectionStatus;
struct Procedure;
struct ProcedureEntry;

// An entry's stored field values: texts by field key, and places (one name per storage level).
struct EntryFields {
    std::map<QString, QString> values;
    std::map<QString, std::vector<QString>> places;
};

// The fields format of procedure_entries.fields_json; unreadable text gives empty maps.
EntryFields decodeFields(const std::optional<QString>& json);
// Compact JSON with both members always present and keys in order: {"places":{…},"values":{…}}.
QString fieldsJSON(const EntryFields& fields);

// What the procedure's fields accept of the given values and places, trimmed; unknown keys are
// dropped. Throws ProcedureError for the first field, in form order, that refuses its value.
EntryFields checked(const Procedure& procedure, const EntryFields& given);

// Records a procedure for the objects (distinct, ascending) and returns the new entry's id. The day
// is the procedure's date field when filled, else `today`. For a procedure an object is in only once
// at a time, the objects leave their earlier entries of it. Throws ProcedureError before writing.
qint64 addProcedureEntry(const Catalog& catalog, const QString& procedure, const std::vector<qint64>& objects,
                         const EntryFields& fields, const QString& today);
// Replaces an entry's fields (and its day, when the date field is filled); the objects stay.
// Returns the objects the entry covers (ascending), whose records the change reaches.
std::vector<qint64> updateProcedureEntry(const Catalog& catalog, qint64 entry, const EntryFields& fields);
// Without an object the entry goes; with one only that object leaves it, and the entry goes when it
// covers nothing any more.
void removeProcedureEntry(const Catalog& catalog, qint64 entry,
                          std::optional<qint64> forObject = std::nullopt);
// Where the object is, its loans and condition, as its entries add up.
CollectionStatus collectionStatus(const Catalog& catalog, qint64 of);

// The object's entries (of one procedure when given), oldest day first, then in the order added,
// each with the number of objects it covers.
std::vector<ProcedureEntry> procedureEntries(const Catalog& catalog, qint64 of,
                                             const std::optional<QString>& procedure = std::nullopt);

// The day the object's embargo ends, as stored; none without an embargo.
std::optional<QString> embargo(const Catalog& catalog, qint64 of);

} // namespace tessarin
