#include "TessarinUI/Kit/FileReveal.h"

#include "TessarinUI/Kit/UiLog.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace tessarin {

void revealInFileManager(const std::vector<QString>& files, const QString& folder) {
    QStringList uris;
    // The list is comma-separated, so a comma inside a name is escaped as a URI allows.
    const auto uriOf = [](const QString& path) {
        return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).replace(',', QStringLiteral("%2C"));
    };
    for (const QString& file : files)
        uris << uriOf(file);
    if (uris.isEmpty())
        uris << uriOf(folder);
    const QString sender = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
    // The paths travel as arguments of their own, never through a shell.
    if (!sender.isEmpty() &&
        QProcess::startDetached(sender, {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                         QStringLiteral("--dest=org.freedesktop.FileManager1"),
                                         QStringLiteral("/org/freedesktop/FileManager1"),
                                         QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
                                         "array:string:" + uris.join(','), QStringLiteral("string:")}))
        return;
    qCWarning(uiLog) << "No file-manager service; opening the folder instead";
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace tessarin
