#include "TessarinCatalog/Library/LibraryFiles.h"

#include "TessarinCatalog/Logging/CatalogLogging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessarin::LibraryFiles {

QString standardised(const QString& path) {
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

QString resolved(const QString& path) {
    const QString clean = standardised(path);
    // Resolve the longest part that exists, then put back the components that do not exist yet.
    QString existing = clean;
    QStringList rest;
    while (!QFileInfo::exists(existing) && existing != "/") {
        rest.prepend(QFileInfo(existing).fileName());
        existing = QFileInfo(existing).path();
    }
    QString real = QFileInfo(existing).canonicalFilePath();
    if (real.isEmpty())
        real = existing;
    for (const QString& component : rest)
        real = (real == "/" ? real : real + "/") + component;
    return real;
}

bool itemExists(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool sameFile(const QString& a, const QString& b) {
    struct stat sa, sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool renameNoReplace(const QString& from, const QString& to, QString* reason) {
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    int rc = ::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // The file system cannot refuse atomically: for a file, a hard link does (it fails on an
        // existing name); for a folder, check first.
        struct stat st;
        if (::lstat(src.constData(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            rc = ::link(src.constData(), dst.constData());
            if (rc == 0 && ::unlink(src.constData()) != 0) {
                const int saved = errno;
                ::unlink(dst.constData());
                errno = saved;
                rc = -1;
            }
        } else if (itemExists(to)) {
            errno = EEXIST;
            rc = -1;
        } else {
            rc = ::rename(src.constData(), dst.constData());
        }
    }
    if (rc != 0 && reason)
        *reason = QString::fromLocal8Bit(std::strerror(errno));
    return rc == 0;
}

bool removeItem(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path) || !itemExists(path);
}

namespace {

// The item's path through its real parent folder, when that folder lies inside the real root.
std::optional<QString> itemInside(const QString& root, const QString& item) {
    const QString cleanRoot = standardised(root);
    const QString clean = standardised(item);
    if (!clean.startsWith(cleanRoot + "/"))
        return std::nullopt;
    const QString realRoot = QFileInfo(cleanRoot).canonicalFilePath();
    const QString realParent = QFileInfo(QFileInfo(clean).path()).canonicalFilePath();
    if (realRoot.isEmpty() || realParent.isEmpty())
        return std::nullopt;
    if (realParent != realRoot && !realParent.startsWith(realRoot + "/"))
        return std::nullopt;
    return realParent + "/" + QFileInfo(clean).fileName();
}

} // namespace

void removeInside(const QString& root, const QString& item) {
    if (const std::optional<QString> path = itemInside(root, item))
        removeItem(*path);
}

void removeFileInside(const QString& root, const QString& item) {
    const std::optional<QString> path = itemInside(root, item);
    if (!path)
        return;
    const QFileInfo info(*path);
    if (info.isDir() && !info.isSymLink()) {
        qCWarning(logCatalog) << "not removing" << *path << ": a folder, where a file was expected";
        return;
    }
    QFile::remove(*path);
}

std::optional<QString> fileInside(const QString& root, const QString& path) {
    if (root.isEmpty() || path.isEmpty())
        return std::nullopt;
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    const QFileInfo real(QFileInfo(path).canonicalFilePath());
    if (realRoot.isEmpty() || !real.filePath().startsWith(realRoot + QLatin1Char('/')) || !real.isFile())
        return std::nullopt;
    return real.filePath();
}

bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

} // namespace tessarin::LibraryFiles
