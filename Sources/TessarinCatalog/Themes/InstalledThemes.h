#pragma once

#include "TessarinCore/Metadata/MetadataSchemas.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

class QByteArray;

namespace tessarin {

class Catalog;
class Connection;
struct RecordTheme;

// The installed theme with the id; a bundled theme wins over a stored row of the same id.
std::optional<RecordTheme> theme(const Catalog& catalog, const QString& id);

// The library's default theme id, the archaeology theme's until one is set.
QString defaultThemeID(const Catalog& catalog);
QString defaultThemeID(Connection& db);
// The installed theme of the default id, else the archaeology theme.
RecordTheme defaultTheme(const Catalog& catalog);
bool hasDefaultTheme(const Catalog& catalog);
// Throws ThemeError::notInstalled for an id no installed theme has.
void setDefaultTheme(const Catalog& catalog, const QString& id);

// The object's own theme id as stored; none when it follows the default.
std::optional<QString> ownThemeID(const Catalog& catalog, qint64 of);
// Gives the objects a theme of their own, or with none makes them follow the default again. Throws
// ThemeError::notInstalled for an id no installed theme has; all objects or none change.
void setTheme(const Catalog& catalog, const std::optional<QString>& id, const std::vector<qint64>& objects);
// Every object row whose record follows the theme, objects in the trash and angle views included; for
// the default theme also those whose own theme is unset or not installed.
qint64 themeUse(const Catalog& catalog, const QString& id);
// Schema key to label over the object's theme, retired fields included; empty when anything fails.
std::map<QString, QString> themeLabels(const Catalog& catalog, qint64 of);

// Installs a schema file; a newer version of an installed theme must keep every value. Throws
// ThemeError, SchemaProblems. The changes are absent when no theme of the id was installed.
std::optional<MetadataSchemas::Changes> installTheme(const Catalog& catalog, const QByteArray& from);
// Installs the organisation's prescribed schema and takes over its collection-management choice (kept
// even when the install is then refused); becomes the default when the library has none.
std::optional<MetadataSchemas::Changes> installArchiveTheme(const Catalog& catalog, const QByteArray& schema,
                                                            const QString& organisationID,
                                                            qint64 archiveVersion);
// Refuses a theme that is not installed, bundled, the default or followed by any object.
void removeTheme(const Catalog& catalog, const QString& id);

} // namespace tessarin
