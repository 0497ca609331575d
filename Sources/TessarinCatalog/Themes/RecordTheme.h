#pragma once

#include "TessarinCore/Metadata/SchemaFile.h"

#include <QString>
#include <map>
#include <set>
#include <vector>

namespace tessarin {

class Catalog;

// The record form an object follows: a schema file and where it came from.
struct RecordTheme {
    enum class Source { bundled, file, archive };

    SchemaFile file;
    Source source = Source::bundled;

    // The built-in archaeological record, the fallback of every library.
    static RecordTheme archaeology();
};

// The bundled themes, then those installed from files or the web archive in the order installed; a
// stored theme that no longer reads is left out.
std::vector<RecordTheme> installedThemes(const Catalog& catalog);
// The object's own installed theme, else the library's default theme, else the archaeology theme.
RecordTheme theme(const Catalog& catalog, qint64 of);

// The record keys that belong to the record itself and never become theme fields.
const std::set<QString>& recordsOwnKeys();

namespace ArchiveKeys {
// The web archive's field keys to the library's record keys.
const std::map<QString, QString>& local();
} // namespace ArchiveKeys

} // namespace tessarin
