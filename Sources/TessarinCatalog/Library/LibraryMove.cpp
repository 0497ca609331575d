// Moving a library folder: by renames on one volume, by copying through a staging folder across
// volumes. Either way the library stays whole at its old place when the move fails.
#include "TessarinCatalog/Library/LibraryFiles.h"
#include "TessarinCatalog/Library/LibraryLocation.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace tessarin::LibraryLocation {
namespace {

// An error counts only if no folder stands at the path afterwards; reason is written on failure
// alone.
bool makePath(const QString& path, QString* reason) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
    if (ec && !QFileInfo(path).isDir()) {
        *reason = QString::fromLocal8Bit(ec.message().c_str());
        return false;
    }
    return true;
}

void copyOne(const QString& source, const QString& target, const std::function<void(qint64)>& copied) {
    const QFileInfo info(source);
    if (info.isSymLink()) {
        // A link inside the library stays a link; copying what it points at could pull in files
        // from anywhere.
        std::error_code ec;
        std::filesystem::copy_symlink(QFile::encodeName(source).toStdString(),
                                      QFile::encodeName(target).toStdString(), ec);
        if (ec)
            throw FileError(QString::fromLocal8Bit(ec.message().c_str()), source);
        copied(0);
        return;
    }
    QFile file(source);
    if (!file.copy(target))
        throw FileError(file.errorString(), source);
    copied(info.size());
}

// The marker is not moved: moveLibraryFiles writes a new one at the destination and deletes the
// old. A marker already standing at the destination therefore does not count as a conflict.
QStringList movableNames() {
    QStringList names = ownedNames();
    names.removeAll(markerName);
    return names;
}

MoveError movedBackError(const QString& to, const QString& reason) {
    return MoveError::failed(
        QString("The library could not be moved to %1: %2. It is still where it was.").arg(to, reason));
}

void renameAll(const QString& from, const QString& to, const QStringList& present) {
    QStringList moved;
    for (const QString& name : present) {
        QString reason;
        if (LibraryFiles::renameNoReplace(from + "/" + name, to + "/" + name, &reason)) {
            moved.append(name);
            continue;
        }
        // Newest first, so the catalogue, which heads the list, returns last. An item that has
        // meanwhile appeared under the old name is not replaced.
        for (auto it = moved.crbegin(); it != moved.crend(); ++it)
            if (!LibraryFiles::itemExists(from + "/" + *it))
                LibraryFiles::renameNoReplace(to + "/" + *it, from + "/" + *it);
        throw movedBackError(to, reason);
    }
}

// Works in two phases: everything is copied into a staging folder inside the destination, then
// each name is renamed into place from there. The originals are only read here, so a failure at
// any point costs no more than the copies made so far; deleting the originals is left to
// moveLibraryFiles.
void copyAll(const QString& from, const QString& to, const QStringList& present, const Progress& progress) {
    const QString staging = to + "/" + stagingName;
    const auto copyFailed = [&](const QString& reason) {
        LibraryFiles::removeItem(staging);
        return MoveError::failed(
            QString("The library could not be copied to %1: %2. It is still where it was.").arg(to, reason));
    };
    QString reason;
    if (!makePath(staging, &reason))
        throw copyFailed(reason);
    const qint64 total = size(from);
    progress(0, total);
    qint64 done = 0;
    try {
        for (const QString& name : present)
            copyTree(from + "/" + name, staging + "/" + name, [&](qint64 bytes) {
                done += bytes;
                progress(done, total);
            });
    } catch (const std::exception& error) {
        throw copyFailed(QString::fromUtf8(error.what()));
    }
    QStringList placed;
    for (const QString& name : present) {
        if (LibraryFiles::renameNoReplace(staging + "/" + name, to + "/" + name, &reason)) {
            placed.append(name);
            continue;
        }
        // A placed copy is deleted only while its original still exists, so that undoing the move
        // does not destroy the last copy of an item.
        for (const QString& placedName : placed)
            if (LibraryFiles::itemExists(from + "/" + placedName))
                LibraryFiles::removeItem(to + "/" + placedName);
        LibraryFiles::removeItem(staging);
        throw movedBackError(to, reason);
    }
    LibraryFiles::removeItem(staging);
}

} // namespace

void moveLibraryFiles(const QString& from, const QString& to, std::optional<bool> copying,
                      const Progress& progress, const std::function<void()>& placed) {
    // Both are resolved because a plain comparison would miss a destination that lies inside the
    // source by way of a link.
    const QString src = LibraryFiles::resolved(from);
    const QString dst = LibraryFiles::resolved(to);
    if (src == dst || LibraryFiles::sameFile(from, to))
        return;
    // The slash matters: /lib/new lies inside /lib, /lib-new does not.
    if (dst.startsWith(src + "/"))
        throw MoveError::inside();
    if (!LibraryFiles::itemExists(from + "/" + catalogName))
        throw MoveError::failed(QString("There is no catalog at %1 to move.").arg(from));
    const QStringList names = movableNames();
    // All names are checked before anything is changed, so a conflict leaves both folders as they
    // were.
    for (const QString& name : names)
        if (LibraryFiles::itemExists(to + "/" + name))
            throw MoveError::failed(QString("%1 already holds %2; nothing was moved.").arg(to, name));
    QString reason;
    if (!makePath(to, &reason))
        throw MoveError::failed(QString("%1 could not be created: %2").arg(to, reason));
    QStringList present;
    for (const QString& name : names)
        if (LibraryFiles::itemExists(from + "/" + name))
            present.append(name);
    // A copy that was killed can leave this folder behind, and copyOne would fail on files already
    // in it.
    LibraryFiles::removeItem(to + "/" + stagingName);

    // Asked only now that the destination exists, since sameVolume answers false for a missing
    // folder and would force a copy.
    const bool copy = copying.value_or(!sameVolume(from, to));
    if (!copy) {
        renameAll(from, to, present);
        QFile::remove(from + "/" + markerName);
        writeMarker(to);
        placed();
        return;
    }
    copyAll(from, to, present, progress);
    // The marker is written and placed has run before the first original is deleted. A kill before
    // placed leaves the old library whole and the caller's setting unchanged; a kill after it
    // leaves at most leftovers at the old place.
    writeMarker(to);
    placed();
    for (const QString& name : present)
        LibraryFiles::removeItem(from + "/" + name);
    QFile::remove(from + "/" + markerName);
}

qint64 size(const QString& root) {
    qint64 total = 0;
    for (const QString& name : ownedNames()) {
        const QString path = root + "/" + name;
        const QFileInfo info(path);
        if (!info.exists())
            continue;
        if (!info.isDir()) {
            total += info.size();
            continue;
        }
        QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo item(it.next());
            if (item.isFile() && !item.isSymLink())
                total += item.size();
        }
    }
    return total;
}

void copyTree(const QString& source, const QString& destination, const std::function<void(qint64)>& copied) {
    // A missing source is no error. Later failures throw and leave the partial copy for the caller
    // to remove, as copyAll does with its staging folder.
    if (!LibraryFiles::itemExists(source))
        return;
    const QFileInfo top(source);
    if (!top.isDir() || top.isSymLink()) {
        copyOne(source, destination, copied);
        return;
    }
    QString reason;
    if (!makePath(destination, &reason))
        throw FileError(reason, destination);
    const QString base = LibraryFiles::standardised(source);
    // Hidden lists dot files and System lists dangling links, which would otherwise be left out of
    // the copy; linked folders are not entered, as FollowSymlinks is not given.
    QDirIterator it(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString item = LibraryFiles::standardised(it.next());
        // For the base /lib/masters, 12 characters long, the item /lib/masters/a/b.jpg gives
        // mid(13) = a/b.jpg.
        const QString target = destination + "/" + item.mid(base.size() + 1);
        const QFileInfo info(item);
        // Folders are made in their own right, so empty ones are carried over as well.
        if (info.isDir() && !info.isSymLink()) {
            if (!makePath(target, &reason))
                throw FileError(reason, target);
        } else {
            copyOne(item, target, copied);
        }
    }
}

} // namespace tessarin::LibraryLocation
