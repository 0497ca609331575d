#pragma once

#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinCore/Metadata/SchemaFile.h"

#include <QString>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace tessarin {

class Catalog;
struct RecordTheme;

// One section of an object's record form.
struct FormSection {
    QString title;
    std::vector<MetadataField> fields;
    bool operator==(const FormSection&) const = default;
};

namespace RecordForm {

// The record key a schema field's value is stored under: its own `store`, else for a theme from the
// web archive the local key of an archive key, else the field key.
QString storageKey(const RecordTheme& theme, const SchemaFile::Field& field);
// One schema field as a form field, its type and choices taken from the built-in field of the same
// key when the schema's type agrees with it; pairings only with live keys.
MetadataField recordField(const RecordTheme& theme, const SchemaFile::Field& field,
                          const std::set<QString>& live);
// The form: each schema section with its live fields, sections without any left out; an archive
// theme gets a last "Core record" section for the core keys it lacks.
std::vector<FormSection> sections(const RecordTheme& theme);
// The fields of the sections, in order.
std::vector<MetadataField> fields(const RecordTheme& theme);
// The first schema field, retired ones included, stored under the key.
std::optional<SchemaFile::Field> schemaField(const RecordTheme& theme, const QString& stored);
// The retired schema fields as form fields, in schema order.
std::vector<MetadataField> retiredFields(const RecordTheme& theme);
// Storage key to label over every schema field, retired ones included; a later field wins a shared key.
std::map<QString, QString> labels(const RecordTheme& theme);

} // namespace RecordForm

namespace ArchiveKeys {
// The core record's keys that an archive theme's form adds when the theme lacks them.
const std::vector<QString>& coreFields();
} // namespace ArchiveKeys

} // namespace tessarin
