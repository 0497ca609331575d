/*
 * Qt moves a file to the Trash here once the home Trash's two subfolders exist, and a failure
 * comes back as false with an optional text.
 */
#include "SystemTrash.h"

#include <QDir>
#include <QFile>

namespace tessarin::SystemTrash {

QString homeTrash() {
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    return (dataHome.isEmpty() ? QDir::homePath() + "/.local/share" : dataHome) + "/Trash";
}

bool moveToTrash(const QString& path, QString* reason) {
    const QString trash = homeTrash();
    if (!QDir().mkpath(trash + "/files") || !QDir().mkpath(trash + "/info")) {
        if (reason)
            *reason = QStringLiteral("The Trash folder %1 could not be created.").arg(trash);
        return false;
    }
    QFile file(path);
    // On failure QFile holds the cause, which is copied out before the object goes.
    if (file.moveToTrash())
        return true;
    if (reason)
        *reason = file.errorString();
    return false;
}

} // namespace tessarin::SystemTrash
