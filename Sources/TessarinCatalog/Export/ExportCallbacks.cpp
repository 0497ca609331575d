/*
 * Saves, copies and removes export files and derives their base names. Text and copied files both
 * pass through writeExportBytes, so they share one whole-file write, and failures surface as
 * FileError.
 */
#include "TessarinCatalog/Export/ExportCallbacks.h"

#include "TessarinCatalog/Export/ExportFileNames.h"
#include "TessarinCore/Error.h"
#include "TessarinCore/Files/WholeFileWrite.h"

#include <QDir>
#include <QFile>

namespace tessarin {

void writeExportBytes(const QString& path, const QByteArray& bytes) {
    if (const std::optional<WriteFailure> failed = writeWholeFile(path, bytes))
        throw FileError(couldNotBeSaved(path, failed->cause), path);
}

void writeExportText(const QString& folder, const QString& name, const QString& text) {
    writeExportBytes(QDir(folder).filePath(name), text.toUtf8());
}

QString recordFileBase(const QString& uid) {
    // The last dot-part of the name is what the cleaning drops, so a stand-in ending keeps every
    // dot of the value itself.
    return safeBase(uid + QStringLiteral(".record"));
}

void removeExportedFile(const QString& path) {
    QFile file(path);
    // A file that is already absent is no error; only a failed removal throws.
    if (file.exists() && !file.remove())
        throw FileError(file.errorString(), path);
}

void copyExportFile(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        throw FileError(source.errorString(), from);
    const QByteArray bytes = source.readAll();
    // readAll returns whatever it got when reading fails, so without this check a shortened copy
    // would be written as if complete.
    if (source.error() != QFileDevice::NoError)
        throw FileError(source.errorString(), from);
    writeExportBytes(to, bytes);
}

} // namespace tessarin
