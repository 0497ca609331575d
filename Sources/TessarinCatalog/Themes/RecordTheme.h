#pragma once

#include "TessarinCore/Metadata/SchemaFile.h"

#include <QString>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace tessarin {

class Catalog;
class Connection;

// The record form an object follows: a schema file and where it came from.
struct RecordTheme {
    enum class Source { bundled, file, archive };

    SchemaFile file;
    Source source = Source::bundled;
    // Only for a theme the organisation's web archive prescribed.
    std::optional<QString> organisationID;
    std::optional<qint64> archiveVersion;
    // "yyyy-MM-dd HH:mm:ss" UTC, as the catalogue stamps it.
    std::optional<QString> fetchedAt;

    const QString& id() const { return file.id; }
    const QString& version() const { return file.version; }
    const QString& name() const { return file.name; }
    // Only a schema whose archive part says so may be pushed to the web archive.
    bool pushable() const;

    // The built-in archaeological record, the fallback of every library.
    static const RecordTheme& archaeology();
    static const RecordTheme& dublinCore();
    // Archaeology, then Dublin Core.
    static const std::vector<RecordTheme>& bundled();

    // The organisation and the fetch time take no part: they say where a theme came from, not what it is.
    bool operator==(const RecordTheme& other) const {
        return file == other.file && source == other.source && archiveVersion == other.archiveVersion;
    }
};

QString toString(RecordTheme::Source source);
std::optional<RecordTheme::Source> recordThemeSourceFromString(const QString& raw);

// The bundled themes, then the stored ones by name regardless of case; a stored theme that no
// longer reads, or whose source is unknown, is left out.
std::vector<RecordTheme> installedThemes(const Catalog& catalog);
std::vector<RecordTheme> installedThemes(Connection& db);
// The object's own installed theme, else the library's default theme, else the archaeology theme.
RecordTheme theme(const Catalog& catalog, qint64 of);

// The record keys that belong to the record itself and never become theme fields.
const std::set<QString>& recordsOwnKeys();

namespace ArchiveKeys {
// The web archive's field keys to the library's record keys.
const std::map<QString, QString>& local();
// The keys that are columns of the web archive's object record.
const std::set<QString>& columns();
} // namespace ArchiveKeys

} // namespace tessarin
