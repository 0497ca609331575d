#pragma once

#include "TessarinCatalog/Collections/FieldMaps.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace tessarin {

class Catalog;

// Metadata presets as small JSON files that travel between libraries.
namespace PresetFile {

inline const QString kind = QStringLiteral("tessarin-metadata-preset");
inline const QString fileExtension = QStringLiteral("tessarin-preset.json");

// The file's text: members and field keys sorted, one member a line, one closing line break.
QString text(const QString& name, const FieldMap& fields);
// The trimmed name and clean fields; none for text that is no preset file (not JSON, not an object,
// another kind, a blank name). Unknown members and the version are ignored.
std::optional<std::pair<QString, FieldMap>> read(const QString& text);

} // namespace PresetFile

// What is wrong with the values before they are stamped, at most one text per field in key order.
// Values from a file may not set the store's own fields. Throws SqliteError.
std::vector<QString> presetProblems(const Catalog& catalog, const FieldMap& fields, bool fromFile);

} // namespace tessarin
