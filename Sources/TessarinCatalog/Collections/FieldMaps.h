#pragma once

#include <QJsonObject>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;

// Field key → value text, clean: no empty key, every value trimmed and not blank. Collection
// metadata and metadata presets share it.
using FieldMap = std::map<QString, QString>;

namespace FieldMaps {

// Drops empty keys, non-text and blank values; trims the rest. Keys are not trimmed.
FieldMap cleanFields(const QJsonObject& map);
// Any JSON object in any layout, cleaned; absent, unreadable or non-object text gives an empty map.
FieldMap readFields(const std::optional<QString>& json);
// Compact JSON with sorted keys.
QString fieldsJSON(const FieldMap& fields);
// The map cleaned as if it came from JSON.
FieldMap cleaned(const FieldMap& fields);

} // namespace FieldMaps

// The fields the collection metadata form shows.
namespace CollectionMeta {

struct Field {
    QString key;
    QString label;
    bool multiline = false;
    bool operator==(const Field&) const = default;
};

const std::vector<Field>& fields();

} // namespace CollectionMeta

// The collection's own metadata; empty for no row, no value or stored text that does not read.
FieldMap folderMeta(const Catalog& catalog, qint64 folderId);
// Replaces the whole stored value with the cleaned map; an empty map stores none.
void saveFolderMeta(const Catalog& catalog, qint64 folderId, const FieldMap& fields);

} // namespace tessarin
