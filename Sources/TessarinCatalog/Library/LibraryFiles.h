#pragma once

#include "TessarinCore/Files/FileRename.h"

#include <QString>
#include <optional>

// File-system helpers shared by the library's own operations (rename, move, trash, import).
namespace tessarin::LibraryFiles {

// The absolute path with ".", ".." and duplicate separators removed; symbolic links are kept.
QString standardised(const QString& path);
// The standardised path with every symbolic link of its existing part replaced by its target.
QString resolved(const QString& path);
// Something is at the path, a dangling symbolic link included.
bool itemExists(const QString& path);
// Both paths name one existing file or folder (same device and inode), whatever their spelling.
bool sameFile(const QString& a, const QString& b);
// Renames a file or folder without ever replacing an item at `to`, on every file system.
using FileRename::renameNoReplace;
// Deletes a file, a symbolic link (not its target) or a folder with its contents, but only when
// the item lies inside `root`: its standardised path must begin with the root's, and its real
// parent folder (links resolved) must lie inside the real root, so that no link leads a deletion
// elsewhere. Failures are ignored.
void removeInside(const QString& root, const QString& item);
// As removeInside, for an item that must be a file or a symbolic link: a folder at the path is
// left as it is.
void removeFileInside(const QString& root, const QString& item);
// Deletes a file, a symbolic link or a folder with its contents; returns whether it is gone.
bool removeItem(const QString& path);
// The real path of a regular file that lies inside the real `root`, links resolved on both; none
// for anything else, wherever a stored path, a "..", or a link on the way points.
std::optional<QString> fileInside(const QString& root, const QString& path);
// True for a name that stays one file name when put into a path: no separator, not "." or "..".
bool isPlainFileName(const QString& name);

} // namespace tessarin::LibraryFiles
