#pragma once

#include "TessarinCore/Metadata/SchemaFile.h"

#include <QJsonObject>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

class TessarinLibrary;

// The crosswalk from the library's record to the web archive's: the object's fields under the
// archive's keys, its internal fields, collection, fragment group, colours and, for a record theme
// that came from the archive, the theme's fields. All read the catalogue afresh and throw its errors.
QJsonObject archivePayload(const TessarinLibrary& library, qint64 objectId);
// The "object" map of the 44 fixed record fields; empty when no export record can be built.
QJsonObject archiveFields(const TessarinLibrary& library, qint64 objectId);
std::map<QString, QString> archiveInternalFields(const TessarinLibrary& library, qint64 objectId);
// The name of the object's collection with the lowest id.
std::optional<QString> archiveCollectionName(const TessarinLibrary& library, qint64 of);
// "<created_at>#<id>" of the object's fragment group.
std::optional<QString> archiveFragmentGroup(const TessarinLibrary& library, qint64 of);
// A schema field's trimmed text typed as the archive takes it: a list for a multiple field, a number
// for a number field that reads, true/false for "Yes"/"No" of a bool field, else the text.
QJsonValue archiveValue(const SchemaFile::Field& field, const QString& text);
// "<label>: <value>" for each coded value the stored archive vocabularies do not know.
std::vector<QString> archiveUnknownTerms(const TessarinLibrary& library, qint64 objectId);

} // namespace tessarin
