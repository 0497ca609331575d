#pragma once

#include <QString>

namespace tessarin::SystemTrash {

// Moves a file or folder to the user's Trash. Qt writes the trash into the working folder when the
// home trash's "files" and "info" folders are missing, so they are made first. On failure returns
// false with the reason in `reason`.
bool moveToTrash(const QString& path, QString* reason = nullptr);

// The home trash in the user's data folder ($XDG_DATA_HOME, else ~/.local/share), where Qt puts it.
QString homeTrash();

} // namespace tessarin::SystemTrash
