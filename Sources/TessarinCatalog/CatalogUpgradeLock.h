#pragma once

#include <QByteArray>
#include <QString>

namespace tessarin {

// Keeps a catalogue's upgrade (its backup and migrations) to one program at a time, wherever the
// programs run: an exclusive lock on a file beside the catalogue, which another user or computer that
// shares the library folder sees as well. The lock ends with the object, which removes the file, or
// with the process however it ends (the file then stays, empty, and is taken again).
class CatalogUpgradeLock {
public:
    // Takes the lock beside `catalogFile` without waiting. Throws FileError: a sentence that another
    // program is upgrading the library when someone else holds it, or the system's reason.
    static CatalogUpgradeLock take(const QString& catalogFile);
    // The lock file beside a catalogue file.
    static QString fileFor(const QString& catalogFile);

    CatalogUpgradeLock(CatalogUpgradeLock&& other) noexcept;
    CatalogUpgradeLock& operator=(CatalogUpgradeLock&&) = delete;
    CatalogUpgradeLock(const CatalogUpgradeLock&) = delete;
    CatalogUpgradeLock& operator=(const CatalogUpgradeLock&) = delete;
    ~CatalogUpgradeLock();

private:
    CatalogUpgradeLock(int fd, QByteArray path) : fd_(fd), path_(std::move(path)) {}
    int fd_ = -1;
    QByteArray path_;
};

} // namespace tessarin
