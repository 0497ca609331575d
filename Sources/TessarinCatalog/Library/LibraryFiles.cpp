/*
 * Cleans, resolves, compares and deletes paths for the library's other operations. Checks against
 * a root folder compare real paths, because a symbolic link can lead out of a folder that a path
 * seems to lie in. The two deletions bound to a root go through itemInside, which answers a path
 * with a real parent or nothing, and they act on that answer, not on the path they were given.
 * Nothing is kept between calls.
 */
#include "TessarinCatalog/Library/LibraryFiles.h"

#include "TessarinCatalog/Logging/CatalogLogging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace tessarin::LibraryFiles {

QString standardised(const QString& path) {
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

QString resolved(const QString& path) {
    const QString clean = standardised(path);
    // Resolve the longest part that exists, then put back the components that do not exist yet.
    QString existing = clean;
    QStringList rest;
    // With only /a/b present, /a/b/new/x gives rest = [new, x] and existing = /a/b.
    // QFileInfo::exists follows links, so a dangling link counts as missing and keeps its own name
    // in the result.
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

bool removeItem(const QString& path) {
    const QFileInfo info(path);
    // isDir follows links, so without the isSymLink test a link to a folder would have its
    // target's contents deleted.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    // An item that was already missing counts as gone.
    return QFile::remove(path) || !itemExists(path);
}

namespace {

// The item's path through its real parent folder, when that folder lies inside the real root.
std::optional<QString> itemInside(const QString& root, const QString& item) {
    const QString cleanRoot = standardised(root);
    const QString clean = standardised(item);
    // The added slash keeps /lib2/x from passing for an item of /lib, and refuses the root itself.
    if (!clean.startsWith(cleanRoot + "/"))
        return std::nullopt;
    const QString realRoot = QFileInfo(cleanRoot).canonicalFilePath();
    // Only the parent is resolved: a link as the last component has to stay a link, or its target
    // would be deleted in its place.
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
    // A missing path resolves to an empty string, which fails the prefix test.
    if (realRoot.isEmpty() || !real.filePath().startsWith(realRoot + QLatin1Char('/')) || !real.isFile())
        return std::nullopt;
    return real.filePath();
}

bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

} // namespace tessarin::LibraryFiles
