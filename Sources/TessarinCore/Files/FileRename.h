#pragma once

#include <QString>

namespace tessarin::FileRename {

// Renames a file or folder without ever replacing an item at `to`. A file system that cannot refuse
// in the rename itself is served by a hard link, and one without hard links (FAT32, exFAT, many SMB
// shares) by taking the name with an exclusive create and renaming onto that empty file. On failure
// returns false and puts the system's reason in `reason`.
bool renameNoReplace(const QString& from, const QString& to, QString* reason = nullptr);

// The system calls renameNoReplace tries in turn, each returning 0 or -1 with errno set; a test puts
// in steps that fail as a file system lacking them does.
struct Steps {
    int (*renameRefusingExisting)(const char* from, const char* to);
    int (*hardLink)(const char* from, const char* to);
};
Steps& steps();

} // namespace tessarin::FileRename
