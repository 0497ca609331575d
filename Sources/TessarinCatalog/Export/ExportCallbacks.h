#pragma once

#include <QString>
#include <functional>

namespace tessarin {

struct ExportProgress;

// Called on the exporting thread with each progress report of a run, before each object and each
// file is begun. It may throw CancellationError to stop the run there: the error passes through the
// run, leaving the files already written whole and beginning no other.
using ExportProgressCallback = std::function<void(const ExportProgress&)>;
// Called on the exporting thread by one object's writer: the file being made, the step, and the
// share of the object's work done (0 to 1).
using ExportReport = std::function<void(const QString& file, const QString& step, double part)>;

// Writes text as UTF-8 into `folder` under `name`, atomically: an existing file of that name is
// replaced whole or not at all. Throws FileError.
void writeExportText(const QString& folder, const QString& name, const QString& text);
void writeExportBytes(const QString& path, const QByteArray& bytes);
// Removes a file left at `path` by an earlier export, so the next write starts fresh. Throws FileError.
void removeExportedFile(const QString& path);
// Copies a file's bytes to `to`, written as writeExportBytes does. Throws FileError.
void copyExportFile(const QString& from, const QString& to);

// A record value made safe to name files with: the same cleaning as the base names of originals,
// keeping dots inside the value ("a/b.c" gives "a_b.c").
QString recordFileBase(const QString& uid);

} // namespace tessarin
