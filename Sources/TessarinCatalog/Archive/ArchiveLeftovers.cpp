#include "TessarinCatalog/Archive/ArchiveLeftovers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <optional>
#include <signal.h>

namespace tessarin {

namespace {

constexpr qint64 dayInSeconds = 86400;

// The process that made a working folder, when the name says: "<prefix><pid>-<UUID>".
std::optional<qint64> owner(const QString& name) {
    static const QRegularExpression named(QRegularExpression::anchoredPattern(
        QStringLiteral("tessarin-push-(?:att-)?([1-9][0-9]{0,8})-"
                       "[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")));
    const QRegularExpressionMatch match = named.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLongLong();
}

// True only when no process has that number any more; a process of another user still counts.
bool hasEnded(qint64 pid) {
    return pid > 0 && pid != QCoreApplication::applicationPid() && kill(pid_t(pid), 0) == -1 &&
           errno == ESRCH;
}

} // namespace

QString archiveWorkingFolder(const QString& prefix) {
    return QDir(QDir::tempPath())
        .filePath(prefix + QString::number(QCoreApplication::applicationPid()) + '-' +
                  QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

namespace Archive {

void sweepLeftovers(const QDateTime& now, const QString& folder) {
    const QDir temporary(folder.isEmpty() ? QDir::tempPath() : folder);
    const auto entries =
        temporary.entryInfoList({QStringLiteral("tessarin-push-*")},
                                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const std::optional<qint64> pid = owner(entry.fileName());
        const QDateTime modified = entry.lastModified();
        const bool fresh = modified.isValid() && modified.secsTo(now) <= dayInSeconds;
        if (fresh && !(pid && hasEnded(*pid)))
            continue;
        // A link is removed as a link: what it points to is not ours to delete.
        if (entry.isSymLink() || !entry.isDir())
            QFile::remove(entry.absoluteFilePath());
        else
            QDir(entry.absoluteFilePath()).removeRecursively();
    }
}

} // namespace Archive

} // namespace tessarin
