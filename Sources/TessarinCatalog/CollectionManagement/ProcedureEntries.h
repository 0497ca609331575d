#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;
struct ProcedureEntry;

// An entry's stored field values: texts by field key, and places (one name per storage level).
struct EntryFields {
    std::map<QString, QString> values;
    std::map<QString, std::vector<QString>> places;
};

// The fields format of procedure_entries.fields_json; unreadable text gives empty maps.
EntryFields decodeFields(const std::optional<QString>& json);

// The object's entries (of one procedure when given), oldest day first, then in the order added,
// each with the number of objects it covers.
std::vector<ProcedureEntry> procedureEntries(const Catalog& catalog, qint64 of,
                                             const std::optional<QString>& procedure = std::nullopt);

// The day the object's embargo ends, as stored; none without an embargo.
std::optional<QString> embargo(const Catalog& catalog, qint64 of);

} // namespace tessarin
