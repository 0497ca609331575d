#pragma once

#include <QString>
#include <vector>

namespace tessarin {

class Catalog;
class Connection;
struct MetadataField;
enum class FieldType;

// The library's own record fields, in the library's order (by place, then by age), as form fields:
// an unknown stored type reads as text, choices only from a JSON array of texts.
std::vector<MetadataField> customFields(const Catalog& catalog);

// The types offered for a new custom field: text, number, date, select.
const std::vector<FieldType>& customTypes();

// Adds a field after the others and returns its key, "custom:" and a name made from the label; choices
// are kept for a select field only. Throws CustomFieldError for a blank label or one already taken
// (ignoring the case of A to Z).
QString addCustomField(const Catalog& catalog, const QString& label, FieldType type,
                       const std::vector<QString>& options);
// The same inside a write transaction the caller holds.
QString addCustomField(Connection& db, const QString& label, FieldType type,
                       const std::vector<QString>& options);
// Relabels the field; the key stays. Throws CustomFieldError::noName for a blank label.
void renameCustomField(const Catalog& catalog, const QString& key, const QString& to);
// Removes the field with its values; returns how many value rows went.
int removeCustomField(const Catalog& catalog, const QString& key);
// On how many objects the key holds a non-empty value.
int customFieldUse(const Catalog& catalog, const QString& key);

} // namespace tessarin
