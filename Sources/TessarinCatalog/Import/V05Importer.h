#pragma once

#include "TessarinCore/Error.h"

#include <QString>
#include <QStringList>
#include <map>

namespace tessarin {

class Catalog;

// Takes over, once, a catalogue of the program's older generation (SQLite, user_version 28) into
// the empty catalogue of a new library, with row ids unchanged. Derivative pictures, attachments and
// canvas previews are copied into the library; originals stay where they are. The older catalogue
// and every file it names are only read.
namespace V05Importer {

constexpr int supportedVersion = 28;

struct Report {
    std::map<QString, qint64> imported; // rows carried over per table
    QStringList leftBehind;             // one sentence per thing not carried over or changed
    qint64 withoutScale = 0;
    qint64 withoutColors = 0;
    bool operator==(const Report&) const = default;
};

class ImportError : public Error {
public:
    enum class Case { sourceMissing, unsupportedVersion, targetNotEmpty };
    static ImportError sourceMissing(const QString& path) { return {Case::sourceMissing, path, 0}; }
    static ImportError unsupportedVersion(int found) { return {Case::unsupportedVersion, {}, found}; }
    static ImportError targetNotEmpty() { return {Case::targetNotEmpty, {}, 0}; }
    Case kind() const { return case_; }
    const QString& path() const { return path_; }
    int version() const { return version_; }
    bool operator==(const ImportError& other) const {
        return case_ == other.case_ && path_ == other.path_ && version_ == other.version_;
    }

private:
    ImportError(Case c, const QString& path, int version);
    Case case_;
    QString path_;
    int version_;
};

// Imports the older catalogue at `source` into `catalog`, bringing files into `libraryRoot`. On any
// failure nothing of the import stays: no row, no brought file. Throws ImportError, SqliteError or
// FileError.
Report run(const QString& source, const Catalog& catalog, const QString& libraryRoot);

} // namespace V05Importer
} // namespace tessarin
