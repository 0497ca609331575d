/*
 * Puts a path in the user's Trash, first making sure that the folders Qt needs there exist.
 */
#include "TessarinCatalog/Library/SystemTrash.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace tessarin::SystemTrash {

QString homeTrash() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
}

bool moveToTrash(const QString& path, QString* reason) {
    const QString trash = homeTrash();
    // mkpath also succeeds for folders that already exist, so this stops the move just when a
    // folder cannot be made.
    if (!QDir().mkpath(trash + "/files") || !QDir().mkpath(trash + "/info")) {
        if (reason)
            *reason = QStringLiteral("The Trash folder %1 could not be created.").arg(trash);
        return false;
    }
    QFile file(path);
    if (file.moveToTrash())
        return true;
    if (reason)
        *reason = file.errorString();
    return false;
}

} // namespace tessarin::SystemTrash
