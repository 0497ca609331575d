#include "TessarinUI/Settings/Relaunch.h"

#include <QCoreApplication>
#include <QProcess>

namespace tessarin::Relaunch {

bool now() {
    // The program's path and arguments reach the shell as positional parameters, never as script
    // text. Waiting for this process to end keeps the single-instance lock from turning the new
    // run away.
    const QString script = QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 0.2; done; exec \"$@\"")
                               .arg(QCoreApplication::applicationPid());
    QStringList arguments{QStringLiteral("-c"), script, QStringLiteral("sh"),
                          QCoreApplication::applicationFilePath()};
    arguments += QCoreApplication::arguments().mid(1);
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"), arguments))
        return false;
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    return true;
}

} // namespace tessarin::Relaunch
